/*
 * Builds bitmaps whose pixels reveal which strip frame was drawn, and keeps call logs that tests
 * can inspect afterwards. A strip is painted with one colour per frame, and a pixel read back from
 * a rendering is matched against the same colour formula. The listener, effect and view doubles
 * append to or count in their own public members, which nothing here resets.
 */
#include "tests/support/gui_driver.h"

#include "platform/gui/control.h"
#include "platform/gui/draw_context.h"

#ifndef QV_RENDER_DIR
#define QV_RENDER_DIR "."
#endif

namespace qvtest {

// The casts wrap modulo 256, so colours are distinct only for frames 0 to 63: frame 10 gives (40,
// 128, 215), while frame 64 repeats frame 0's (0, 128, 255).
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

// Needs an exact match, alpha included, so a blended pixel gives -1; where colours repeat, the
// lowest frame wins.
long stripFrameOf(CColor pixel, long frames) {
  for (long i = 0; i < frames; ++i)
    if (pixel == stripColor(i)) return i;
  return -1;
}

void RecordingListener::valueChanged(CDrawContext* /*context*/, CControl* control) {
  // A null control is still logged, with tag -1 and value 0.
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
  // Calls without an effect object are answered 0 and leave no record.
  if (!effect || !effect->object) return 0;
  // The void pointer goes back to AudioEffect first, because the downcast must start from the base
  // class pointer to be adjusted correctly.
  auto* self = static_cast<RecordingEffect*>(static_cast<AudioEffect*>(effect->object));
  self->hostCalls.push_back({opcode, index});
  // 2400 stands for VST 2.4; every other opcode gets 1.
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

std::string renderPath(const std::string& name) { return std::string(QV_RENDER_DIR) + "/" + name + ".png"; }

void CountingView::draw(CDrawContext* context) {
  ++draws;
  context->setFillColor(color);
  context->fillRect(size);
  // Clearing the flag marks this draw as done, so a later dirty state comes from a new change.
  setDirty(false);
}

void CountingView::mouse(CDrawContext* /*context*/, CPoint& where, long buttons) {
  ++presses;
  // Press, move and release share these two fields, so they hold whichever event came last.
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
