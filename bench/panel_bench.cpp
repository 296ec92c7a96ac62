// Cost of drawing the panel at each size, on the window-less back end: one knob
// redrawn (what a drag or automation costs per change), the whole panel redrawn
// (opening, closing an overlay), an idle call with nothing changed (an open,
// quiet panel), and opening and closing the editor with its pictures cached.
//
//   make bench      (or build/linux/bench/velmoor-panel-bench --benchmark_filter=Knob)
#include <benchmark/benchmark.h>

#include "bench/open_panel.h"
#include "controls/anim_knob3.h"
#include "controls/old_vu_meter2.h"
#include "platform/gui/frame.h"

namespace {

using qv::bench::OpenPanel;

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
