// The headless parts of the GUI test helpers (HeadlessPanel, HeadlessEditor):
// a file of their own, so that a program linking another window back end (the
// X11 and Win32 back-end tests) never pulls in what names the headless window.
#include "platform/gui/headless/headless_window.h"
#include "platform/gui/headless/png_writer.h"
#include "tests/support/gui_driver.h"

namespace qvtest {

// Only the width and height of size carry over, narrowed to 16 bits; the editor's rect itself
// starts at 0, 0.
HeadlessEditor::HeadlessEditor(AudioEffect* effect, const CRect& size) : AEffGUIEditor(effect), size_(size) {
  rect.top = 0;
  rect.left = 0;
  rect.bottom = VstInt16(size.height());
  rect.right = VstInt16(size.width());
}

bool HeadlessEditor::open(void* ptr) {
  AEffGUIEditor::open(ptr);
  panel_ = std::make_unique<HeadlessPanel>(size_, nullptr, this);
  // The panel owns the frame and this pointer only borrows it, so it is good for as long as panel_
  // lives.
  frame = panel_->frame();
  return true;
}

void HeadlessEditor::close() {
  // Cleared before the panel deletes the frame, so the base class close() finds no dangling
  // pointer.
  frame = nullptr;
  panel_.reset();
  AEffGUIEditor::close();
}

void HeadlessEditor::idle() {
  ++idles;
  // Read before the base idle() runs, so it tells the state the caller came in with.
  if (inIdleStuff) ++idlesInGesture;
  AEffGUIEditor::idle();
}

// frame_ is declared before window_ and so is built first, which the window_ initialiser needs.
// The cast holds only with the headless back end linked in.
HeadlessPanel::HeadlessPanel(const CRect& size, CBitmap* background, AEffGUIEditor* editor)
    : frame_(new CFrame(size, nullptr, editor)),
      window_(static_cast<HeadlessWindow*>(frame_->getPlatformWindow())) {
  if (background) frame_->setBackground(background);
}

HeadlessPanel::~HeadlessPanel() { delete frame_; }

void HeadlessPanel::press(long h, long v, long buttons, bool doubleClick) {
  // The window's state is set before the event goes out, so a handler that asks the window sees
  // what the event says.
  window_->mousePosition = CPoint(h, v);
  window_->buttons = buttons;
  frame_->platformOnMouseDown(CPoint(h, v), buttons, doubleClick);
}

void HeadlessPanel::move(long h, long v, long buttons) {
  window_->mousePosition = CPoint(h, v);
  window_->buttons = buttons;
  frame_->platformOnMouseMoved(CPoint(h, v), buttons);
}

void HeadlessPanel::release(long h, long v, long buttons) {
  window_->mousePosition = CPoint(h, v);
  window_->buttons = buttons;
  frame_->platformOnMouseUp(CPoint(h, v), buttons);
}

void HeadlessPanel::click(long h, long v, long buttons, bool doubleClick) {
  press(h, v, buttons, doubleClick);
  // The mouse buttons are cleared and the modifier bits stay: a click with kLButton and a modifier
  // is released with the modifier alone.
  release(h, v, buttons & ~(kLButton | kMButton | kRButton));
}

// Sends no event; the frame can notice the new position only when it next reads the window.
void HeadlessPanel::hover(long h, long v) {
  window_->mousePosition = CPoint(h, v);
  window_->buttons = 0;
}

bool HeadlessPanel::key(unsigned char virt, int character, unsigned char modifier) {
  VstKeyCode code{character, virt, modifier};
  return frame_->platformOnKeyDown(code);
}

void HeadlessPanel::wheel(long h, long v, float notches, long buttons) {
  window_->mousePosition = CPoint(h, v);
  window_->buttons = buttons;
  frame_->platformOnMouseWheel(CPoint(h, v), notches, buttons);
}

void HeadlessPanel::typeText(const std::string& text) {
  // The cast keeps bytes above 127 positive: 0xE9 arrives as 233, not -23 where char is signed.
  for (char c : text) key(0, static_cast<unsigned char>(c));
}

bool HeadlessPanel::savePng(const std::string& name, const CRect& area) const {
  return qv::gui::writePng(frame_->getSurface(), renderPath(name), area);
}

}  // namespace qvtest
