// The VST 3 edition's one factory, which makes the one class. The module's
// exported GetPluginFactory hands it out with the panel the module gives.
#pragma once

#include "platform/vst3/vst3_interfaces.h"
#include "plugin/effect_core.h"

namespace qv::vst3ed {

// The factory with one more reference for the caller; every instance it makes
// gets its panel from `panel` (none when null).
vst3::IPluginFactory* pluginFactory(const PanelFactory* panel);

}  // namespace qv::vst3ed
