#include "editor/ad_editor.h"

#include "controls/about.h"
#include "controls/anim_knob3.h"
#include "controls/old_vu_meter2.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/switches.h"
#include "plugin/vezi_vaze.h"
#include "resources/bitmap_resources.h"

using qv::resources::BitmapId;

static_assert(CPresetSystemEffect::kNumParams <= PendingPanelUpdates::kMaxParameters,
              "one pending bit per parameter");

ADEditor::ADEditor(AudioEffect* effect) : CPresetSystemEditor(effect), vezi(dynamic_cast<VeziVaze*>(effect)) {
  background = new CBitmap(BitmapId::kPanelBackground);
  rect.top = 0;
  rect.left = 0;
  rect.bottom = static_cast<VstInt16>(background->getHeight());
  rect.right = static_cast<VstInt16>(background->getWidth());
}

ADEditor::~ADEditor() {
  unregisterFromEffect();
  close();
  if (background) background->forget();
  background = nullptr;
}

// ---- building the panel ----------------------------------------------------------

CAnimKnob3* ADEditor::addKnob(int bitmapId, long frames, long h, long v, long tag, float defaultValue,
                              double dragScale) {
  CBitmap* strip = new CBitmap(bitmapId);
  if (!strip->isLoaded()) {
    strip->forget();
    return nullptr;
  }
  const long frameHeight = strip->getHeight() / frames;
  CAnimKnob3* knob = new CAnimKnob3(CRect(h, v, h + strip->getWidth(), v + frameHeight), this, tag, frames,
                                    frameHeight, strip, CPoint(0, 0));
  knob->setDefaultValue(defaultValue);
  knob->setValue(effect->getParameter(tag));
  knob->setDragScale(dragScale);
  frame->addView(knob);
  strip->forget();
  return knob;
}

bool ADEditor::open(void* ptr) {
  if (!background || !background->isLoaded() || !ptr || !effect) return false;
  if (frame) close();  // a second open without a close: the old window goes first
  // The controls below read every value anew: what was reported before is shown.
  pending.clear();
  AEffGUIEditor::open(ptr);

  ERect* r = nullptr;
  getRect(&r);
  const CRect size(r->left, r->top, r->left + background->getWidth(), r->top + background->getHeight());
  frame = new CFrame(size, ptr, this);
  if (!frame->isOpen()) {
    // No child window (no display, or a parent the window system refuses):
    // nothing stands, and the host hears so.
    close();
    return false;
  }
  frame->setBackground(background);

  CBitmap* face = new CBitmap(BitmapId::kMeterFace);
  CBitmap* overlay = new CBitmap(BitmapId::kMeterOverlay);
  meter = new COldVuMeter2(CRect(150, 66, 150 + face->getWidth(), 66 + face->getHeight()), this, overlay, 143, 110,
                           200, 155, 3.0f, 86.0f, face);
  meter->setDefaultValue(1.0f);
  meter->setValue(1.0f);
  frame->addView(meter);
  face->forget();
  overlay->forget();

  CBitmap* lever = new CBitmap(BitmapId::kProcessSwitch);
  const long leverHeight = lever->getHeight() / 3;
  processSwitch = new CHorizontalSwitch(CRect(262, 46, 262 + lever->getWidth(), 46 + leverHeight), this, kProcessTag,
                                        3, leverHeight, 3, lever, CPoint(0, 0));
  processSwitch->setValue(1.0f - effect->getParameter(kProcessTag));
  frame->addView(processSwitch);
  lever->forget();

  if (!(timeKnob = addKnob(BitmapId::kTimeKnob, 21, 28, 143, kTimeTag, 0.5f, 0.5))) return false;
  if (!(compressionKnob = addKnob(BitmapId::kCompressionKnob, 41, 143, 143, kCompressionTag, 0.5f, 0.5)))
    return false;
  if (!(outputKnob = addKnob(BitmapId::kOutputKnob, 61, 258, 143, kOutputTag, 0.0f, 0.5))) return false;
  if (!(ratioKnob = addKnob(BitmapId::kRatioSwitch, 7, 50, 50, kRatioTag, 0.5f, 0.25))) return false;

  CBitmap* aboutScreen = new CBitmap(BitmapId::kAboutScreen);
  about = new CAbout(CRect(96, 22, 304, 46), this, kAboutTag, aboutScreen,
                     CRect(0, 0, aboutScreen->getWidth(), aboutScreen->getHeight()), CPoint(0, 0));
  frame->addView(about);
  aboutScreen->forget();

  CPresetSystemEditor::open(ptr);
  return true;
}

void ADEditor::close() {
  forgetBarControls();
  processSwitch = nullptr;
  ratioKnob = nullptr;
  outputKnob = nullptr;
  compressionKnob = nullptr;
  timeKnob = nullptr;
  meter = nullptr;
  about = nullptr;
  if (frame) {
    CFrame* old = frame;
    frame = nullptr;
    delete old;
  }
  AEffGUIEditor::close();
}

// ---- following the effect ----------------------------------------------------------

void ADEditor::setParameter(VstInt32 index, float /*value*/) { pending.markParameter(index); }

void ADEditor::applyPendingUpdates() {
  CPresetSystemEditor::applyPendingUpdates();
  const uint32_t changed = pending.takeParameters();
  if (!changed || !frame || !effect) return;
  for (VstInt32 index = 0; index < PendingPanelUpdates::kMaxParameters; ++index) {
    if (!(changed & (uint32_t(1) << index))) continue;
    switch (index) {
      case kProcessTag:
        if (processSwitch) processSwitch->setValue(1.0f - effect->getParameter(kProcessTag));
        break;
      case kRatioTag:
        if (ratioKnob) ratioKnob->setValue(effect->getParameter(kRatioTag));
        break;
      case kTimeTag:
        if (timeKnob) timeKnob->setValue(effect->getParameter(kTimeTag));
        break;
      case kCompressionTag:
        if (compressionKnob) compressionKnob->setValue(effect->getParameter(kCompressionTag));
        break;
      case kOutputTag:
        if (outputKnob) outputKnob->setValue(effect->getParameter(kOutputTag));
        break;
      default: break;
    }
  }
  frame->setDirty(true);
}

double ADEditor::readMeterGain() const { return vezi ? vezi->getMeterGain() : 1.0; }

void ADEditor::idle() {
  if (!frame) return;
  applyPendingUpdates();
  // A suspend since the last idle: the needle rests for this idle.
  const bool rest = pending.takeMeterReset();
  if (rest && meter) meter->setValue(0.0f);
  AEffGUIEditor::idle();  // redraws the dirty views unless a gesture is already doing so
  if (!frame) return;     // the window's events may have closed the panel
  if (!frame->isOpen()) {
    // The window went away under us (the host destroyed its parent before closing
    // the panel): the panel closes itself; the host's close finds nothing to do.
    close();
    return;
  }
  CPresetSystemEditor::idle();
  if (rest) return;

  float level = static_cast<float>(1.0 - readMeterGain());
  if (level > 1.0f) level = 1.0f;
  if (level < 0.0f) level = 0.0f;
  if (about && about->getValue() != 0.0f) return;  // the about screen covers the needle
  if (meter) meter->setValue(level);
}

void ADEditor::resetMeter() { pending.markMeterReset(); }

// ---- control listener ------------------------------------------------------------

float ADEditor::quantizeToFrames(CControl* control) {
  const float v = control->getValue();
  const auto* strip = dynamic_cast<const CAnimKnob*>(control);
  const long n = strip ? strip->getNbSubPixmaps() : 0;
  if (n < 2) return v;
  const long k = static_cast<long>(double(v) * double(n - 1) + 0.5);
  return static_cast<float>(k) / static_cast<float>(n - 1);
}

void ADEditor::valueChanged(CDrawContext* context, CControl* control) {
  CPresetSystemEditor::valueChanged(context, control);
  if (!effect || !control) return;
  switch (control->getTag()) {
    case kProcessTag:
      effect->setParameterAutomated(kProcessTag, 1.0f - control->getValue());
      control->setDirty(true);
      break;
    case kRatioTag:
    case kTimeTag:
    case kCompressionTag:
    case kOutputTag:
      effect->setParameterAutomated(control->getTag(), quantizeToFrames(control));
      control->setDirty(true);
      break;
    default: break;  // meter, about trigger: no parameter
  }
  applyPendingUpdates();  // the control shows the value the effect took
}
