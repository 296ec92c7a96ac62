// The panel of an effect: an ADEditor, which registers itself with the effect.
// Handed to the effect at construction (VeziVaze's EditorFactory).
#pragma once

#include "plugin/vezi_vaze.h"

AEffEditor* createEditor(VeziVaze* effect);
