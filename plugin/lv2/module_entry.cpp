// The LV2 plug-in module's one entry: every effect gets its panel.
#include <lv2/core/lv2.h>

#include "plugin/panel_factory.h"
#include "plugin/lv2/lv2_entry.h"

extern "C" __attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return qv::lv2::pluginDescriptor(index, panelFactory());
}
