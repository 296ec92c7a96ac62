// Cost of a block through each edition's own entry, in ns per stereo frame: the
// VST2 module's processReplacing against the CLAP module's process (the same
// engine behind a thinner or thicker wrapper), the CLAP block also with five
// value events inside it (the block cut at each). Valve, 512 frames, 44.1 kHz.
//
//   make bench    (or build/linux/bench/velmoor-edition-bench)
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tests/support/clap_host.h"
#include "tests/support/vst_host.h"

namespace {

constexpr int kBlock = 512;
constexpr double kRate = 44100.0;

std::vector<float> tone() {
  std::vector<float> s(static_cast<size_t>(kRate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = float(0.3 * std::sin(2.0 * 3.141592653589793 * 220.0 * double(i) / kRate));
  return s;
}

void perFrame(benchmark::State& state) {
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kBlock,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Vst2Module(benchmark::State& state) {
  qvtest::TestHost host;
  if (!host.loadModule(QV_PLUGIN_PATH)) return state.SkipWithError("no VST2 module");
  AEffect* e = host.instantiate();
  if (!e) return state.SkipWithError("no effect");
  host.dispatch(effSetSampleRate, 0, 0, nullptr, float(kRate));
  host.dispatch(effSetBlockSize, 0, kBlock);
  e->setParameter(e, 0, 1.0f);
  host.dispatch(effMainsChanged, 0, 1);
  std::vector<float> l = tone(), r = l, ol(l.size()), orr(l.size());
  size_t pos = 0;
  for (auto _ : state) {
    if (pos + kBlock > l.size()) pos = 0;
    float* ins[2] = {l.data() + pos, r.data() + pos};
    float* outs[2] = {ol.data() + pos, orr.data() + pos};
    e->processReplacing(e, ins, outs, kBlock);
    benchmark::DoNotOptimize(ol.data());
    pos += kBlock;
  }
  perFrame(state);
}

void runClap(benchmark::State& state, bool withEvents) {
  using namespace qvtest::clap;
  Module module;
  if (!module.load(QV_CLAP_PATH)) return state.SkipWithError("no CLAP module");
  Host host;
  Instance fx(module, host, "com.quarnsound.velmoor");
  if (!fx.ok() || !fx.activate(kRate, 1, kBlock) || !fx.startProcessing()) return state.SkipWithError("no instance");
  {
    InputEvents valve({{0, 0, 2.0}});
    std::vector<float> l(kBlock), r(kBlock);
    float* io[2] = {l.data(), r.data()};
    fx.process(io, io, 2, kBlock, valve);
  }
  // The events as an automating host sends them: five values spread over the block.
  const InputEvents events = withEvents ? InputEvents({{0, 5, 5.0}, {100, 5, 5.5}, {200, 6, 3.0}, {300, 5, 6.0},
                                                       {400, 6, 3.5}})
                                        : InputEvents();
  OutputEvents out;
  out.events.reserve(1 << 16);
  std::vector<float> l = tone(), r = l, ol(l.size()), orr(l.size());
  size_t pos = 0;
  for (auto _ : state) {
    if (pos + kBlock > l.size()) pos = 0;
    if (out.events.size() > (1 << 15)) out.events.clear();
    float* ins[2] = {l.data() + pos, r.data() + pos};
    float* outs[2] = {ol.data() + pos, orr.data() + pos};
    fx.process(ins, outs, 2, kBlock, events, &out);
    benchmark::DoNotOptimize(ol.data());
    pos += kBlock;
  }
  perFrame(state);
}

void BM_ClapModule(benchmark::State& state) { runClap(state, false); }
void BM_ClapModule_FiveEvents(benchmark::State& state) { runClap(state, true); }

BENCHMARK(BM_Vst2Module);
BENCHMARK(BM_ClapModule);
BENCHMARK(BM_ClapModule_FiveEvents);

}  // namespace

BENCHMARK_MAIN();
