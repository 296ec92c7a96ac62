// The panel of an effect: an ADEditor, which registers itself with the effect.
// Handed to the effect at construction (VeziVaze's EditorFactory), or, for the
// editions built on the effect core, as its panel factory.
#pragma once

#include "plugin/effect_core.h"
#include "plugin/vezi_vaze.h"

AEffEditor* createEditor(VeziVaze* effect);

// The same panel for an EffectCore.
const qv::PanelFactory* panelFactory();
