// What a module hands its effects so that each gets its panel: the editor
// factory of the panel's folder, behind the opaque name the editions pass on.
#pragma once

#include "plugin/vezi_vaze.h"

namespace qv {

struct PanelFactory {
  EditorFactory makeEditor;
};

}  // namespace qv
