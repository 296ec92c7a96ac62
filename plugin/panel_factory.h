// Where the effect meets its panel: a module that ships the panel gives each of
// its effects an ADEditor, which registers itself with the effect. The VST2
// edition hands createEditor to VeziVaze at construction; the editions built on
// the effect core pass panelFactory() on, opaque to them.
#pragma once

#include "plugin/effect_core.h"
#include "plugin/vezi_vaze.h"

namespace qv {

struct PanelFactory {
  EditorFactory makeEditor;
};

}  // namespace qv

AEffEditor* createEditor(VeziVaze* effect);

// The same panel for an EffectCore.
const qv::PanelFactory* panelFactory();
