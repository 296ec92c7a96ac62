// What the LV2 module's exported lv2_descriptor answers: the stereo plug-in
// (index 0) and the mono one (index 1), whose effects get the panel `panel`
// gives (none when null). Any thread the host calls lv2_descriptor on.
#pragma once

#include <lv2/core/lv2.h>

#include <cstdint>

#include "plugin/effect_core.h"

namespace qv::lv2 {

const LV2_Descriptor* pluginDescriptor(uint32_t index, const PanelFactory* panel);

}  // namespace qv::lv2
