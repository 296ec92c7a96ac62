#include "plugin/vst3/vst3_view.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "plugin/effect_core.h"
#include "plugin/vst3/vst3_effect.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace qv::vst3ed {

using namespace qv::vst3;

namespace {

constexpr uint64 kIdleMilliseconds = 30;  // about the rate VST2 hosts call the editor's idle

#if defined(_WIN32)
// Thread timers carry no pointer of ours: the open views are found by timer id,
// as many as are open (UI thread only).
struct TimedView {
  UINT_PTR id;
  Vst3View* view;
};
std::vector<TimedView>& timedViews() {
  static std::vector<TimedView> views;
  return views;
}

void CALLBACK onWin32Timer(HWND, UINT, UINT_PTR id, DWORD) {
  // The view's idle may stop its own timer: look it up, then call it.
  Vst3View* due = nullptr;
  for (const TimedView& t : timedViews())
    if (t.id == id) due = t.view;
  if (due) due->idle();
}
#endif

}  // namespace

#if !defined(_WIN32)
// What the host's run loop holds while the panel idles: a reference-counted
// object of its own that forwards to the view until the view lets it go. A host
// that releases the view without removed() thus still frees it, and the view
// unregisters this handler on the way.
class RunLoopHandler final : public IEventHandler, public ITimerHandler {
 public:
  explicit RunLoopHandler(Vst3View* view) : view(view) {}

  tresult QV3_CALL queryInterface(const char8* iid, void** obj) override {
    if (!obj) return kInvalidArgument;
    void* found = nullptr;
    if (FUnknown::iid.matches(iid) || IEventHandler::iid.matches(iid))
      found = static_cast<IEventHandler*>(this);
    else if (ITimerHandler::iid.matches(iid))
      found = static_cast<ITimerHandler*>(this);
    *obj = found;
    if (!found) return kNoInterface;
    addRef();
    return kResultOk;
  }
  // Both interfaces share the one count.
  uint32 QV3_CALL addRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint32 QV3_CALL release() override {
    const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

  void QV3_CALL onFDIsSet(int) override { forward(); }
  void QV3_CALL onTimer() override { forward(); }

  // The view is done with it: later calls from the run loop do nothing.
  void detach() { view = nullptr; }

 private:
  ~RunLoopHandler() = default;
  void forward() {
    // The view's idle may unregister this handler, which drops the run loop's reference.
    addRef();
    if (view) view->idle();
    release();
  }

  std::atomic<uint32> references{1};
  Vst3View* view;
};
#endif

Vst3View::Vst3View(Vst3Effect& effect) : owner(&effect) { owner->addRef(); }

Vst3View::~Vst3View() {
  closePanel();
  if (owner) owner->release();
}

tresult QV3_CALL Vst3View::queryInterface(const char8* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  void* found = nullptr;
  if (FUnknown::iid.matches(iid) || IPlugView::iid.matches(iid)) found = static_cast<IPlugView*>(this);
  *obj = found;
  if (!found) return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 QV3_CALL Vst3View::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 QV3_CALL Vst3View::release() {
  const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

tresult QV3_CALL Vst3View::isPlatformTypeSupported(FIDString type) {
#if defined(_WIN32)
  const char* own = kPlatformTypeHWND;
#else
  const char* own = kPlatformTypeX11EmbedWindowID;
#endif
  return (type && std::strcmp(type, own) == 0) ? kResultTrue : kResultFalse;
}

tresult QV3_CALL Vst3View::attached(void* newParent, FIDString type) {
  if (!owner || open || !newParent || isPlatformTypeSupported(type) != kResultTrue) return kResultFalse;
  // One panel per effect: a second view stays empty while the first is open.
  if (owner->getOpenView()) return kResultFalse;
  parent = newParent;
  if (!openPanel()) {
    parent = nullptr;
    return kResultFalse;
  }
  return kResultOk;
}

tresult QV3_CALL Vst3View::removed() {
  closePanel();
  parent = nullptr;
  return kResultOk;
}

tresult QV3_CALL Vst3View::getSize(ViewRect* size) {
  if (!size || !owner) return kInvalidArgument;
  int width = 0, height = 0;
  if (!owner->getEffect().panel().preferredSize(width, height)) return kResultFalse;
  size->left = 0;
  size->top = 0;
  size->right = width;
  size->bottom = height;
  return kResultOk;
}

tresult QV3_CALL Vst3View::onSize(ViewRect* newSize) { return newSize ? kResultOk : kInvalidArgument; }

tresult QV3_CALL Vst3View::setFrame(IPlugFrame* newFrame) {
  frame = newFrame;  // the host's; held only while it says so
  return kResultOk;
}

tresult QV3_CALL Vst3View::checkSizeConstraint(ViewRect* rect) {
  if (!rect) return kInvalidArgument;
  ViewRect own{};
  if (getSize(&own) != kResultOk) return kResultFalse;
  rect->right = rect->left + own.right;
  rect->bottom = rect->top + own.bottom;
  return kResultOk;
}

bool Vst3View::openPanel() {
  if (!owner->getEffect().panel().open(parent)) return false;
  open = true;
  owner->setOpenView(this);
  startIdle();
  return true;
}

void Vst3View::closePanel() {
  if (!open) return;
  stopIdle();
  open = false;
  if (owner) {
    owner->setOpenView(nullptr);
    owner->getEffect().panel().close();
  }
}

void Vst3View::startIdle() {
#if defined(_WIN32)
  timerId = SetTimer(nullptr, 0, UINT(kIdleMilliseconds), onWin32Timer);
  if (!timerId) return;
  try {
    timedViews().push_back({timerId, this});
  } catch (...) {
    // No room to remember it: no timer, rather than one nobody answers.
    KillTimer(nullptr, timerId);
    timerId = 0;
  }
#else
  // The run loop comes with the frame (or, from some hosts, with the context).
  runLoop = queryAs<IRunLoop>(frame);
  if (!runLoop) runLoop = queryAs<IRunLoop>(owner->getHostContext());
  if (!runLoop) return;
  runLoopHandler = new RunLoopHandler(this);
  runLoop->registerTimer(static_cast<ITimerHandler*>(runLoopHandler), kIdleMilliseconds);
  eventDescriptor = owner->getEffect().panel().eventDescriptor();
  if (eventDescriptor >= 0)
    runLoop->registerEventHandler(static_cast<IEventHandler*>(runLoopHandler), eventDescriptor);
#endif
}

void Vst3View::stopIdle() {
#if defined(_WIN32)
  std::vector<TimedView>& views = timedViews();
  for (size_t i = views.size(); i-- > 0;)
    if (views[i].view == this) views.erase(views.begin() + static_cast<std::ptrdiff_t>(i));
  if (timerId) KillTimer(nullptr, timerId);
  timerId = 0;
#else
  if (!runLoop) return;
  RunLoopHandler* handler = runLoopHandler;
  runLoopHandler = nullptr;
  handler->detach();
  if (eventDescriptor >= 0) runLoop->unregisterEventHandler(static_cast<IEventHandler*>(handler));
  runLoop->unregisterTimer(static_cast<ITimerHandler*>(handler));
  eventDescriptor = -1;
  handler->release();  // the view's own reference; the run loop's went with unregistering
  runLoop->release();
  runLoop = nullptr;
#endif
}

void Vst3View::idle() {
  if (!open || !owner) return;
  PanelHandle& panel = owner->getEffect().panel();
  panel.idle();
  // The panel closed itself (the host destroyed its parent window): its window
  // and X connection are gone, so the descriptor is no longer ours to watch.
  if (!panel.isOpen()) {
    stopIdle();
    open = false;
    owner->setOpenView(nullptr);
  }
}

void Vst3View::rebuild() {
  if (!open) return;
  closePanel();
  openPanel();
}

bool Vst3View::resizeTo(int width, int height) {
  if (!frame || width <= 0 || height <= 0) return false;
  ViewRect r{0, 0, width, height};
  return frame->resizeView(this, &r) == kResultOk;
}

void Vst3View::effectGone() {
  stopIdle();
  open = false;
  owner = nullptr;
}

}  // namespace qv::vst3ed
