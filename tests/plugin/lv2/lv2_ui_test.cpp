// The LV2 edition's panel in a host's X11 window: the test is the host. It runs
// the plug-in through lilv, loads the bundle's UI module, instantiates it in a
// window of its own (ui:parent) with instance access, ui:touch and ui:resize,
// calls its idle about 30 times a second and drives it with real input (XTest).
// What the host hears (port writes, touch) and what the window shows (compared
// with the module's artwork) are checked.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/wait.h>
#include <unistd.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/headless/png_writer.h"
#include "plugin/lv2/lv2_uris.h"
#include "resources/bitmap_resources.h"
#include "tests/support/run_loop.h"
#include "tests/support/host_window.h"
#include "tests/support/lv2_host.h"
#include "tests/support/screen_compare.h"
#include "tests/support/signals.h"

namespace {

using qv::resources::Pixels;
using qvtest::countMismatches;
using qvtest::differingPixels;
using qvtest::frameFor;
using qvtest::Lv2Instance;
using qvtest::Lv2World;

constexpr int kPanelWidth = 400;
constexpr int kPanelHeight = 309;
constexpr double kPatience = 30.0;  // seconds: a loaded machine may be slow to show a window

// Stereo port indices, as the description lists them.
constexpr uint32_t kTimePort = 6;
constexpr uint32_t kFirstControlPort = 4;
constexpr uint32_t kMeterPort = 9;

struct Strip {
  int bitmapId;
  long frames;
  CRect area;
};
const Strip kTimeKnob{qv::resources::kTimeKnob, 21, CRect(28, 143, 142, 257)};
const CPoint kTimeCentre(85, 200);
const CPoint kNextArrow(293, 292);
const CRect kMeterFace(150, 66, 250, 109);

qvtest::HostWindow& sharedHostWindow() {
  static qvtest::HostWindow window(kPanelWidth, kPanelHeight);
  return window;
}

// What the UI tells the host.
struct HostEvent {
  enum Kind { kWrite, kTouchBegin, kTouchEnd, kResize } kind;
  uint32_t port;
  float value;
};

class Lv2Ui : public ::testing::Test {
 protected:
  void SetUp() override {
    window = &sharedHostWindow();
    ASSERT_TRUE(window->isValid()) << window->error();
    plugin = std::make_unique<Lv2Instance>(qv::lv2::kStereoUri, 44100.0);
    ASSERT_TRUE(plugin->valid());
    plugin->activate();
    runSilence();

    // The UI module, as the plug-in's description names it.
    LilvUIs* uis = lilv_plugin_get_uis(plugin->plugin());
    ASSERT_EQ(lilv_uis_size(uis), 1u);
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    char* path = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
    lilv_uis_free(uis);
    ASSERT_NE(path, nullptr);
    module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    lilv_free(path);
    ASSERT_NE(module, nullptr) << dlerror();
    auto entry = reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(module, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    descriptor = entry(0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->URI, qv::lv2::kUiUri);
    EXPECT_EQ(entry(1), nullptr);
    idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);

    for (int id : {int(qv::resources::kTimeKnob)}) {
      ASSERT_TRUE(qv::resources::loadBitmapResource(id, timeStrip)) << id;
    }

    touchData = {this, [](LV2UI_Feature_Handle h, uint32_t port, bool grabbed) {
                   static_cast<Lv2Ui*>(h)->events.push_back(
                       {grabbed ? HostEvent::kTouchBegin : HostEvent::kTouchEnd, port, 0.0f});
                 }};
    resizeData = {this, [](LV2UI_Feature_Handle h, int width, int height) {
                    static_cast<Lv2Ui*>(h)->events.push_back({HostEvent::kResize, uint32_t(width), float(height)});
                    return 0;
                  }};
  }

  void TearDown() override {
    window->releaseLeft();
    closeUi();
    bool gone = false;
    for (int i = 0; i < 300 && !gone; ++i) {
      window->pump();
      gone = window->childCount() == 0;
      if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "the panel's window outlived the UI";
    plugin.reset();
    if (module) dlclose(module);
  }

  void runSilence() {
    std::vector<float> buffer(256, 0.0f);
    plugin->process({buffer.data(), buffer.data()}, {buffer.data(), buffer.data()}, 256, 256);
  }

  // The host's write function: the value goes into the control port, as a host
  // hands it on to the plug-in's next run.
  static void writePort(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                        const void* buffer) {
    auto* self = static_cast<Lv2Ui*>(controller);
    float value = 0.0f;
    if (protocol != 0 || size != sizeof value) {
      self->events.push_back({HostEvent::kWrite, port, -1000.0f});  // never a valid control value
      return;
    }
    std::memcpy(&value, buffer, sizeof value);
    self->events.push_back({HostEvent::kWrite, port, value});
    static const char* const kSymbols[] = {"process", "ratio", "time", "compression", "output"};
    if (port >= kFirstControlPort && port < kFirstControlPort + 5)
      self->plugin->setControl(kSymbols[port - kFirstControlPort], value);
  }

  enum FeatureSet { kAll, kNoInstanceAccess, kNoParent, kForeignHandle };

  LV2UI_Handle instantiate(FeatureSet set = kAll, const char* pluginUri = qv::lv2::kStereoUri) {
    static uint64_t foreign[16] = {};
    void* handle = set == kForeignHandle ? static_cast<void*>(foreign) : lilv_instance_get_handle(plugin->instance());
    LV2_Feature access{LV2_INSTANCE_ACCESS_URI, handle};
    LV2_Feature parent{LV2_UI__parent, window->parentHandle()};
    LV2_Feature touch{LV2_UI__touch, &touchData};
    LV2_Feature resize{LV2_UI__resize, &resizeData};
    LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    std::vector<const LV2_Feature*> features = {&touch, &resize, &idleFeature};
    for (const LV2_Feature* const* f = Lv2World::shared().features(); *f; ++f) features.push_back(*f);
    if (set != kNoInstanceAccess) features.push_back(&access);
    if (set != kNoParent) features.push_back(&parent);
    features.push_back(nullptr);
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle ui = descriptor->instantiate(descriptor, pluginUri, QV_LV2_DIR "/QuarnVelmoor.lv2/", writePort, this,
                                              &widget, features.data());
    if (ui) {
      EXPECT_NE(widget, nullptr) << "an X11 UI hands over its window";
    }
    return ui;
  }

  ::testing::AssertionResult openUi() {
    ui = instantiate();
    if (!ui) return ::testing::AssertionFailure() << "instantiate failed";
    CPoint size;
    if (!idleUntil([&] { return window->childShown(size); }))
      return ::testing::AssertionFailure() << "the panel's window never showed";
    if (size != CPoint(kPanelWidth, kPanelHeight))
      return ::testing::AssertionFailure() << "panel window " << size.h << " x " << size.v;
    return ::testing::AssertionSuccess();
  }

  void closeUi() {
    if (!ui) return;
    descriptor->cleanup(ui);
    ui = nullptr;
  }

  void idleOnce() {
    window->pump();
    if (ui) {
      EXPECT_EQ(idle->idle(ui), 0);
    }
  }
  // About 30 turns a second until `done`, at most kPatience seconds.
  bool idleUntil(const std::function<bool()>& done) { return qvtest::turnUntil([this] { idleOnce(); }, done, kPatience); }
  void idleFor(int turns) { qvtest::turnFor([this] { idleOnce(); }, turns); }

  long timeKnobMismatches(const PixelSurface& shot, float value) {
    const long frameHeight = timeStrip.height / kTimeKnob.frames;
    return countMismatches(shot, kTimeKnob.area, timeStrip, CPoint(0, frameFor(value, kTimeKnob.frames) * frameHeight));
  }
  // Idles until the Time knob shows the frame for value.
  ::testing::AssertionResult timeKnobShows(float value) {
    long bad = -1;
    const bool ok = idleUntil([&] {
      PixelSurface shot;
      if (!window->capture(shot)) return false;
      bad = timeKnobMismatches(shot, value);
      return bad == 0;
    });
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Time knob: " << bad << " pixels off the frame for " << value;
  }

  void saveScreenshot(const std::string& name) {
    PixelSurface shot;
    ASSERT_TRUE(window->capture(shot));
    const std::string path = std::string(QV_SCREENSHOT_DIR) + "/" + name + ".png";
    EXPECT_TRUE(qv::gui::writePng(shot, path)) << path;
  }

  void verticalDrag(const CPoint& where, long dy, int steps) {
    window->moveTo(where.h, where.v);
    idleFor(2);
    window->pressLeft();
    idleFor(2);
    for (int i = 1; i <= steps; ++i) {
      window->moveTo(where.h, where.v + dy * i / steps);
      idleOnce();
    }
    idleFor(2);
    window->releaseLeft();
  }

  void click(const CPoint& where) {
    window->moveTo(where.h, where.v);
    idleFor(2);
    window->pressLeft();
    window->releaseLeft();
  }

  bool heard(HostEvent::Kind kind, uint32_t port) const {
    for (const HostEvent& e : events)
      if (e.kind == kind && e.port == port) return true;
    return false;
  }

  qvtest::HostWindow* window = nullptr;
  std::unique_ptr<Lv2Instance> plugin;
  void* module = nullptr;
  const LV2UI_Descriptor* descriptor = nullptr;
  const LV2UI_Idle_Interface* idle = nullptr;
  LV2UI_Handle ui = nullptr;
  LV2UI_Touch touchData{};
  LV2UI_Resize resizeData{};
  Pixels timeStrip;
  std::vector<HostEvent> events;
};

TEST_F(Lv2Ui, OpensThePanelInTheParentAndAsksForItsSize) {
  ASSERT_TRUE(openUi());
  EXPECT_EQ(window->childCount(), 1);
  EXPECT_TRUE(timeKnobShows(0.5f));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, HostEvent::kResize);
  EXPECT_EQ(events.back().port, uint32_t(kPanelWidth));
  EXPECT_EQ(events.back().value, float(kPanelHeight));
  saveScreenshot("lv2_ui_open");
}

// A knob drag: the Time port is written inside one touch gesture, last with the
// knob's value in real units, and the plug-in takes it with its next run.
TEST_F(Lv2Ui, KnobDragWritesTheControlPortInsideATouchGesture) {
  ASSERT_TRUE(openUi());
  ASSERT_TRUE(timeKnobShows(0.5f));
  events.clear();
  verticalDrag(kTimeCentre, -50, 10);  // 100 of 500 pixels up: 0.5 + 0.2
  ASSERT_TRUE(idleUntil([&] { return heard(HostEvent::kTouchEnd, kTimePort); })) << "no touch end for Time";

  bool open = false, anyWrite = false, lastInside = false;
  int gestures = 0;
  float last = -1.0f;
  for (const HostEvent& e : events) {
    if (e.kind == HostEvent::kResize) continue;
    EXPECT_EQ(e.port, kTimePort) << "only the Time port";
    if (e.kind == HostEvent::kTouchBegin) {
      EXPECT_FALSE(open) << "touch begin inside a gesture";
      open = true;
      ++gestures;
    } else if (e.kind == HostEvent::kTouchEnd) {
      EXPECT_TRUE(open) << "touch end without a begin";
      open = false;
    } else {
      anyWrite = true;
      last = e.value;
      lastInside = open;
    }
  }
  EXPECT_FALSE(open) << "gesture left open";
  EXPECT_GE(gestures, 1);
  EXPECT_TRUE(anyWrite);
  EXPECT_TRUE(lastInside) << "last value written outside the gesture";
  EXPECT_EQ(last, 7.0f) << "Time in its own units";
  runSilence();
  EXPECT_EQ(plugin->parameter(4), 0.7f);
  EXPECT_EQ(plugin->parameterDisplay(4), "7.00");
  EXPECT_TRUE(timeKnobShows(0.7f));
}

// A change by the host moves the knob, and the UI does not echo it back.
TEST_F(Lv2Ui, HostPortChangeMovesTheKnob) {
  ASSERT_TRUE(openUi());
  ASSERT_TRUE(timeKnobShows(0.5f));
  events.clear();
  for (float value : {8.0f, 1.5f, 10.0f}) {
    descriptor->port_event(ui, kTimePort, sizeof value, 0, &value);
    plugin->setControl("time", value);
    EXPECT_TRUE(timeKnobShows(value / 10.0f)) << value;
    runSilence();
    EXPECT_EQ(plugin->parameter(4), value / 10.0f);
  }
  // Messages the UI must ignore: another protocol, the wrong size, the meter.
  const float bogus = 3.0f;
  descriptor->port_event(ui, kTimePort, sizeof bogus, 1234, &bogus);
  descriptor->port_event(ui, kTimePort, 2, 0, &bogus);
  descriptor->port_event(ui, 999, sizeof bogus, 0, &bogus);
  descriptor->port_event(ui, kMeterPort, sizeof bogus, 0, &bogus);
  EXPECT_TRUE(timeKnobShows(1.0f));
  for (const HostEvent& e : events) EXPECT_NE(e.kind, HostEvent::kWrite) << "port " << e.port << " echoed";
}

// The preset bar's next arrow: program 1 arrives at the host as writes of every
// control port, each inside its own touch gesture.
TEST_F(Lv2Ui, ProgramStepReachesTheHostAsPortWrites) {
  ASSERT_TRUE(openUi());
  ASSERT_TRUE(timeKnobShows(0.5f));
  events.clear();
  click(kNextArrow);  // program 1 "Default"
  idleFor(3);
  click(kNextArrow);  // program 2 "CompressLite1": ratio 1.2:1, output 4.5 dB
  ASSERT_TRUE(idleUntil([&] {
    return plugin->control("ratio") == 1.2f && plugin->control("output") == 4.5f;
  })) << "ratio " << plugin->control("ratio") << ", output " << plugin->control("output");
  for (uint32_t port = kFirstControlPort; port < kFirstControlPort + 5; ++port) {
    EXPECT_TRUE(heard(HostEvent::kTouchBegin, port)) << port;
    EXPECT_TRUE(heard(HostEvent::kTouchEnd, port)) << port;
  }
  runSilence();
  EXPECT_EQ(plugin->parameterDisplay(2), "1.2:1");
  EXPECT_EQ(plugin->parameterDisplay(6), "4.50");
}

// The needle follows the meter: loud audio on another thread moves it, and with
// Process Off (gain_reduction back at 0) it returns to rest.
TEST_F(Lv2Ui, NeedleFollowsTheMeterPort) {
  // Deactivated, the meter rests (the first blocks after an activation swing it
  // up from a cleared smoother, so the rest picture is taken before them).
  plugin->deactivate();
  plugin->activate();
  ASSERT_TRUE(openUi());
  PixelSurface rest, shot;
  ASSERT_TRUE(idleUntil([&] {
    PixelSurface a, b;
    if (!window->capture(a)) return false;
    idleFor(3);
    if (!window->capture(b) || differingPixels(a, b, kMeterFace) != 0) return false;
    rest = a;
    return true;
  }));

  std::atomic<bool> stop{false};
  std::atomic<float> meter{0.0f};
  std::thread audio([&] {
    constexpr int kFrames = 512;
    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    long t = 0;
    while (!stop.load()) {
      for (int i = 0; i < kFrames; ++i, ++t)
        left[i] = right[i] = float(0.9 * std::sin(double(t) * 6.283185307179586 * 1000.0 / 44100.0));
      plugin->process({left.data(), right.data()}, {outLeft.data(), outRight.data()}, kFrames, kFrames);
      meter.store(plugin->meter());
      std::this_thread::sleep_for(std::chrono::milliseconds(11));
    }
  });
  auto stopAudio = [&] {
    stop.store(true);
    if (audio.joinable()) audio.join();
  };
  long moved = 0;
  const bool rose = idleUntil([&] {
    if (!window->capture(shot)) return false;
    moved = differingPixels(rest, shot, kMeterFace);
    return moved > 50 && meter.load() > 3.0f;
  });
  if (rose) saveScreenshot("lv2_ui_meter");
  EXPECT_TRUE(rose) << "the needle moved " << moved << " pixels at " << meter.load() << " dB";

  plugin->setControl("process", 0.0f);  // Off: the meter settles back to no reduction
  const bool back = idleUntil([&] {
    return meter.load() < 0.01f && window->capture(shot) && differingPixels(rest, shot, kMeterFace) == 0;
  });
  stopAudio();
  EXPECT_TRUE(back) << differingPixels(rest, shot, kMeterFace) << " pixels off rest at " << meter.load() << " dB";
}

// The panel's size menu while the UI is open: the host was handed the panel's
// window, which a rebuild at another size would replace, so the choice is
// refused: the same window stays, at its size, and the host hears no new size.
TEST_F(Lv2Ui, ASizeChosenWhileOpenKeepsThePanelsWindow) {
  ASSERT_TRUE(openUi());
  ASSERT_TRUE(timeKnobShows(0.5f));
  CPoint shown;
  ASSERT_TRUE(window->childShown(shown));
  events.clear();
  // Right click on the bare plate left of the Ratio switch, then 200 %, the
  // menu's fifth entry after its heading.
  const CPoint bare(20, 100);
  window->moveTo(bare.h, bare.v);
  idleFor(2);
  window->pressRight();
  window->releaseRight();
  idleFor(10);
  saveScreenshot("lv2_ui_size_menu");
  click(CPoint(bare.h + 30, bare.v + 1 + 5 * 15 + 7));
  idleFor(15);
  EXPECT_EQ(window->childCount(), 1);
  EXPECT_TRUE(window->childShown(shown) && shown == CPoint(kPanelWidth, kPanelHeight))
      << "panel window " << shown.h << " x " << shown.v;
  EXPECT_TRUE(timeKnobShows(0.5f)) << "the panel still stands";
  for (const HostEvent& e : events) EXPECT_NE(e.kind, HostEvent::kResize) << e.port << " x " << e.value;
}

// A host that destroys the plug-in while its UI is still open: the instance's
// cleanup closes the panel, and the UI's idle, port events and cleanup after that
// touch nothing of the freed instance (the sanitizer build reports any that do)
// and tell the host nothing more; idle asks the host to stop calling.
TEST_F(Lv2Ui, InstanceDestroyedBeforeItsUiLeavesTheUiHarmless) {
  ASSERT_TRUE(openUi());
  ASSERT_TRUE(timeKnobShows(0.5f));
  plugin.reset();
  bool gone = false;
  for (int i = 0; i < 300 && !gone; ++i) {
    window->pump();
    gone = window->childCount() == 0;
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "the panel outlived its instance";
  events.clear();
  EXPECT_NE(idle->idle(ui), 0) << "idle went on after the instance was gone";
  const float value = 8.0f;
  descriptor->port_event(ui, kTimePort, sizeof value, 0, &value);
  EXPECT_NE(idle->idle(ui), 0);
  closeUi();
  EXPECT_TRUE(events.empty()) << "the UI told the host something after its instance was gone";
}

// Hosts that cannot give what the panel needs get no UI (and show their own
// controls); nothing opens in the parent window and nothing crashes.
TEST_F(Lv2Ui, WithoutWhatItNeedsNoUiIsMade) {
  struct Case {
    const char* name;
    FeatureSet features;
    const char* pluginUri;
  };
  const Case cases[] = {
      {"no instance access", kNoInstanceAccess, qv::lv2::kStereoUri},
      {"no parent window", kNoParent, qv::lv2::kStereoUri},
      {"a handle that is not ours", kForeignHandle, qv::lv2::kStereoUri},
      {"the mono plug-in's UI for the stereo instance", kAll, qv::lv2::kMonoUri},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(instantiate(c.features, c.pluginUri), nullptr);
    idleFor(2);
    EXPECT_EQ(window->childCount(), 0);
  }
  // One panel per instance: a second UI while the first is open is refused.
  ASSERT_TRUE(openUi());
  EXPECT_EQ(instantiate(), nullptr);
  idleFor(2);
  EXPECT_EQ(window->childCount(), 1);
}

// For the tests that run a host in a child process of its own: the plug-in and
// its UI module, loaded there.
struct ChildHost {
  Lv2Instance plugin{qv::lv2::kStereoUri, 44100.0};
  const LV2UI_Descriptor* descriptor = nullptr;

  bool load() {
    if (!plugin.valid()) return false;
    plugin.activate();
    LilvUIs* uis = lilv_plugin_get_uis(plugin.plugin());
    const LilvUI* ui = lilv_uis_get(uis, lilv_uis_begin(uis));
    char* path = ui ? lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr) : nullptr;
    lilv_uis_free(uis);
    void* module = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
    lilv_free(path);
    auto entry = module ? reinterpret_cast<const LV2UI_Descriptor* (*)(uint32_t)>(dlsym(module, "lv2ui_descriptor"))
                        : nullptr;
    descriptor = entry ? entry(0) : nullptr;
    return descriptor != nullptr;
  }
  // The UI in parentWindow, with instance access and the URID features only.
  LV2UI_Handle instantiate(Window parentWindow, Window* panel = nullptr) {
    LV2_Feature access{LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(plugin.instance())};
    LV2_Feature parent{LV2_UI__parent, reinterpret_cast<void*>(uintptr_t(parentWindow))};
    std::vector<const LV2_Feature*> features = {&access, &parent};
    for (const LV2_Feature* const* f = Lv2World::shared().features(); *f; ++f) features.push_back(*f);
    features.push_back(nullptr);
    LV2UI_Widget widget = nullptr;
    auto write = [](LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {};
    LV2UI_Handle ui = descriptor->instantiate(descriptor, qv::lv2::kStereoUri, QV_LV2_DIR "/QuarnVelmoor.lv2/", write,
                                              nullptr, &widget, features.data());
    if (panel) *panel = Window(reinterpret_cast<uintptr_t>(widget));
    return ui;
  }
};

// The child's exit status as a test result; `codes` says what each one means.
::testing::AssertionResult childSucceeded(pid_t child, const char* codes) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "waitpid failed";
  if (!WIFEXITED(status)) return ::testing::AssertionFailure() << "the host died of signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << "exit " << WEXITSTATUS(status) << " (" << codes << ")";
  return ::testing::AssertionSuccess();
}

// A host that hands the UI a parent id that is no window (never was one, or one it
// has destroyed): the UI must refuse it (no UI, nothing in any window) and the host
// go on, in a process with Xlib's default error handler, which ends the process on
// any X error no handler of ours catches. A real parent then still gets the panel.
TEST(Lv2UiParent, ABogusParentIsRefusedAndTheHostGoesOn) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) _exit(2);
    const Window good =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kPanelWidth, kPanelHeight, 0, 0, 0);
    const Window destroyed = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(display, good);
    XDestroyWindow(display, destroyed);
    XSync(display, False);
    ChildHost host;
    if (!host.load()) _exit(2);
    auto children = [&](Window w) {
      Window root = 0, parent = 0, *list = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display, w, &root, &parent, &list, &count)) return -1;
      if (list) XFree(list);
      return int(count);
    };
    for (Window bogus : {Window(0x7fffffff), destroyed}) {
      if (LV2UI_Handle refused = host.instantiate(bogus)) {
        host.descriptor->cleanup(refused);
        _exit(3);
      }
    }
    XSync(display, False);
    if (children(good) != 0) _exit(4);
    LV2UI_Handle shown = host.instantiate(good);
    if (!shown) _exit(5);
    XSync(display, False);
    const int panels = children(good);
    host.descriptor->cleanup(shown);
    _exit(panels == 1 ? 0 : 6);
  }
  EXPECT_TRUE(childSucceeded(child, "1: Xlib's default handler ended the host, 2: no display or UI module, "
                                    "3: a UI on a bogus parent, 4: something left in a window, "
                                    "5: no UI on a real parent, 6: not one panel in it"));
}

// A host whose own controls are wider than the panel makes the panel's window
// wider (and here taller) than the panel: the area beyond the panel shows the
// plate's surface colour, not black and not the dark bevel of its edge.
TEST(Lv2UiParent, AWindowLargerThanThePanelShowsThePlateBeyondIt) {
  Pixels plate;
  ASSERT_TRUE(qv::resources::loadBitmapResource(qv::resources::kPanelBackground, plate));
  ASSERT_EQ(plate.width, kPanelWidth);
  // The plate's mean colour in the band of 30 columns inside its right edge, over
  // the middle half of its height (the preset bar below is dark).
  double mean[3] = {};
  int counted = 0;
  for (int y = plate.height / 4; y < 3 * plate.height / 4; ++y)
    for (int x = plate.width - 33; x < plate.width - 3; ++x, ++counted)
      for (int k = 0; k < 3; ++k) mean[k] += plate.rgb[(size_t(y) * size_t(plate.width) + size_t(x)) * 3 + k];
  for (double& m : mean) m /= counted;
  auto isPlate = [&](unsigned long pixel) {
    const int got[3] = {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
    for (int k = 0; k < 3; ++k)
      if (std::abs(got[k] - mean[k]) > 12.0) return false;
    return true;
  };
  constexpr int kWide = kPanelWidth + 35, kTall = kPanelHeight + 20;

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) _exit(2);
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    if (visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff) _exit(2);
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWide, kTall, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    ChildHost host;
    if (!host.load()) _exit(2);
    Window panel = 0;
    LV2UI_Handle ui = host.instantiate(parent, &panel);
    if (!ui || !panel) _exit(3);
    XResizeWindow(display, panel, kWide, kTall);  // what the host's embedding does
    XSync(display, False);
    const LV2UI_Idle_Interface* idle =
        static_cast<const LV2UI_Idle_Interface*>(host.descriptor->extension_data(LV2_UI__idleInterface));
    int result = 4;
    for (int turn = 0; turn < 300 && result != 0; ++turn) {
      idle->idle(ui);
      XSync(display, False);
      if (XImage* image = XGetImage(display, parent, 0, 0, kWide, kTall, AllPlanes, ZPixmap)) {
        const CPoint beyond[] = {{kPanelWidth, 0}, {kWide - 1, kPanelHeight / 2}, {kPanelWidth + 10, kTall - 1},
                                 {0, kPanelHeight}, {kPanelWidth / 2, kTall - 1}};
        bool all = true;
        for (const CPoint& p : beyond) all = all && isPlate(XGetPixel(image, int(p.h), int(p.v)));
        if (all) result = 0;
        XDestroyImage(image);
      }
      if (result != 0) usleep(10000);
    }
    host.descriptor->cleanup(ui);
    _exit(result);
  }
  EXPECT_TRUE(childSucceeded(child, "2: no display, no 24-bit visual or no UI module, 3: no UI, "
                                    "4: the area beyond the panel is not the plate's colour"));
}

}  // namespace
