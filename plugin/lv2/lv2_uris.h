// The LV2 edition's names: plug-ins, UI, state key and bundle files.
#pragma once

#include "engine/identity.h"

namespace qv::lv2 {

inline constexpr const char* kStereoUri = kIdentity.lv2Uri;
inline constexpr const char* kMonoUri = "urn:quarnsound:velmoor#mono";
inline constexpr const char* kUiUri = "urn:quarnsound:velmoor#ui";
inline constexpr const char* kProgramStoreUri = "urn:quarnsound:velmoor#programStore";
// Factory program n (1 - 32) as a host preset: kPresetUriPrefix followed by n in two digits.
inline constexpr const char* kPresetUriPrefix = "urn:quarnsound:velmoor#program";

static_assert(startsWith(kMonoUri, kStereoUri) && startsWith(kUiUri, kStereoUri) &&
                  startsWith(kProgramStoreUri, kStereoUri) && startsWith(kPresetUriPrefix, kStereoUri),
              "every URI of the edition extends the plug-in's");

inline constexpr const char* kBundleName = "QuarnVelmoor.lv2";
inline constexpr const char* kDspBinary = "QuarnVelmoor.so";
inline constexpr const char* kUiBinary = "QuarnVelmoor_ui.so";

}  // namespace qv::lv2
