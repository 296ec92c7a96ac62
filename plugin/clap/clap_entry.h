// The CLAP module's entry: the plug-in factory (the stereo and the mono
// plug-in), the preset-discovery factory (the factory programs), and the
// functions behind clap_entry. The module defines clap_entry itself with these,
// passing the panel its effects get.
#pragma once

#include "platform/clap/clap_extensions.h"

namespace qv {
struct PanelFactory;
}

namespace qv::claped {

inline constexpr const char kStereoId[] = "com.quarnsound.velmoor";
inline constexpr const char kMonoId[] = "com.quarnsound.velmoor.mono";
inline constexpr const char kPresetProviderId[] = "com.quarnsound.velmoor.factory-programs";

// clap_entry's init, deinit and get_factory; `panel` (null: no panel) is what
// every instance made after the first init gets.
bool moduleInit(const char* path, const PanelFactory* panel);
void moduleDeinit();
const void* moduleFactory(const char* id);

}  // namespace qv::claped
