#include "tests/support/gui_driver.h"

#include "platform/gui/control.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/headless/png_writer.h"

#ifndef QV_RENDER_DIR
#define QV_RENDER_DIR "."
#endif

namespace qvtest {

CColor stripColor(long frame) {
  return CColor{uint8_t(frame * 4), uint8_t(128), uint8_t(255 - frame * 4), 255};
}

CBitmap* makeStrip(long width, long frameHeight, long frames) {
  auto* bitmap = new CBitmap(width, frameHeight * frames);
  for (long i = 0; i < frames; ++i)
    bitmap->getSurface().fill(CRect(0, i * frameHeight, width, (i + 1) * frameHeight), stripColor(i));
  return bitmap;
}

CBitmap* makeFilled(long width, long height, CColor color) {
  auto* bitmap = new CBitmap(width, height);
  bitmap->getSurface().fill(CRect(0, 0, width, height), color);
  return bitmap;
}

long stripFrameOf(CColor pixel, long frames) {
  for (long i = 0; i < frames; ++i)
    if (pixel == stripColor(i)) return i;
  return -1;
}

void RecordingListener::valueChanged(CDrawContext* /*context*/, CControl* control) {
  calls.push_back({ListenerCall::kValueChanged, control ? control->getTag() : -1, control ? control->getValue() : 0.0f});
}

long RecordingListener::controlModifierClicked(CDrawContext* /*context*/, CControl* control, long /*button*/) {
  calls.push_back({ListenerCall::kModifierClicked, control ? control->getTag() : -1});
  return modifierAnswer;
}

void RecordingListener::stepProgram(bool next) {
  ListenerCall call{ListenerCall::kStep};
  call.next = next;
  calls.push_back(call);
}

long RecordingListener::count(ListenerCall::Kind kind) const {
  long n = 0;
  for (const ListenerCall& c : calls) n += c.kind == kind ? 1 : 0;
  return n;
}

namespace {
VstIntPtr VSTCALLBACK recordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr /*value*/,
                                    void* /*ptr*/, float /*opt*/) {
  if (!effect || !effect->object) return 0;
  auto* self = static_cast<RecordingEffect*>(static_cast<AudioEffect*>(effect->object));
  self->hostCalls.push_back({opcode, index});
  return opcode == audioMasterVersion ? 2400 : 1;
}
}  // namespace

RecordingEffect::RecordingEffect() : AudioEffect(recordingHost, 1, 12) {}

std::vector<RecordingEffect::HostCall> RecordingEffect::callsWith(VstInt32 opcode) const {
  std::vector<HostCall> out;
  for (const HostCall& c : hostCalls)
    if (c.opcode == opcode) out.push_back(c);
  return out;
}

HeadlessEditor::HeadlessEditor(AudioEffect* effect, const CRect& size) : AEffGUIEditor(effect), size_(size) {
  rect.top = 0;
  rect.left = 0;
  rect.bottom = VstInt16(size.height());
  rect.right = VstInt16(size.width());
}

bool HeadlessEditor::open(void* ptr) {
  AEffGUIEditor::open(ptr);
  panel_ = std::make_unique<HeadlessPanel>(size_, nullptr, this);
  frame = panel_->frame();
  return true;
}

void HeadlessEditor::close() {
  frame = nullptr;
  panel_.reset();
  AEffGUIEditor::close();
}

void HeadlessEditor::idle() {
  ++idles;
  if (inIdleStuff) ++idlesInGesture;
  AEffGUIEditor::idle();
}

HeadlessPanel::HeadlessPanel(const CRect& size, CBitmap* background, AEffGUIEditor* editor)
    : frame_(new CFrame(size, nullptr, editor)),
      window_(static_cast<HeadlessWindow*>(frame_->getPlatformWindow())) {
  if (background) frame_->setBackground(background);
}

HeadlessPanel::~HeadlessPanel() { delete frame_; }

void HeadlessPanel::press(long h, long v, long buttons, bool doubleClick) {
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
  release(h, v, buttons & ~(kLButton | kMButton | kRButton));
}

void HeadlessPanel::hover(long h, long v) {
  window_->mousePosition = CPoint(h, v);
  window_->buttons = 0;
}

bool HeadlessPanel::key(unsigned char virt, int character) {
  VstKeyCode code{character, virt, 0};
  return frame_->platformOnKeyDown(code);
}

void HeadlessPanel::typeText(const std::string& text) {
  for (char c : text) key(0, static_cast<unsigned char>(c));
}

bool HeadlessPanel::savePng(const std::string& name, const CRect& area) const {
  return qv::gui::writePng(frame_->getSurface(), renderPath(name), area);
}

std::string renderPath(const std::string& name) { return std::string(QV_RENDER_DIR) + "/" + name + ".png"; }

void CountingView::draw(CDrawContext* context) {
  ++draws;
  context->setFillColor(color);
  context->fillRect(size);
  setDirty(false);
}

void CountingView::mouse(CDrawContext* /*context*/, CPoint& where, long buttons) {
  ++presses;
  lastWhere = where;
  lastButtons = buttons;
}

void CountingView::onMouseMoved(CDrawContext* /*context*/, CPoint& where, long buttons) {
  ++moves;
  lastWhere = where;
  lastButtons = buttons;
}

void CountingView::onMouseUp(CDrawContext* /*context*/, CPoint& where, long buttons) {
  ++releases;
  lastWhere = where;
  lastButtons = buttons;
}

}  // namespace qvtest
