/*
 * Makes an ADEditor for an effect, directly or through one shared static factory.
 */
#include "plugin/panel_factory.h"

#include "editor/ad_editor.h"

AEffEditor* createEditor(VeziVaze* effect) { return new ADEditor(effect); }

const qv::PanelFactory* panelFactory() {
  static const qv::PanelFactory factory{createEditor};
  return &factory;
}
