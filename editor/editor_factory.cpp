// Module variant with its panel: every effect gets an ADEditor, which registers
// itself with the effect.
#include "editor/ad_editor.h"
#include "plugin/vezi_vaze.h"

AEffEditor* createEditor(VeziVaze* effect) { return new ADEditor(effect); }
