// Cost of an idle call of an open, quiet panel (window-less back end) with the
// mouse resting over a lit preset-bar button, over the name field and over the
// bare panel: hovering costs nothing once the button is lit.
//
//   make bench      (or build/linux/bench/velmoor-panel-hover-bench)
#include <benchmark/benchmark.h>

#include "editor/ad_editor.h"
#include "editor/editor_factory.h"
#include "platform/gui/frame.h"
#include "platform/gui/headless/headless_window.h"
#include "platform/system/memory_settings_store.h"
#include "platform/system/settings_store.h"
#include "plugin/vezi_vaze.h"

namespace {

VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

struct OpenPanel {
  OpenPanel() : effect(benchHost, createEditor) {
    editor = dynamic_cast<ADEditor*>(effect.getEditor());
    aeffect = effect.getAeffect();
    aeffect->dispatcher(aeffect, effEditOpen, 0, 0, &parent, 0.0f);
    idle();
  }
  ~OpenPanel() { aeffect->dispatcher(aeffect, effEditClose, 0, 0, nullptr, 0.0f); }
  void idle() { aeffect->dispatcher(aeffect, effEditIdle, 0, 0, nullptr, 0.0f); }
  void hover(long h, long v) {
    auto* window = static_cast<HeadlessWindow*>(editor->getFrame()->getPlatformWindow());
    window->mousePosition = CPoint(h, v);
    window->mouseInside = true;
    idle();
    idle();
  }

  qv::system::MemorySettingsStore settings;
  qv::system::ScopedSettingsStore scoped{settings};
  VeziVaze effect;
  AEffect* aeffect = nullptr;
  ADEditor* editor = nullptr;
  int parent = 0;
};

// range(0), range(1): where the mouse rests.
void IdleWithTheMouseAt(benchmark::State& state) {
  OpenPanel panel;
  panel.hover(long(state.range(0)), long(state.range(1)));
  for (auto _ : state) panel.idle();
}

}  // namespace

BENCHMARK(IdleWithTheMouseAt)
    ->ArgNames({"h", "v"})
    ->Args({125, 301})   // load bank, lit
    ->Args({308, 285})   // store A, lit
    ->Args({274, 292})   // the left arrow, lit
    ->Args({194, 292})   // the name field
    ->Args({20, 20});    // the bare panel
BENCHMARK_MAIN();
