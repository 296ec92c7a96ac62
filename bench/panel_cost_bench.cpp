// What an instance costs before its panel opens: creating 50 effects with their
// editors (and asking each for its editor rectangle, as hosts do), timed per
// instance, and the private memory they add, per instance.
//
//   make bench      (or build/linux/bench/velmoor-panel-cost-bench)
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/open_panel.h"
#include "bench/process_memory.h"

namespace {

constexpr int kInstances = 50;

void CreateInstances(benchmark::State& state) {
  qv::system::MemorySettingsStore settings;
  qv::system::ScopedSettingsStore scoped{settings};
  static long addedKiB = -1;
  double creatingSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::unique_ptr<VeziVaze>> effects;
    effects.reserve(kInstances);
    const long before = qv::bench::privateKiB();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kInstances; ++i) {
      effects.push_back(std::make_unique<VeziVaze>(qv::bench::benchHost, createEditor));
      ERect* rect = nullptr;
      AEffect* a = effects.back()->getAeffect();
      a->dispatcher(a, effEditGetRect, 0, 0, &rect, 0.0f);
      benchmark::DoNotOptimize(rect);
    }
    creatingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    // The process's first round's: later rounds (and runs) reuse the heap it freed.
    if (addedKiB < 0) addedKiB = qv::bench::privateKiB() - before;
    effects.clear();
    state.ResumeTiming();
  }
  state.counters["us_per_instance"] = creatingSeconds * 1e6 / (double(state.iterations()) * kInstances);
  state.counters["private_KiB_per_instance"] = double(addedKiB) / kInstances;
}

}  // namespace

BENCHMARK(CreateInstances)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
