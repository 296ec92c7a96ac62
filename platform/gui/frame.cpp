/*
 * Turns window events into calls on views, and changes in views into redrawn pixels. Window
 * positions become logical points on entry, while drawing contexts carry the scale the other way.
 * A press picks the target view and captures it; moves and the release go to that view until the
 * mouse buttons are up. update collects the dirty rectangles, and redrawArea paints each from the
 * background up into backBuffer before it invalidates that part of the window. Handlers may change
 * the views or the focus, so a target is kept alive by a reference while it handles an event.
 */
#include "platform/gui/frame.h"

#include <algorithm>

#include "platform/gui/aeffguieditor.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/panel_scale.h"

using qv::gui::toDevice;

// The base rectangle starts at 0, 0 whatever corner the size passed in has. The scale is checked
// before backBuffer is sized from it, and this-> picks the checked member over the unchecked
// parameter of the same name. The window is created last, in the body, because it is handed the
// finished buffer and this frame as its event receiver.
CFrame::CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor, int scalePercent)
    : CView(CRect(0, 0, size.width(), size.height())),
      scalePercent(qv::gui::isPanelScale(scalePercent) ? scalePercent : qv::gui::kDefaultPanelScale),
      systemWindow(systemWindow),
      editor(editor),
      backBuffer(toDevice(size.width(), this->scalePercent), toDevice(size.height(), this->scalePercent)) {
  pParentFrame = this;
  window = createPlatformWindow(systemWindow, backBuffer, *this);
}

CFrame::~CFrame() {
  // A gesture still under way ends here, as if the buttons were released where the
  // mouse is: its control closes the edit the host was told of.
  platformOnCaptureLost();
  focusView = nullptr;
  if (holdsKeyboardFocus && window) window->releaseKeyboardFocus();
  holdsKeyboardFocus = false;
  if (modalView) {
    CView* modal = modalView;
    // Cleared first, so that code run by removed() no longer finds the modal view through the
    // frame.
    modalView = nullptr;
    modal->removed();
    modal->forget();
  }
  removeAll(true);
  // The window was given this frame for its events, so it goes while all members still exist. Left
  // to member destruction, views and pendingAreas would be gone before it.
  window.reset();
}

bool CFrame::setScalePercent(int percent) {
  if (!qv::gui::isPanelScale(percent) || !isOpen()) return false;
  if (percent == scalePercent) return true;
  // The system's field lies over device pixels of the old size.
  window->endNativeTextEdit(true);
  scalePercent = percent;
  backBuffer = PixelSurface(toDevice(size.width(), percent), toDevice(size.height(), percent));
  pendingAreas.clear();
  window->resize(backBuffer.getWidth(), backBuffer.getHeight());
  // The new buffer holds nothing of the old picture, so the whole panel has to be painted, not
  // just the views that happen to be dirty.
  setDirty(true);
  update();
  return true;
}

// ---- views ----

bool CFrame::addView(CView* view) {
  if (!view || view == this || isChild(view)) return false;
  views.push_back(view);
  view->attached(this);
  view->setDirty(true);
  return true;
}

bool CFrame::removeView(CView* view, const bool withForget) {
  auto it = std::find(views.begin(), views.end(), view);
  if (it == views.end()) return false;
  // The view leaves the list, the focus and the capture before removed() runs, so a callback from
  // there no longer meets it in the frame. The forget() comes last because it may drop the last
  // reference.
  views.erase(it);
  if (focusView == view) focusView = nullptr;
  if (captureView == view) releaseCapture();
  setDirty(true);
  view->removed();
  if (withForget) view->forget();
  return true;
}

bool CFrame::removeAll(const bool withForget) {
  focusView = nullptr;
  releaseCapture();
  std::vector<CView*> old;
  // The list is emptied before the first removed() call, so a view that calls back into the frame
  // finds no siblings that are already released, and the loop runs over a vector nobody else can
  // change.
  old.swap(views);
  for (CView* v : old) {
    v->removed();
    if (withForget) v->forget();
  }
  return true;
}

bool CFrame::isChild(CView* view) const { return std::find(views.begin(), views.end(), view) != views.end(); }

CView* CFrame::getView(long index) const {
  return index >= 0 && index < long(views.size()) ? views[size_t(index)] : nullptr;
}

bool CFrame::setModalView(CView* view) {
  // While a modal view is showing, only null gets past this line; even the same view is refused.
  if (view && modalView) return false;
  if (modalView && modalView != view) {
    modalView->removed();
    if (focusView == modalView) focusView = nullptr;
  }
  modalView = view;
  if (view) {
    view->attached(this);
    view->setDirty(true);
  }
  return true;
}

CView* CFrame::getCurrentView() {
  if (modalView) return modalView;
  CPoint where;
  if (!getCurrentLocation(where)) return nullptr;
  // Searched from the back because later views are drawn on top. Unlike mouseTargetAt, this also
  // finds views that have the mouse disabled.
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if ((*it)->hitTest(where)) return *it;
  return nullptr;
}

bool CFrame::getCurrentLocation(CPoint& where) {
  // During a mouse event the answer is that event's own position, already logical, so a handler
  // sees the point it was called for even if the mouse has moved on since.
  if (inEvent) {
    where = eventWhere;
    return true;
  }
  CPoint device;
  if (!window || !window->getMousePosition(device)) return false;
  where = toLogical(device);
  return true;
}

CPoint CFrame::toLogical(const CPoint& windowPoint) const {
  return scalePercent == 100 ? windowPoint : qv::gui::toLogical(windowPoint, scalePercent);
}

CView* CFrame::mouseTargetAt(const CPoint& where) const {
  if (modalView) return modalView;
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if ((*it)->getMouseEnabled() && (*it)->hitTest(where)) return *it;
  return nullptr;
}

long CFrame::getMouseButtons() {
  if (inEvent) return eventButtons;
  return window ? window->getMouseButtons() : 0;
}

void CFrame::setFocusView(CView* view) {
  if (view == focusView) return;
  CView* old = focusView;
  // Set before looseFocus is called, so that a nested setFocusView from there takes effect and the
  // comparison below notices it.
  focusView = view;
  if (old) old->looseFocus();
  if (focusView != view) return;  // the old view's looseFocus moved the focus on
  if (view) {
    // The system's focus is asked for only when the frame does not hold it yet; moving from one
    // view to another leaves it alone.
    if (window && !holdsKeyboardFocus) window->takeKeyboardFocus();
    holdsKeyboardFocus = true;
    view->takeFocus();
  } else if (holdsKeyboardFocus) {
    holdsKeyboardFocus = false;
    if (window) window->releaseKeyboardFocus();
  }
}

void CFrame::setClipboardText(const std::string& text) {
  if (window) window->setClipboardText(text);
}

bool CFrame::beginNativeTextEdit(const NativeTextEditRequest& request, INativeTextEditClient* client) {
  if (!window) return false;
  // The window's field lies over the field's pixels at the panel's size.
  NativeTextEditRequest shown = request;
  // Both position and font size are scaled: at 200 % a 12 pixel font is asked for as 24.
  shown.area = qv::gui::toDevice(request.area, scalePercent);
  shown.fontPixelSize = qv::gui::toDevice(request.fontPixelSize, scalePercent);
  return window->beginNativeTextEdit(shown, client);
}

void CFrame::requestClipboardText(CView* view) {
  if (!window || !view) return;
  // The frame owns the window, so the answer never outlives the frame; the view
  // may be gone or unfocused by then.
  window->requestClipboardText([this, view](const std::string& text) {
    // Until it matches focusView the pointer is only compared, not followed. removeView and
    // removeAll clear the focus of a view they take out.
    if (focusView != view) return;
    view->remember();
    view->onClipboardText(text);
    view->forget();
    update();
  });
}

// ---- drawing ----

void CFrame::idle() {
  // Handling events can lead back here. The inner call then skips the event loop but still
  // redraws.
  if (!processingEvents && window) {
    processingEvents = true;
    window->processEvents();
    processingEvents = false;
  }
  update();
}

void CFrame::update() {
  // A view that asks for an update while it is being drawn returns here instead of starting a
  // second pass over the same buffer.
  if (updating || !backBuffer.isValid()) return;
  updating = true;
  std::vector<CRect> areas;
  // A dirty frame needs just one area, the whole panel, which covers the pending ones too; they
  // are dropped below.
  if (bDirty) {
    areas.push_back(size);
  } else {
    areas.swap(pendingAreas);
    for (CView* v : views)
      if (v->isDirty()) areas.push_back(v->getViewSize());
    if (modalView && modalView->isDirty()) areas.push_back(modalView->getViewSize());
  }
  pendingAreas.clear();
  bDirty = false;
  for (const CRect& area : areas) redrawArea(area);
  updating = false;
}

void CFrame::redrawArea(const CRect& area) {
  CRect r = area;
  r.bound(size);
  if (r.isEmpty()) return;
  CDrawContext context(&backBuffer, scalePercent);
  context.setClipRect(r);
  // The background is drawn from the offset of the area's own corner, so it stays aligned with the
  // panel: an area starting at 40, 30 shows the background from 40, 30.
  if (pBackground)
    pBackground->draw(&context, r, CPoint(r.left, r.top));
  else
    backBuffer.fill(context.toSurface(r), kBlackCColor);
  for (CView* v : views) {
    if (!v->getViewSize().rectOverlap(r)) continue;
    // Each view starts from the area's clip again, whatever clip the view before it left in the
    // shared context.
    context.resetClipRect();
    context.setClipRect(r);
    v->draw(&context);
    v->setDirty(false);
  }
  if (modalView && modalView->getViewSize().rectOverlap(r)) {
    context.resetClipRect();
    context.setClipRect(r);
    modalView->draw(&context);
    modalView->setDirty(false);
  }
  if (window) window->invalidate(context.toSurface(r));
}

void CFrame::invalidRect(const CRect& area) {
  if (!area.isEmpty()) pendingAreas.push_back(area);
}

void CFrame::draw(CDrawContext* /*context*/) {
  setDirty(true);
  update();
}

// ---- for controls ----

void CFrame::beginEdit(long index) {
  if (editor) editor->beginEdit(VstInt32(index));
}

void CFrame::endEdit(long index) {
  if (editor) editor->endEdit(VstInt32(index));
}

void CFrame::doIdleStuff() {
  if (editor)
    editor->doIdleStuff();
  else
    update();
}

// ---- window events ----

void CFrame::platformOnPaint() { update(); }

void CFrame::platformOnMouseDown(const CPoint& windowPoint, long buttons, bool doubleClick) {
  const CPoint where = toLogical(windowPoint);
  lastPressWasDoubleClick = doubleClick;
  CView* target = mouseTargetAt(where);
  if (focusView && focusView != target) setFocusView(nullptr);
  // Still captured: the release of the last gesture never came (a dialog took it,
  // or a second button was pressed). End that gesture before this one starts.
  if (captureView) platformOnMouseUp(windowPoint, 0);
  if (!target) {
    // The bare panel: the editor may offer something there (its size menu).
    if (editor) {
      inEvent = true;
      eventWhere = where;
      eventButtons = buttons;
      editor->onBackgroundMouseDown(where, buttons);
      inEvent = false;
      update();
    }
    return;
  }
  captureView = target;
  // This reference belongs to captureView; platformOnMouseUp or releaseCapture gives it back.
  captureView->remember();
  if (window) window->setMouseCapture(true);
  inEvent = true;
  eventWhere = where;
  eventButtons = buttons;
  CDrawContext context(&backBuffer, scalePercent);
  CPoint p = where;
  target->remember();  // the view may leave the frame while it handles the press
  target->mouse(&context, p, buttons);
  target->forget();
  inEvent = false;
  update();
}

void CFrame::platformOnMouseMoved(const CPoint& windowPoint, long buttons) {
  if (!captureView) return;
  const CPoint where = toLogical(windowPoint);
  CView* target = captureView;
  target->remember();
  inEvent = true;
  eventWhere = where;
  eventButtons = buttons;
  CDrawContext context(&backBuffer, scalePercent);
  CPoint p = where;
  target->onMouseMoved(&context, p, buttons);
  inEvent = false;
  target->forget();
  update();
}

void CFrame::platformOnMouseUp(const CPoint& windowPoint, long buttons) {
  if (!captureView) return;
  // Other buttons still held: the gesture goes on.
  if (buttons & (kLButton | kMButton | kRButton)) {
    // Modifier keys alone do not hold the gesture: buttons of 1 (kLButton) goes on as a move,
    // while 8 (kShift) falls through and ends it.
    platformOnMouseMoved(windowPoint, buttons);
    return;
  }
  const CPoint where = toLogical(windowPoint);
  CView* target = captureView;
  // Cleared before the window lets go of the mouse, so a capture-lost event raised by that call
  // finds no gesture to end a second time. The local target keeps the reference until forget().
  captureView = nullptr;
  if (window) window->setMouseCapture(false);
  inEvent = true;
  eventWhere = where;
  eventButtons = buttons;
  CDrawContext context(&backBuffer, scalePercent);
  CPoint p = where;
  target->onMouseUp(&context, p, buttons);
  inEvent = false;
  target->forget();
  update();
}

void CFrame::platformOnCaptureLost() {
  if (!captureView) return;
  CPoint where;
  // With no position to be had the release is sent at the window's corner, since the control still
  // has to hear that its gesture is over.
  if (!window || !window->getMousePosition(where)) where = CPoint();
  platformOnMouseUp(where, 0);
}

bool CFrame::platformOnKeyDown(VstKeyCode& key) {
  // A focused view comes before the modal view, so a text field can take keys while a modal view
  // is showing.
  CView* target = focusView ? focusView : modalView;
  if (!target) return false;
  target->remember();
  const bool used = target->onKeyDown(key);
  target->forget();
  update();
  return used;
}

void CFrame::platformOnMouseWheel(const CPoint& windowPoint, float notches, long buttons) {
  // A drag is a gesture of its own: the wheel waits until it ends.
  if (captureView) return;
  const CPoint where = toLogical(windowPoint);
  CView* target = mouseTargetAt(where);
  if (!target) return;
  target->remember();
  inEvent = true;
  eventWhere = where;
  eventButtons = buttons;
  CDrawContext context(&backBuffer, scalePercent);
  target->onWheel(&context, where, notches, buttons);
  inEvent = false;
  target->forget();
  update();
}

void CFrame::platformOnFocusLost() {
  // Someone else has the keyboard now: nothing to hand back.
  holdsKeyboardFocus = false;
  // With the flag already false, the old view gets its looseFocus but the window is not told to
  // release the focus.
  setFocusView(nullptr);
  update();
}

bool CFrame::platformOnKeyUp(VstKeyCode& key) {
  CView* target = focusView ? focusView : modalView;
  if (!target) return false;
  target->remember();
  const bool used = target->onKeyUp(key);
  target->forget();
  return used;
}

// Ends the capture without an onMouseUp to the view, unlike platformOnCaptureLost, which plays the
// release.
void CFrame::releaseCapture() {
  if (!captureView) return;
  CView* v = captureView;
  captureView = nullptr;
  if (window) window->setMouseCapture(false);
  v->forget();
}
