// Cost of the process callbacks in ns per stereo frame, through the AEffect
// record as a host calls them: steady, rising and falling programme; and the table
// Mode/Precision/Signal/Rate over Valve, Clear, Off x float, double x music, silence
// x 44.1, 48, 96 kHz (silence must cost no more than music: no denormal slow-down);
// and Path/sse2|avx2/...: music at 44.1 kHz on each kernel path this processor has.
//
//   make bench                 (or build/linux/bench/velmoor-bench --benchmark_filter=Valve)
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/kernel.h"
#include "plugin/vezi_vaze.h"

namespace {

// Claims host version 2400 and answers 0 to every other opcode, so the effect gets nothing else
// from its host.
VstIntPtr VSTCALLBACK benchHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

enum class Shape { Steady, Rising, Falling, Silence, Music };

// One second of signal shaped so that the envelope takes the wanted branch.
std::vector<double> makeSignal(Shape shape, int frames, double fs) {
  std::vector<double> s(frames);
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / frames;
    const double tone = std::sin(2.0 * 3.141592653589793 * 220.0 * i / fs);
    double level = 0.3;
    // Both ramps are exponential in t and so linear in dB: halfway through, at t = 0.5, each has
    // the level 0.0316, or -30 dBFS.
    if (shape == Shape::Rising) level = 0.001 * std::pow(1000.0, t);  // -60 .. 0 dBFS
    if (shape == Shape::Falling) level = std::pow(1000.0, -t);
    if (shape == Shape::Silence) level = 0.0;
    s[i] = level * tone;
    // Replaces the sample just written, so level and tone play no part in this shape.
    if (shape == Shape::Music) {
      // Percussive bursts four times a second, levels stepping through -30 ... 0 dBFS.
      const int burst = static_cast<int>(fs / 4);
      // This t hides the outer one: it is the time in seconds since the current burst began, not
      // the fraction of the whole signal. At 44.1 kHz a burst is 11025 frames long, so frame 11025
      // is at t = 0 again.
      const double t = static_cast<double>(i % burst) / fs;
      // Burst 1, for example, plays at -30 + 6 = -24 dB, a factor of 0.063.
      const double step = std::pow(10.0, (-30.0 + 6.0 * ((i / burst) % 6)) / 20.0);
      s[i] = step * std::exp(-t / 0.08) * (0.7 * std::sin(2.0 * 3.141592653589793 * 60.0 * t) +
                                           0.3 * std::sin(2.0 * 3.141592653589793 * 3150.0 * t * (1.0 + t)));
    }
  }
  return s;
}

// Builds a new effect on every call, sets its rate and parameter before switching it on, then
// feeds it consecutive blocks of a prepared signal. Only the loop over state is timed, so the
// set-up and the making of the signal do not count.
template <typename T>
void runProcess(benchmark::State& state, float process, Shape shape, double fs = 44100.0,
                const char* kernel = nullptr) {
  const int block = 512;
  if (kernel) setenv("QUARN_KERNEL", kernel, 1);  // read when the instance sets up its engine
  VeziVaze* fx = new VeziVaze(benchHost);
  // Cleared right after construction, so that a benchmark run later without a kernel argument does
  // not inherit this choice.
  if (kernel) unsetenv("QUARN_KERNEL");
  AEffect* e = fx->getAeffect();
  e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, static_cast<float>(fs));
  e->setParameter(e, 0, process);
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);

  const std::vector<double> source = makeSignal(shape, static_cast<int>(fs), fs);
  // Narrows the double signal to T here, outside the timed loop. Both channels carry the same
  // samples, and the output goes to separate buffers, so the source stays intact for the next lap.
  std::vector<T> inL(source.begin(), source.end()), inR(inL), outL(inL.size()), outR(inL.size());
  size_t pos = 0;
  for (auto _ : state) {
    // Only whole blocks are processed: at 44.1 kHz 86 blocks cover 44032 frames, then the position
    // wraps and the last 68 frames are left out.
    if (pos + block > inL.size()) pos = 0;
    T* ins[2] = {inL.data() + pos, inR.data() + pos};
    T* outs[2] = {outL.data() + pos, outR.data() + pos};
    // Has to be decided at compile time: each callback takes pointers to its own sample type, so
    // the other branch would not compile for this T.
    if constexpr (sizeof(T) == sizeof(float))
      e->processReplacing(e, ins, outs, block);
    else
      e->processDoubleReplacing(e, ins, outs, block);
    benchmark::DoNotOptimize(outL.data());
    pos += block;
  }
  // The counter holds the frames processed; the rate flag divides it by the elapsed time and the
  // invert flag turns that into seconds per frame. With 1,000,000 iterations in 2.56 s, 512
  // million frames give 5e-9, shown as 5n.
  state.counters["ns/frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * block,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // In VST 2 an effect frees itself on effClose, so no delete follows and neither fx nor e may be
  // used afterwards.
  e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

// The second argument goes to parameter 0: 1.0 selects Valve, 0.5 Clear and 0.0 Off. These ten run
// at the default 44.1 kHz.
void BM_Float_Valve_Steady(benchmark::State& s) { runProcess<float>(s, 1.0f, Shape::Steady); }
void BM_Float_Valve_Rising(benchmark::State& s) { runProcess<float>(s, 1.0f, Shape::Rising); }
void BM_Float_Valve_Falling(benchmark::State& s) { runProcess<float>(s, 1.0f, Shape::Falling); }
void BM_Float_Valve_Silence(benchmark::State& s) { runProcess<float>(s, 1.0f, Shape::Silence); }
void BM_Float_Clear_Steady(benchmark::State& s) { runProcess<float>(s, 0.5f, Shape::Steady); }
void BM_Float_Off(benchmark::State& s) { runProcess<float>(s, 0.0f, Shape::Steady); }
void BM_Double_Valve_Steady(benchmark::State& s) { runProcess<double>(s, 1.0f, Shape::Steady); }
void BM_Double_Valve_Rising(benchmark::State& s) { runProcess<double>(s, 1.0f, Shape::Rising); }
void BM_Double_Valve_Falling(benchmark::State& s) { runProcess<double>(s, 1.0f, Shape::Falling); }
void BM_Double_Off(benchmark::State& s) { runProcess<double>(s, 0.0f, Shape::Steady); }

BENCHMARK(BM_Float_Valve_Steady);
BENCHMARK(BM_Float_Valve_Rising);
BENCHMARK(BM_Float_Valve_Falling);
BENCHMARK(BM_Float_Valve_Silence);
BENCHMARK(BM_Float_Clear_Steady);
BENCHMARK(BM_Float_Off);
BENCHMARK(BM_Double_Valve_Steady);
BENCHMARK(BM_Double_Valve_Rising);
BENCHMARK(BM_Double_Valve_Falling);
BENCHMARK(BM_Double_Off);

// The table: every mode, precision, signal and rate.
struct Table {
  // Runs during static initialisation, so all 36 entries (3 modes, 2 signals, 3 rates, 2
  // precisions) are registered before main looks at the filter.
  Table() {
    const struct {
      const char* name;
      float value;
    } modes[] = {{"Valve", 1.0f}, {"Clear", 0.5f}, {"Off", 0.0f}};
    const struct {
      const char* name;
      Shape shape;
    } signals[] = {{"Music", Shape::Music}, {"Silence", Shape::Silence}};
    for (const auto& m : modes)
      for (const auto& sig : signals)
        for (double rate : {44100.0, 48000.0, 96000.0})
          for (bool dbl : {false, true}) {
            const std::string name = std::string("Table/") + m.name + "/" + (dbl ? "double" : "float") + "/" +
                                     sig.name + "/" + std::to_string(static_cast<int>(rate));
            // The lambdas take copies, because they run long after this constructor and its local
            // tables are gone.
            const float v = m.value;
            const Shape shape = sig.shape;
            if (dbl)
              benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { runProcess<double>(s, v, shape, rate); });
            else
              benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { runProcess<float>(s, v, shape, rate); });
          }
  }
} table;

// Each kernel path, forced as QUARN_KERNEL forces it.
struct Paths {
  Paths() {
    for (qv::KernelPath path : {qv::KernelPath::Sse2, qv::KernelPath::Avx2}) {
      if (!qv::kernelPathAvailable(path)) continue;
      // The lambdas keep this bare pointer until the benchmarks run, so the name must outlive the
      // constructor.
      const char* k = qv::kernelPathName(path);
      for (const auto& [mode, v] : {std::pair<const char*, float>{"Valve", 1.0f}, {"Clear", 0.5f}})
        for (bool dbl : {false, true}) {
          const std::string name = std::string("Path/") + k + "/" + mode + "/" + (dbl ? "double" : "float");
          // A structured binding cannot be captured by a lambda in C++17, hence the plain copy.
          const float value = v;
          if (dbl)
            benchmark::RegisterBenchmark(name.c_str(),
                                         [=](benchmark::State& s) { runProcess<double>(s, value, Shape::Music, 44100.0, k); });
          else
            benchmark::RegisterBenchmark(name.c_str(),
                                         [=](benchmark::State& s) { runProcess<float>(s, value, Shape::Music, 44100.0, k); });
        }
    }
  }
} paths;

}  // namespace

BENCHMARK_MAIN();
