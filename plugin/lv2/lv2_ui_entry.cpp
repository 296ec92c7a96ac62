// The LV2 edition's UI module: the effect's own panel, opened through the
// instance's panel handle in the host's parent window. It reaches the effect through the
// host's instance access; a host without it (or without a parent window) gets its
// own controls instead, because instantiation fails. The instance may go first
// (some hosts destroy the plug-in before its UI): its cleanup closes the panel,
// and the UI, which holds the instance's life record, then does nothing. Every
// function here runs on the host's GUI thread.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/lv2/features.h"
#include "plugin/lv2/lv2_link.h"
#include "plugin/lv2/lv2_ports.h"
#include "plugin/lv2/lv2_uris.h"

namespace {

using qv::lv2::InstanceLink;
using qv::lv2::kControlPorts;
using qv::lv2::kNumControlPorts;

using qv::lv2::InstanceLife;

struct Ui {
  InstanceLink* link = nullptr;  // only while life->alive
  InstanceLife* life = nullptr;  // held until cleanup
  qv::lv2::PortLayout layout{2};
  LV2UI_Write_Function write = nullptr;
  LV2UI_Controller controller = nullptr;
  const LV2UI_Resize* resize = nullptr;
  const LV2UI_Touch* touch = nullptr;
  qv::lv2::UiSink sink{};
  bool open = false;
  bool opening = false;  // inside instantiate

  const qv::lv2::EffectAccess& effect() const { return *link->effect; }
  // The control row of a parameter, or -1 for one without a port.
  static int rowOf(int parameter) {
    for (int k = 0; k < kNumControlPorts; ++k)
      if (kControlPorts[k].parameter == parameter) return k;
    return -1;
  }
};

// ---- what the panel tells the host (GUI thread) --------------------------------

void automate(void* context, int parameter, float value) {
  auto* ui = static_cast<Ui*>(context);
  const int k = Ui::rowOf(parameter);
  if (k < 0) return;
  const float portValue = qv::lv2::portFromNormalised(kControlPorts[k].parameter, value);
  ui->write(ui->controller, static_cast<uint32_t>(ui->layout.control(k)), sizeof portValue, 0, &portValue);
}

void touchPort(Ui* ui, int parameter, bool grabbed) {
  const int k = Ui::rowOf(parameter);
  if (k < 0 || !ui->touch || !ui->touch->touch) return;
  ui->touch->touch(ui->touch->handle, static_cast<uint32_t>(ui->layout.control(k)), grabbed);
}
void beginEdit(void* context, int parameter) { touchPort(static_cast<Ui*>(context), parameter, true); }
void endEdit(void* context, int parameter) { touchPort(static_cast<Ui*>(context), parameter, false); }

// While the panel opens, its size goes to the host through ui:resize (which answers
// 0 when it took it). Once open, a new size is refused: the panel would be built
// anew in another window than the one the host was handed, so it keeps its size
// and the next opening has the chosen one.
bool sizeWindow(void* context, int width, int height) {
  auto* ui = static_cast<Ui*>(context);
  if (!ui->opening) return false;
  return ui->resize && ui->resize->ui_resize && ui->resize->ui_resize(ui->resize->handle, width, height) == 0;
}

// X errors are reported to the process's one error handler, whose default ends
// the host. The requests the UI makes on its own connection (about a parent the
// host gave, which may be no window or one destroyed already) run under this
// trap: its handler keeps that connection's errors and hands every other one to
// the handler it replaced, which it puts back when done (unless another was
// installed over it meanwhile, which then stays). Only the GUI thread sets one up.
// A library that saved the handler meanwhile may call it after the host has
// unloaded this module: the first trap keeps the module loaded.
class OwnConnectionErrors {
 public:
  explicit OwnConnectionErrors(Display* display) : display(display) {
    keepModuleLoaded();
    XSync(display, False);
    trapped.store(display, std::memory_order_relaxed);
    errors.store(0, std::memory_order_relaxed);
    const XErrorHandler replaced = XSetErrorHandler(&OwnConnectionErrors::onError);
    if (replaced != &OwnConnectionErrors::onError) forward.store(replaced, std::memory_order_relaxed);
  }
  ~OwnConnectionErrors() {
    XSync(display, False);
    const XErrorHandler current = XSetErrorHandler(forward.load(std::memory_order_relaxed));
    if (current != &OwnConnectionErrors::onError) XSetErrorHandler(current);
    trapped.store(nullptr, std::memory_order_relaxed);
  }
  OwnConnectionErrors(const OwnConnectionErrors&) = delete;
  OwnConnectionErrors& operator=(const OwnConnectionErrors&) = delete;

  // Errors of the connection so far (every request answered).
  int count() {
    XSync(display, False);
    return errors.load(std::memory_order_relaxed);
  }

 private:
  static int onError(Display* from, XErrorEvent* error) {
    if (from && from == trapped.load(std::memory_order_relaxed)) {
      errors.fetch_add(1, std::memory_order_relaxed);
      return 0;
    }
    const XErrorHandler next = forward.load(std::memory_order_relaxed);
    return next ? next(from, error) : 0;
  }
  // Opened once more with RTLD_NODELETE: the host's dlclose then leaves the code mapped.
  static void keepModuleLoaded() {
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnConnectionErrors::onError), &info) && info.dli_fname)
      dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
  }

  Display* display;
  static inline std::atomic<Display*> trapped{nullptr};
  static inline std::atomic<int> errors{0};
  static inline std::atomic<XErrorHandler> forward{nullptr};
};

// The X11 children of window, in stacking order; false when the window cannot be
// asked (it does not exist).
bool childrenOf(Display* display, Window window, std::vector<Window>& result) {
  result.clear();
  OwnConnectionErrors trap(display);
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int count = 0;
  const bool answered = XQueryTree(display, window, &root, &parent, &children, &count) != 0;
  if (answered && children) result.assign(children, children + count);
  if (children) XFree(children);
  return answered && trap.count() == 0;
}

// A host may make the panel's window larger than the panel (its own controls are
// wider): the server fills what lies beyond the panel with the window's
// background, which is made the plate's colour instead of black.
void setPlateBackground(Display* display, Window panel, const uint8_t* rgb, int width, int height) {
  OwnConnectionErrors trap(display);
  XColor colour{};
  colour.red = static_cast<unsigned short>(rgb[0] * 257);
  colour.green = static_cast<unsigned short>(rgb[1] * 257);
  colour.blue = static_cast<unsigned short>(rgb[2] * 257);
  colour.flags = DoRed | DoGreen | DoBlue;
  if (!XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour)) return;
  XSetWindowBackground(display, panel, colour.pixel);
  // Anything beyond the panel shown already takes it now (width and height 0: to the window's edge).
  XClearArea(display, panel, width, 0, 0, 0, False);
  XClearArea(display, panel, 0, height, 0, 0, False);
}

// The window the panel made in parent: the child that was not there before.
Window newChild(const std::vector<Window>& before, const std::vector<Window>& after) {
  for (auto it = after.rbegin(); it != after.rend(); ++it) {
    bool existed = false;
    for (Window w : before) existed = existed || w == *it;
    if (!existed) return *it;
  }
  return 0;
}

// Closes the panel while the instance lives (under the life record's lock).
void closePanel(Ui* ui) {
  if (!ui->life->alive) return;
  if (ui->open) ui->effect().closePanel(ui->effect().context);
  ui->open = false;
  ui->link->sink.store(nullptr, std::memory_order_release);
}

void cleanup(LV2UI_Handle handle) {
  auto* ui = static_cast<Ui*>(handle);
  {
    std::lock_guard<std::mutex> hold(ui->life->lock);
    closePanel(ui);
  }
  qv::lv2::releaseLife(ui->life);
  delete ui;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor* /*descriptor*/, const char* pluginUri, const char* /*bundlePath*/,
                         LV2UI_Write_Function writeFunction, LV2UI_Controller controller, LV2UI_Widget* widget,
                         const LV2_Feature* const* features) {
  InstanceLink* link = qv::lv2::linkFromHandle(
      const_cast<void*>(qv::lv2::findFeatureData(features, LV2_INSTANCE_ACCESS_URI)));
  void* parent = const_cast<void*>(qv::lv2::findFeatureData(features, LV2_UI__parent));
  if (!link || !parent || !writeFunction || !pluginUri) return nullptr;
  const int channels = std::strcmp(pluginUri, qv::lv2::kMonoUri) == 0 ? 1 : 2;
  if (channels != link->channels) return nullptr;
  std::unique_lock<std::mutex> hold(link->life->lock);
  if (!link->life->alive || link->sink.load(std::memory_order_acquire)) return nullptr;  // one panel per instance

  auto* ui = new (std::nothrow) Ui;
  if (!ui) return nullptr;
  ui->link = link;
  ui->life = link->life;
  qv::lv2::holdLife(ui->life);
  ui->layout.channels = channels;
  ui->write = writeFunction;
  ui->controller = controller;
  ui->resize = static_cast<const LV2UI_Resize*>(qv::lv2::findFeatureData(features, LV2_UI__resize));
  ui->touch = static_cast<const LV2UI_Touch*>(qv::lv2::findFeatureData(features, LV2_UI__touch));
  ui->sink = {ui, automate, beginEdit, endEdit, sizeWindow};

  const Window parentWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    hold.unlock();
    cleanup(ui);
    return nullptr;
  }
  // A parent that is no window (a stale or bogus id) is refused before the panel
  // is made; one the host destroys while the panel opens, after.
  std::vector<Window> before, after;
  if (!childrenOf(display, parentWindow, before)) {
    XCloseDisplay(display);
    hold.unlock();
    cleanup(ui);
    return nullptr;
  }
  link->sink.store(&ui->sink, std::memory_order_release);
  ui->opening = true;
  ui->open = ui->effect().openPanel(ui->effect().context, parent);
  const Window panel = ui->open && childrenOf(display, parentWindow, after) ? newChild(before, after) : 0;
  int width = 0, height = 0;
  const bool sized = panel && ui->effect().panelSize(ui->effect().context, &width, &height);
  uint8_t plate[3] = {};
  if (sized && ui->effect().plateColour(ui->effect().context, plate))
    setPlateBackground(display, panel, plate, width, height);
  XCloseDisplay(display);
  if (!ui->open || !panel) {
    hold.unlock();
    cleanup(ui);
    return nullptr;
  }

  if (sized) sizeWindow(ui, width, height);
  ui->opening = false;
  *widget = reinterpret_cast<LV2UI_Widget>(static_cast<uintptr_t>(panel));
  return ui;
}

// A host change of a control: the effect takes it at once (as from host automation)
// and the panel follows. The meter needle reads the engine's gain itself, the same
// value the gain_reduction port reports.
void portEvent(LV2UI_Handle handle, uint32_t port, uint32_t bufferSize, uint32_t format, const void* buffer) {
  auto* ui = static_cast<Ui*>(handle);
  if (format != 0 || bufferSize != sizeof(float) || !buffer) return;
  std::lock_guard<std::mutex> hold(ui->life->lock);
  if (!ui->life->alive) return;
  const int k = ui->layout.controlAt(static_cast<int>(port));
  if (k < 0) return;
  float value;
  std::memcpy(&value, buffer, sizeof value);
  const qv::ParameterIndex parameter = kControlPorts[k].parameter;
  const float v = qv::lv2::normalisedFromPort(parameter, value);
  const qv::lv2::EffectAccess& e = ui->effect();
  if (e.getParameter(e.context, parameter) != v) e.setParameter(e.context, parameter, v);
}

// Non-zero once the instance, and with it the panel, is gone: the host may stop
// calling and close the UI.
int idle(LV2UI_Handle handle) {
  auto* ui = static_cast<Ui*>(handle);
  std::lock_guard<std::mutex> hold(ui->life->lock);
  if (!ui->life->alive) return 1;
  ui->effect().idlePanel(ui->effect().context);
  return 0;
}

const LV2UI_Idle_Interface kIdleInterface = {idle};

const void* extensionData(const char* uri) {
  return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdleInterface : nullptr;
}

const LV2UI_Descriptor kDescriptor = {qv::lv2::kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
