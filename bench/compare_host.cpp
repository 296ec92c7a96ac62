// velmoor-compare: a VST2 host that loads any number of plug-in modules (.so, or
// .dll in the Windows builds, run under Wine for the same comparison) and
// times only their process call on one programme signal, 512-frame blocks, the
// plug-ins taking turns block by block so that all of them see the same machine
// state. Also the driver for instruction counts: with --once it runs a single
// configuration through the signal once, and the process call sits in the
// non-inlined function qvCompareProcess, for
//   valgrind --tool=callgrind --toggle-collect=qvCompareProcess velmoor-compare --once ...
//
// Usage:
//   velmoor-compare [--rate HZ] [--seconds S] [--rounds N] [--once] PLUGIN...
// PLUGIN is label=path[:float|:double][:kernel=sse2|avx2][:pIDX=VALUE...]   e.g.
//   "Valve=build/linux/vst/QuarnVelmoor.so:float:p0=1"  "ZamCompX2=/usr/lib/vst/ZamCompX2-vst.so"
// Prints one line per PLUGIN: label, precision, rate, ns per stereo frame (median of the rounds).
#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/vst/aeffect.h"

namespace {

constexpr int kBlock = 512;
double gRate = 44100.0;

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  switch (opcode) {
    case audioMasterVersion:
      return 2400;
    case 16:  // audioMasterGetSampleRate
      return static_cast<VstIntPtr>(gRate);
    case 17:  // audioMasterGetBlockSize
      return kBlock;
    default:
      return 0;
  }
}

// The programme: drum-like bursts (a decaying low thump plus decaying noise), four
// per second, whose level steps through -30 ... 0 dBFS, over a -60 dBFS noise floor.
// Left and right share the thump and carry partly different noise.
struct Programme {
  std::vector<double> left, right;
};

Programme makeProgramme(double rate, double seconds) {
  const int frames = static_cast<int>(rate * seconds);
  Programme s;
  s.left.resize(frames);
  s.right.resize(frames);
  uint32_t seed = 12345u;
  auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed) / 2147483648.0 - 1.0;
  };
  const double floorLevel = std::pow(10.0, -60.0 / 20.0);
  const int burst = static_cast<int>(rate / 4.0);
  for (int i = 0; i < frames; ++i) {
    const int n = i / burst;
    const double t = static_cast<double>(i % burst) / rate;
    const double levelDb = -30.0 + 6.0 * (n % 6);  // -30, -24, ... 0 dBFS
    const double level = std::pow(10.0, levelDb / 20.0);
    const double thump = std::sin(2.0 * 3.141592653589793 * 60.0 * t) * std::exp(-t / 0.08);
    const double hiss = std::exp(-t / 0.03);
    const double common = noise(), l = noise(), r = noise();
    s.left[i] = level * (0.7 * thump + 0.3 * hiss * (0.6 * common + 0.4 * l)) + floorLevel * noise();
    s.right[i] = level * (0.7 * thump + 0.3 * hiss * (0.6 * common + 0.4 * r)) + floorLevel * noise();
  }
  return s;
}

struct Plugin {
  std::string label, path;
  bool useDouble = false;
  std::vector<std::pair<int, float>> params;
  std::string kernel;  // QUARN_KERNEL while the instance is created ("" = as the environment has it)
  void* module = nullptr;
  AEffect* effect = nullptr;
  std::vector<float> inF[3], outF[2];
  std::vector<double> inD[3], outD[2];
  std::vector<double> times;  // ns per round
};

bool parsePluginArgument(const std::string& argument, Plugin& p) {
  const size_t eq = argument.find('=');
  if (eq == std::string::npos) return false;
  p.label = argument.substr(0, eq);
  std::string rest = argument.substr(eq + 1);
  size_t colon = rest.find(':');
  p.path = rest.substr(0, colon);
  while (colon != std::string::npos) {
    const size_t next = rest.find(':', colon + 1);
    const std::string opt = rest.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1);
    if (opt == "double") {
      p.useDouble = true;
    } else if (opt == "float") {
      p.useDouble = false;
    } else if (opt.rfind("kernel=", 0) == 0) {
      p.kernel = opt.substr(7);
    } else if (opt.size() > 1 && opt[0] == 'p') {
      const size_t e = opt.find('=');
      if (e == std::string::npos) return false;
      p.params.emplace_back(std::atoi(opt.substr(1, e - 1).c_str()), static_cast<float>(std::atof(opt.c_str() + e + 1)));
    } else {
      return false;
    }
    colon = next;
  }
  return true;
}

#if defined(_WIN32)
void* openModule(const std::string& path) { return reinterpret_cast<void*>(LoadLibraryA(path.c_str())); }
void* findSymbol(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
std::string moduleError() { return "LoadLibrary error " + std::to_string(GetLastError()); }
#else
void* openModule(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* findSymbol(void* module, const char* name) { return dlsym(module, name); }
std::string moduleError() { return dlerror(); }
#endif

void setKernelVariable(const char* value) {
#if defined(_WIN32)
  _putenv_s("QUARN_KERNEL", value ? value : "");
#else
  if (value)
    setenv("QUARN_KERNEL", value, 1);
  else
    unsetenv("QUARN_KERNEL");
#endif
}

bool load(Plugin& p) {
  p.module = openModule(p.path);
  if (!p.module) {
    std::fprintf(stderr, "%s: %s\n", p.path.c_str(), moduleError().c_str());
    return false;
  }
  using Entry = AEffect* (*)(audioMasterCallback);
  auto entry = reinterpret_cast<Entry>(findSymbol(p.module, "VSTPluginMain"));
  if (!entry) entry = reinterpret_cast<Entry>(findSymbol(p.module, "main"));
  if (!entry) {
    std::fprintf(stderr, "%s: no VST entry\n", p.path.c_str());
    return false;
  }
  // Our engine reads QUARN_KERNEL when an instance is set up: set for this one only.
  const char* before = std::getenv("QUARN_KERNEL");
  const std::string saved = before ? before : "";
  if (!p.kernel.empty()) setKernelVariable(p.kernel.c_str());
  p.effect = entry(hostCallback);
  if (!p.kernel.empty()) setKernelVariable(before ? saved.c_str() : nullptr);
  if (!p.effect || p.effect->magic != kEffectMagic) {
    std::fprintf(stderr, "%s: no effect\n", p.path.c_str());
    return false;
  }
  if (p.useDouble && !(p.effect->flags & effFlagsCanDoubleReplacing)) {
    std::fprintf(stderr, "%s: no processDoubleReplacing\n", p.path.c_str());
    return false;
  }
  AEffect* e = p.effect;
  e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
  e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, static_cast<float>(gRate));
  e->dispatcher(e, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
  if (p.useDouble) e->dispatcher(e, effSetProcessPrecision, 0, 1, nullptr, 0.0f);
  for (const auto& [index, value] : p.params) e->setParameter(e, index, value);
  e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
  e->dispatcher(e, effStartProcess, 0, 0, nullptr, 0.0f);
  return true;
}

void prepareBuffers(Plugin& p, const Programme& s) {
  const size_t frames = s.left.size();
  const int ins = std::min(3, std::max(2, static_cast<int>(p.effect->numInputs)));
  for (int c = 0; c < ins; ++c) {
    const std::vector<double>* src = c == 0 ? &s.left : (c == 1 ? &s.right : nullptr);
    if (p.useDouble) {
      p.inD[c] = src ? *src : std::vector<double>(frames, 0.0);
    } else {
      p.inF[c].assign(frames, 0.0f);
      if (src) std::transform(src->begin(), src->end(), p.inF[c].begin(), [](double v) { return float(v); });
    }
  }
  for (int c = 0; c < 2; ++c) {
    if (p.useDouble)
      p.outD[c].assign(kBlock, 0.0);
    else
      p.outF[c].assign(kBlock, 0.0f);
  }
}

}  // namespace

// The only code that callgrind counts (--toggle-collect=qvCompareProcess).
extern "C" __attribute__((noinline)) void qvCompareProcess(AEffect* e, void** ins, void** outs, int frames,
                                                           int useDouble) {
  if (useDouble)
    e->processDoubleReplacing(e, reinterpret_cast<double**>(ins), reinterpret_cast<double**>(outs), frames);
  else
    e->processReplacing(e, reinterpret_cast<float**>(ins), reinterpret_cast<float**>(outs), frames);
}

namespace {

// One block of plug-in p at frame pos; returns the time of the process call in ns.
double processBlock(Plugin& p, size_t pos, int frames) {
  void* ins[3];
  void* outs[2];
  for (int c = 0; c < 3; ++c)
    ins[c] = p.useDouble ? static_cast<void*>(p.inD[c].empty() ? nullptr : p.inD[c].data() + pos)
                         : static_cast<void*>(p.inF[c].empty() ? nullptr : p.inF[c].data() + pos);
  for (int c = 0; c < 2; ++c)
    outs[c] = p.useDouble ? static_cast<void*>(p.outD[c].data()) : static_cast<void*>(p.outF[c].data());
  const auto t0 = std::chrono::steady_clock::now();
  qvCompareProcess(p.effect, ins, outs, frames, p.useDouble ? 1 : 0);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60.0;
  int rounds = 5;
  bool once = false;
  std::vector<Plugin> plugins;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rate" && i + 1 < argc) {
      gRate = std::atof(argv[++i]);
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--once") {
      once = true;
    } else {
      Plugin p;
      if (!parsePluginArgument(a, p)) {
        std::fprintf(stderr, "bad plug-in argument: %s\n", a.c_str());
        return 2;
      }
      plugins.push_back(std::move(p));
    }
  }
  if (plugins.empty()) {
    std::fprintf(stderr, "usage: velmoor-compare [--rate HZ] [--seconds S] [--rounds N] [--once] label=path[:double][:kernel=K][:pI=V]...\n");
    return 2;
  }
  if (once) rounds = 1;

  const Programme signal = makeProgramme(gRate, seconds);
  for (Plugin& p : plugins) {
    if (!load(p)) return 1;
    prepareBuffers(p, signal);
  }

  const size_t frames = signal.left.size();
  for (int r = 0; r < rounds; ++r) {
    std::vector<double> total(plugins.size(), 0.0);
    for (size_t pos = 0; pos < frames; pos += kBlock) {
      const int n = static_cast<int>(std::min<size_t>(kBlock, frames - pos));
      // Turns rotate with the block so that no plug-in always comes first.
      for (size_t k = 0; k < plugins.size(); ++k) {
        const size_t which = (k + pos / kBlock) % plugins.size();
        total[which] += processBlock(plugins[which], pos, n);
      }
    }
    for (size_t k = 0; k < plugins.size(); ++k) plugins[k].times.push_back(total[k] / static_cast<double>(frames));
  }

  for (Plugin& p : plugins) {
    std::vector<double> t = p.times;
    std::sort(t.begin(), t.end());
    std::printf("%-24s %-6s %6.0f Hz %8.2f ns/frame\n", p.label.c_str(), p.useDouble ? "double" : "float", gRate,
                t[t.size() / 2]);
    p.effect->dispatcher(p.effect, effStopProcess, 0, 0, nullptr, 0.0f);
    p.effect->dispatcher(p.effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    p.effect->dispatcher(p.effect, effClose, 0, 0, nullptr, 0.0f);
  }
  return 0;
}
