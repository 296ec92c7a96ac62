#include "editor/ad_editor.h"

#include <iterator>
#include <string>

#include "controls/about.h"
#include "controls/anim_knob3.h"
#include "controls/old_vu_meter2.h"
#include "controls/value_readout.h"
#include "editor/panel_size.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/panel_scale.h"
#include "platform/gui/switches.h"
#include "platform/system/settings_store.h"
#include "presets/editor_link.h"
#include "presets/panel_scale_preference.h"
#include "presets/preset_system_effect.h"
#include "resources/bitmap_resources.h"

using qv::resources::BitmapId;

static_assert(qv::kNumParameters <= PendingPanelUpdates::kMaxParameters, "one pending bit per parameter");

// Nothing is decoded here: an instance whose panel never opens holds no picture.
ADEditor::ADEditor(AudioEffect* effect) : CPresetSystemEditor(effect) { setRectFor(qv::gui::kDefaultPanelScale); }

void ADEditor::setRectFor(int percent) {
  rect.top = 0;
  rect.left = 0;
  rect.bottom = static_cast<VstInt16>(qv::gui::toDevice(qv::layout::kPanelHeight, percent));
  rect.right = static_cast<VstInt16>(qv::gui::toDevice(qv::layout::kPanelWidth, percent));
}

// ---- panel size ------------------------------------------------------------------

int ADEditor::getPanelScale() {
  if (frame) return frame->getScalePercent();
  if (requestedScale) return requestedScale;
  if (!closedScale) closedScale = qv::editor::defaultPanelScale(nullptr);
  return closedScale;
}

bool ADEditor::getRect(ERect** r) {
  if (!frame) setRectFor(getPanelScale());
  rectAnswered = true;
  return AEffGUIEditor::getRect(r);
}

void ADEditor::setPanelScale(int percent) {
  if (qv::gui::isPanelScale(percent)) requestedScale = percent;
}

void ADEditor::choosePanelScale(int percent) {
  if (!qv::gui::isPanelScale(percent)) return;
  qv::writePanelScale(qv::system::settingsStore(), percent);
  requestedScale = percent;
  if (!frame || percent == frame->getScalePercent()) return;
  auto* host = dynamic_cast<AudioEffectX*>(effect);
  const VstInt32 width = VstInt32(qv::gui::toDevice(qv::layout::kPanelWidth, percent));
  const VstInt32 height = VstInt32(qv::gui::toDevice(qv::layout::kPanelHeight, percent));
  if (host && host->sizeWindow(width, height)) rebuildScale = percent;
}

void ADEditor::onBackgroundMouseDown(const CPoint& where, long buttons) {
  if (!frame || !(buttons & kRButton) || frame->getModalView()) return;
  removeSizeMenu();
  // An invisible menu at the click point: its list opens right there.
  sizeMenu = new COptionMenu(CRect(where.h, where.v, where.h + 1, where.v), this, kPanelSizeMenuTag, nullptr, nullptr,
                             kCheckStyle | kNoDrawStyle);
  sizeMenu->setTitle(kPanelSizeTitle);
  for (int percent : qv::gui::kPanelScales) sizeMenu->addEntry((std::to_string(percent) + " %").c_str());
  for (long i = 0; i < long(std::size(qv::gui::kPanelScales)); ++i)
    if (qv::gui::kPanelScales[i] == frame->getScalePercent()) sizeMenu->setCurrent(i);
  frame->addView(sizeMenu);
  if (!sizeMenu->openPopup()) removeSizeMenu();
}

void ADEditor::removeSizeMenu() {
  if (!sizeMenu) return;
  COptionMenu* menu = sizeMenu;
  sizeMenu = nullptr;
  if (frame) frame->removeView(menu, true);
}

ADEditor::~ADEditor() {
  unregisterFromEffect();
  close();
}

// ---- building the panel ----------------------------------------------------------

using qv::layout::ControlKind;
using qv::layout::PanelControl;

float ADEditor::shownValue(const PanelControl& control, float parameterValue) {
  return control.kind == ControlKind::Lever ? 1.0f - parameterValue : parameterValue;
}

CControl* ADEditor::addParameterControl(const PanelControl& c) {
  CBitmap* strip = new CBitmap(c.bitmap);
  const long frames = qv::resources::findBitmapEntry(c.bitmap)->frames;
  const long left = c.spot.left, top = c.spot.top;
  CControl* control = nullptr;
  if (c.kind == ControlKind::Lever) {
    const long frameHeight = strip->getHeight() / frames;
    control = new CHorizontalSwitch(CRect(left, top, left + strip->getWidth(), top + frameHeight), this, c.parameter,
                                    frames, frameHeight, frames, strip, CPoint(0, 0));
  } else {
    if (!strip->isLoaded()) {
      strip->forget();
      return nullptr;
    }
    const long frameHeight = strip->getHeight() / frames;
    auto* knob = new CAnimKnob3(CRect(left, top, left + strip->getWidth(), top + frameHeight), this, c.parameter,
                                frames, frameHeight, strip, CPoint(0, 0));
    knob->setDefaultValue(c.resetValue);
    knob->setDragScale(c.dragScale);
    control = knob;
  }
  control->setValue(shownValue(c, effect->getParameter(c.parameter)));
  frame->addView(control);
  strip->forget();
  parameterControls[c.parameter] = control;
  return control;
}

void ADEditor::addMeter() {
  using namespace qv::layout;
  CBitmap* face = new CBitmap(BitmapId::kMeterFace);
  CBitmap* overlay = new CBitmap(BitmapId::kMeterOverlay);
  const CRect size(kMeterFaceSpot.left, kMeterFaceSpot.top, kMeterFaceSpot.left + face->getWidth(),
                   kMeterFaceSpot.top + face->getHeight());
  meter = new COldVuMeter2(size, this, overlay, kMeterOverlaySpot.left, kMeterOverlaySpot.top, kNeedlePivot.left,
                           kNeedlePivot.top, kNeedleInnerRadius, kNeedleOuterRadius, face);
  meter->setDefaultValue(1.0f);
  meter->setValue(1.0f);
  frame->addView(meter);
  face->forget();
  overlay->forget();
}

void ADEditor::addAbout() {
  using namespace qv::layout;
  CBitmap* aboutScreen = new CBitmap(BitmapId::kAboutScreen);
  about = new CAbout(CRect(kTitleLeft, kTitleTop, kTitleRight, kTitleBottom), this, kAboutTag, aboutScreen,
                     CRect(0, 0, aboutScreen->getWidth(), aboutScreen->getHeight()), CPoint(0, 0));
  frame->addView(about);
  aboutScreen->forget();
}

bool ADEditor::open(void* ptr) {
  if (!ptr || !effect) return false;
  if (frame) close();  // a second open without a close: the old window goes first
  background = new CBitmap(BitmapId::kPanelBackground);
  if (!background->isLoaded()) {
    releaseBackground();
    return false;
  }
  // The controls below read every value anew: what was reported before is shown.
  pending.clear();
  AEffGUIEditor::open(ptr);

  const int percent = requestedScale ? requestedScale : qv::editor::defaultPanelScale(ptr);
  closedScale = 0;
  rebuildScale = 0;
  const ERect told = rect;
  setRectFor(percent);
  // The parent's monitor may ask for another size than the host was told (its
  // window is known only now): the host hears of it.
  if (rectAnswered && (told.right != rect.right || told.bottom != rect.bottom))
    if (auto* host = dynamic_cast<AudioEffectX*>(effect)) host->sizeWindow(rect.right, rect.bottom);
  const CRect size(0, 0, qv::layout::kPanelWidth, qv::layout::kPanelHeight);
  frame = new CFrame(size, ptr, this, percent);
  if (!frame->isOpen()) {
    // No child window (no display, or a parent the window system refuses):
    // nothing stands, and the host hears so.
    close();
    return false;
  }
  frame->setBackground(background);

  addMeter();
  for (const PanelControl& control : qv::layout::kPanelControls)
    if (!addParameterControl(control)) return false;
  addAbout();

  CPresetSystemEditor::open(ptr);

  // Over everything else on the panel.
  readout = new CValueReadout(frame->getViewSize());
  frame->addView(readout);
  return true;
}

void ADEditor::close() {
  sizeMenu = nullptr;  // in the frame, which releases it
  forgetBarControls();
  for (CControl*& control : parameterControls) control = nullptr;
  meter = nullptr;
  about = nullptr;
  readout = nullptr;
  readoutControl = nullptr;
  if (frame) {
    CFrame* old = frame;
    frame = nullptr;
    delete old;
  }
  releaseBackground();
  AEffGUIEditor::close();
}

void ADEditor::releaseBackground() {
  if (background) background->forget();
  background = nullptr;
}

CControl* ADEditor::getParameterControl(int index) const {
  return (index >= 0 && index < qv::kNumParameters) ? parameterControls[index] : nullptr;
}
CHorizontalSwitch* ADEditor::getProcessSwitch() const {
  return static_cast<CHorizontalSwitch*>(parameterControls[qv::kProcess]);
}
CAnimKnob3* ADEditor::getRatioKnob() const { return static_cast<CAnimKnob3*>(parameterControls[qv::kRatio]); }
CAnimKnob3* ADEditor::getOutputKnob() const { return static_cast<CAnimKnob3*>(parameterControls[qv::kOutput]); }
CAnimKnob3* ADEditor::getCompressionKnob() const {
  return static_cast<CAnimKnob3*>(parameterControls[qv::kCompression]);
}
CAnimKnob3* ADEditor::getTimeKnob() const { return static_cast<CAnimKnob3*>(parameterControls[qv::kTime]); }

// ---- following the effect ----------------------------------------------------------

void ADEditor::setParameter(VstInt32 index, float /*value*/) { pending.markParameter(index); }

void ADEditor::applyPendingUpdates() {
  CPresetSystemEditor::applyPendingUpdates();
  const uint32_t changed = pending.takeParameters();
  if (!changed || !frame || !effect) return;
  for (int index = 0; index < qv::kNumParameters; ++index) {
    if (!(changed & (uint32_t(1) << index))) continue;
    const PanelControl* row = qv::layout::findPanelControl(index);
    if (CControl* control = getParameterControl(index); row && control)
      control->setValue(shownValue(*row, effect->getParameter(index)));
  }
  frame->setDirty(true);
}

double ADEditor::readMeterGain() const {
  const CEffectMeterSource* source = programStore ? programStore->getMeterSource() : nullptr;
  return source ? source->getMeterGain() : 1.0;
}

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
  if (readout) readout->idle(nowMs(), readoutControl && frame->getMouseCaptureView() == readoutControl);

  float level = static_cast<float>(1.0 - readMeterGain());
  if (level > 1.0f) level = 1.0f;
  if (level < 0.0f) level = 0.0f;
  // The about screen covers the needle; a resting needle moves again next idle.
  if (meter && !rest && !(about && about->getValue() != 0.0f)) meter->setValue(level);

  if (sizeMenu && !sizeMenu->isPopupOpen()) removeSizeMenu();
  if (rebuildScale && !isInIdle()) {
    // The host made room for the chosen size: the panel is drawn at it in the
    // window it has. A host that embeds our window by its id (Ardour's GtkSocket)
    // takes that window's end for the end of the panel and drops its own
    // container with it, so the window stays and is resized in place.
    requestedScale = rebuildScale;
    rebuildScale = 0;
    frame->setScalePercent(requestedScale);
    setRectFor(frame->getScalePercent());
  }
}

void ADEditor::resetMeter() { pending.markMeterReset(); }

// ---- control listener ------------------------------------------------------------

void ADEditor::showReadout(const PanelControl& row, CControl* control) {
  if (!readout || !effect) return;
  char display[kVstMaxParamStrLen * 4] = {};
  effect->getParameterDisplay(row.parameter, display);
  std::string text(display);
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // The host is shown no units; the plate adds the parameter's own, where the
  // text does not end in it already ("3:1").
  const std::string unit = qv::kParameterTable[row.parameter].label;
  if (!unit.empty() && (text.size() < unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0))
    text += " " + unit;
  readoutControl = control;
  readout->show(text, control->getViewSize(), nowMs());
}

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
  if (control->getTag() == kPanelSizeMenuTag) {
    const long chosen = static_cast<COptionMenu*>(control)->getCurrent();
    if (chosen >= 0 && chosen < long(std::size(qv::gui::kPanelScales))) choosePanelScale(qv::gui::kPanelScales[chosen]);
    return;
  }
  const PanelControl* row = qv::layout::findPanelControl(control->getTag());
  if (!row) return;  // meter, about trigger, bar: no parameter
  const float value = row->kind == ControlKind::Lever ? shownValue(*row, control->getValue()) : quantizeToFrames(control);
  effect->setParameterAutomated(row->parameter, value);
  control->setDirty(true);
  showReadout(*row, control);
  applyPendingUpdates();  // the control shows the value the effect took
}
