// Cost of drawing the panel at each size, on the window-less back end: one knob
// redrawn (what a drag or automation costs per change), the whole panel redrawn
// (opening, closing an overlay), an idle call with nothing changed (an open,
// quiet panel), and opening and closing the editor with its pictures cached.
//
//   make bench      (or build/linux/bench/velmoor-panel-bench --benchmark_filter=Knob)
#include <benchmark/benchmark.h>

#include "controls/anim_knob3.h"
#include "controls/old_vu_meter2.h"
#include "editor/ad_editor.h"
#include "editor/editor_factory.h"
#include "platform/gui/frame.h"
#include "platform/system/memory_settings_store.h"
#include "platform/system/settings_store.h"
#include "plugin/vezi_vaze.h"

namespace {

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

// An effect with its editor open at `percent` in a stand-in parent window.
struct OpenPanel {
  explicit OpenPanel(int percent) : effect(benchHost, createEditor) {
    editor = dynamic_cast<ADEditor*>(effect.getEditor());
    editor->setPanelScale(percent);
    aeffect = effect.getAeffect();
    aeffect->dispatcher(aeffect, effEditOpen, 0, 0, &parent, 0.0f);
    aeffect->dispatcher(aeffect, effEditIdle, 0, 0, nullptr, 0.0f);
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

void KnobRedraw(benchmark::State& state) {
  OpenPanel panel(int(state.range(0)));
  CAnimKnob3* knob = panel.editor->getCompressionKnob();
  float value = 0.0f;
  for (auto _ : state) {
    value = value > 0.9f ? 0.0f : value + 0.025f;  // a new frame every time
    knob->setValue(value);
    panel.editor->getFrame()->update();
  }
}

void PanelRedraw(benchmark::State& state) {
  OpenPanel panel(int(state.range(0)));
  for (auto _ : state) {
    panel.editor->getFrame()->setDirty(true);
    panel.editor->getFrame()->update();
  }
}

void IdleNothingChanged(benchmark::State& state) {
  OpenPanel panel(int(state.range(0)));
  for (auto _ : state) panel.idle();
}

void MeterRedraw(benchmark::State& state) {
  OpenPanel panel(int(state.range(0)));
  COldVuMeter2* meter = panel.editor->getMeter();
  float value = 0.0f;
  for (auto _ : state) {
    value = value > 0.95f ? 0.0f : value + 0.01f;
    meter->setValue(value);
    panel.editor->getFrame()->update();
  }
}

void OpenAndClose(benchmark::State& state) {
  OpenPanel panel(int(state.range(0)));  // the size's pictures are made once, here
  void* parent = &panel.parent;
  for (auto _ : state) {
    panel.aeffect->dispatcher(panel.aeffect, effEditClose, 0, 0, nullptr, 0.0f);
    panel.aeffect->dispatcher(panel.aeffect, effEditOpen, 0, 0, parent, 0.0f);
    panel.idle();
  }
}

#define QV_SIZES ->Arg(100)->Arg(125)->Arg(150)->Arg(175)->Arg(200)->Unit(benchmark::kMicrosecond)
BENCHMARK(KnobRedraw) QV_SIZES;
BENCHMARK(MeterRedraw) QV_SIZES;
BENCHMARK(PanelRedraw) QV_SIZES;
BENCHMARK(IdleNothingChanged) QV_SIZES;
BENCHMARK(OpenAndClose) QV_SIZES;

}  // namespace

BENCHMARK_MAIN();
