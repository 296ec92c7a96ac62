// An effect with its editor open in a stand-in parent window, on the window-less
// back end, for the panel benchmarks.
#pragma once

#include "editor/ad_editor.h"
#include "plugin/panel_factory.h"
#include "platform/system/memory_settings_store.h"
#include "platform/system/settings_store.h"
#include "plugin/vezi_vaze.h"

namespace qv::bench {

inline VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// Opened at `percent` (0: the size the defaults choose), with one idle call made.
struct OpenPanel {
  explicit OpenPanel(int percent = 0) : effect(benchHost, createEditor) {
    editor = dynamic_cast<ADEditor*>(effect.getEditor());
    if (percent) editor->setPanelScale(percent);
    aeffect = effect.getAeffect();
    aeffect->dispatcher(aeffect, effEditOpen, 0, 0, &parent, 0.0f);
    idle();
  }
  ~OpenPanel() { aeffect->dispatcher(aeffect, effEditClose, 0, 0, nullptr, 0.0f); }
  void idle() { aeffect->dispatcher(aeffect, effEditIdle, 0, 0, nullptr, 0.0f); }

  qv::system::MemorySettingsStore settings;
  qv::system::ScopedSettingsStore scoped{settings};
  VeziVaze effect;
  AEffect* aeffect = nullptr;
  ADEditor* editor = nullptr;
  int parent = 0;
};

}  // namespace qv::bench
