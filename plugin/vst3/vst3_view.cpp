#include "plugin/vst3/vst3_view.h"

#include <cstring>

#include "platform/gui/aeffguieditor.h"
#include "plugin/vezi_vaze.h"
#include "plugin/vst3/vst3_effect.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace qv::vst3ed {

using namespace qv::vst3;

namespace {

constexpr uint64 kIdleMilliseconds = 30;  // about the rate VST2 hosts call the editor's idle

#if defined(_WIN32)
// Thread timers carry no pointer of ours: the few open views are found by timer id
// (UI thread only).
struct TimedView {
  UINT_PTR id;
  Vst3View* view;
};
TimedView timedViews[16] = {};

void CALLBACK onWin32Timer(HWND, UINT, UINT_PTR id, DWORD) {
  for (TimedView& t : timedViews)
    if (t.id == id && t.view) t.view->idle();
}
#endif

}  // namespace

Vst3View::Vst3View(Vst3Effect& effect) : owner(&effect) { owner->addRef(); }

Vst3View::~Vst3View() {
  closePanel();
  if (owner) owner->release();
}

tresult QV3_CALL Vst3View::queryInterface(const char8* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  void* found = nullptr;
  if (FUnknown::iid.matches(iid) || IPlugView::iid.matches(iid)) found = static_cast<IPlugView*>(this);
#if !defined(_WIN32)
  else if (IEventHandler::iid.matches(iid))
    found = static_cast<IEventHandler*>(this);
  else if (ITimerHandler::iid.matches(iid))
    found = static_cast<ITimerHandler*>(this);
#endif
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
  ERect* rect = nullptr;
  owner->getEffect()->dispatcher(effEditGetRect, 0, 0, &rect, 0.0f);
  if (!rect) return kResultFalse;
  size->left = 0;
  size->top = 0;
  size->right = rect->right - rect->left;
  size->bottom = rect->bottom - rect->top;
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
  VeziVaze* effect = owner->getEffect();
  if (!effect->getEditor()) return false;
  if (!effect->dispatcher(effEditOpen, 0, 0, parent, 0.0f)) {
    effect->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    return false;
  }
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
    owner->getEffect()->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
  }
}

void Vst3View::startIdle() {
#if defined(_WIN32)
  for (TimedView& t : timedViews) {
    if (t.view) continue;
    t.id = SetTimer(nullptr, 0, UINT(kIdleMilliseconds), onWin32Timer);
    if (t.id) t.view = this;
    timerId = t.id;
    break;
  }
#else
  // The run loop comes with the frame (or, from some hosts, with the context).
  runLoop = queryAs<IRunLoop>(frame);
  if (!runLoop) runLoop = queryAs<IRunLoop>(owner->getHostContext());
  if (!runLoop) return;
  runLoop->registerTimer(static_cast<ITimerHandler*>(this), kIdleMilliseconds);
  eventDescriptor = -1;
  if (auto* gui = dynamic_cast<AEffGUIEditor*>(owner->getEffect()->getEditor()))
    if (CFrame* panel = gui->getFrame())
      if (IPlatformWindow* window = panel->getPlatformWindow()) eventDescriptor = window->getEventDescriptor();
  if (eventDescriptor >= 0) runLoop->registerEventHandler(static_cast<IEventHandler*>(this), eventDescriptor);
#endif
}

void Vst3View::stopIdle() {
#if defined(_WIN32)
  for (TimedView& t : timedViews)
    if (t.view == this) t = TimedView{};
  if (timerId) KillTimer(nullptr, timerId);
  timerId = 0;
#else
  if (!runLoop) return;
  if (eventDescriptor >= 0) runLoop->unregisterEventHandler(static_cast<IEventHandler*>(this));
  runLoop->unregisterTimer(static_cast<ITimerHandler*>(this));
  eventDescriptor = -1;
  runLoop->release();
  runLoop = nullptr;
#endif
}

#if !defined(_WIN32)
void QV3_CALL Vst3View::onFDIsSet(int) { idle(); }
void QV3_CALL Vst3View::onTimer() { idle(); }
#endif

void Vst3View::idle() {
  if (open && owner) owner->getEffect()->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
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
