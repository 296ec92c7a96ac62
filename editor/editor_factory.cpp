/*
 * Each call makes a new ADEditor, its window still closed.
 */
#include "editor/editor_factory.h"

#include "editor/ad_editor.h"

AEffEditor* createEditor(VeziVaze* effect) { return new ADEditor(effect); }
