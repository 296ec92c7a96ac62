// velmoor-panel-open: the built module's panel on a real X11 window, in a fresh
// process (run once per size): what a host's GUI thread waits for the first
// picture, the memory the panel adds and what stays after it closes, and what a
// quiet open panel costs per idle.
//
//   velmoor-panel-open MODULE.so PERCENT [IDLES]     (needs a display; make bench
//                                                     runs it on a private Xvfb)
// The settings are a private folder's (QUARN_SETTINGS_DIR, unless that is set),
// holding what one earlier instance wrote: the meter preferences, no panel size
// chosen. The instances are created as a host loading a project does, asking each
// for its rectangle with no QUARN_PANEL_SCALE (so the desktop's scale is asked);
// the panel then opens at PERCENT.
// Prints one line: size, creation of 50 instances (ms each, private KiB each),
// open + first idle (ms), private memory added while open and left after close
// (MiB), the CPU time of one quiet idle (µs) and that at 30 idles a second as a
// share of one core.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/process_memory.h"
#include "platform/vst/aeffect.h"

namespace {

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? 2400 : 0;
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: velmoor-panel-open MODULE.so PERCENT [IDLES]\n");
    return 2;
  }
  const std::string percent = argv[2];
  const int idles = argc > 3 ? std::atoi(argv[3]) : 3000;
  // Removed however the run ends.
  struct PrivateFolder {
    std::string path;
    ~PrivateFolder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  } privateSettings;
  if (!std::getenv("QUARN_SETTINGS_DIR")) {
    char folder[] = "/tmp/velmoor-panel-open-XXXXXX";
    if (!mkdtemp(folder)) {
      std::fprintf(stderr, "velmoor-panel-open: no settings folder\n");
      return 1;
    }
    privateSettings.path = folder;
    setenv("QUARN_SETTINGS_DIR", folder, 1);
  }
  unsetenv("QUARN_PANEL_SCALE");

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "velmoor-panel-open: no X display\n");
    return 1;
  }
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 800, 618, 0, 0, 0);
  XMapWindow(display, parent);
  XSync(display, False);

  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  auto* entry = module ? reinterpret_cast<AEffect* (*)(audioMasterCallback)>(dlsym(module, "VSTPluginMain")) : nullptr;
  if (!entry) {
    std::fprintf(stderr, "velmoor-panel-open: cannot load %s\n", argv[1]);
    return 1;
  }

  // An earlier run on this machine: its preferences are stored.
  AEffect* earlier = entry(hostCallback);
  if (!earlier) return 1;
  earlier->dispatcher(earlier, effClose, 0, 0, nullptr, 0.0f);

  // 50 instances, as a project with many of them loads; the first is kept.
  constexpr int kInstances = 50;
  std::vector<AEffect*> effects;
  const long beforeInstances = qv::bench::privateKiB();
  const auto creating = std::chrono::steady_clock::now();
  for (int i = 0; i < kInstances; ++i) {
    AEffect* effect = entry(hostCallback);
    if (!effect) return 1;
    ERect* rect = nullptr;
    effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
    effects.push_back(effect);
  }
  const double perInstanceMs = since(creating) * 1e3 / kInstances;
  const double perInstanceKiB = double(qv::bench::privateKiB() - beforeInstances) / kInstances;
  for (int i = 1; i < kInstances; ++i) effects[i]->dispatcher(effects[i], effClose, 0, 0, nullptr, 0.0f);
  AEffect* effect = effects[0];
  // The size the panel opens at, whatever the desktop says.
  const std::string scale = std::to_string(std::atof(percent.c_str()) / 100.0);
  setenv("QUARN_PANEL_SCALE", scale.c_str(), 1);

  const long beforeOpen = qv::bench::privateKiB();
  const auto opening = std::chrono::steady_clock::now();
  if (effect->dispatcher(effect, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(parent)), 0.0f) != 1) {
    std::fprintf(stderr, "velmoor-panel-open: the panel did not open\n");
    return 1;
  }
  effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
  XSync(display, False);  // the picture is on the screen
  const double openMs = since(opening) * 1e3;
  const long openKiB = qv::bench::privateKiB() - beforeOpen;

  // A quiet panel: no audio, nothing changes; the mouse rests elsewhere.
  for (int i = 0; i < 30; ++i) effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
  const double cpuStart = cpuSeconds();
  for (int i = 0; i < idles; ++i) effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
  const double idleUs = (cpuSeconds() - cpuStart) * 1e6 / idles;

  effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
  const long leftKiB = qv::bench::privateKiB() - beforeOpen;
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);

  std::printf("%4s %%  create %.4f ms %.1f KiB each  open+first idle %6.2f ms  open +%5.1f MiB  after close %+5.1f MiB"
              "  quiet idle %.2f us (%.4f %% of a core at 30/s)\n",
              percent.c_str(), perInstanceMs, perInstanceKiB, openMs, openKiB / 1024.0, leftKiB / 1024.0, idleUs,
              idleUs * 30.0 / 1e6 * 100.0);
  XDestroyWindow(display, parent);
  XCloseDisplay(display);
  return 0;
}
