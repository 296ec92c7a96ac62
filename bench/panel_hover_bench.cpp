// Cost of an idle call of an open, quiet panel (window-less back end) with the
// mouse resting over a lit preset-bar button, over the name field and over the
// bare panel: hovering costs nothing once the button is lit.
//
//   make bench      (or build/linux/bench/velmoor-panel-hover-bench)
#include <benchmark/benchmark.h>

#include "bench/open_panel.h"
#include "platform/gui/frame.h"
#include "platform/gui/headless/headless_window.h"

namespace {

// Rests the mouse at (h, v) and lets the panel see it.
void hover(qv::bench::OpenPanel& panel, long h, long v) {
  auto* window = static_cast<HeadlessWindow*>(panel.editor->getFrame()->getPlatformWindow());
  window->mousePosition = CPoint(h, v);
  window->mouseInside = true;
  panel.idle();
  panel.idle();
}

// range(0), range(1): where the mouse rests.
void IdleWithTheMouseAt(benchmark::State& state) {
  qv::bench::OpenPanel panel;
  hover(panel, long(state.range(0)), long(state.range(1)));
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
