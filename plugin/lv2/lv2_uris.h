// The LV2 edition's names: plug-ins, UI, state key and bundle files.
#pragma once

namespace qv::lv2 {

inline constexpr const char* kStereoUri = "urn:quarnsound:velmoor";
inline constexpr const char* kMonoUri = "urn:quarnsound:velmoor#mono";
inline constexpr const char* kUiUri = "urn:quarnsound:velmoor#ui";
inline constexpr const char* kProgramStoreUri = "urn:quarnsound:velmoor#programStore";
// Factory program n (1 - 32) as a host preset: kPresetUriPrefix followed by n in two digits.
inline constexpr const char* kPresetUriPrefix = "urn:quarnsound:velmoor#program";

inline constexpr const char* kBundleName = "QuarnVelmoor.lv2";
inline constexpr const char* kDspBinary = "QuarnVelmoor.so";
inline constexpr const char* kUiBinary = "QuarnVelmoor_ui.so";

}  // namespace qv::lv2
