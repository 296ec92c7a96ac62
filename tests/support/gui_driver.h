// Headless GUI helpers for tests: a frame on the headless back end driven by
// synthetic mouse and key input, listeners that record what they hear, and
// filmstrip bitmaps whose frames can be told apart by colour.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/preset_system_listener.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/aeffguieditor.h"
#include "platform/gui/headless/headless_window.h"
#include "platform/vst/audio_effect.h"

namespace qvtest {

// Frame i of a strip made by makeStrip is filled with this colour.
CColor stripColor(long frame);
// A width x (frameHeight * frames) bitmap, frame i filled with stripColor(i).
CBitmap* makeStrip(long width, long frameHeight, long frames);
// A bitmap filled with one colour.
CBitmap* makeFilled(long width, long height, CColor color);

// Which strip frame a pixel shows (-1 when it shows none).
long stripFrameOf(CColor pixel, long frames);

struct ListenerCall {
  enum Kind { kValueChanged, kModifierClicked, kLoadBank, kSaveBank, kLoadPreset, kSavePreset, kStep } kind;
  long tag = -1;
  float value = 0.0f;
  bool next = false;
};

// Records every call; answers controlModifierClicked with modifierAnswer.
class RecordingListener : public CPresetSystemListener {
 public:
  void valueChanged(CDrawContext* context, CControl* control) override;
  long controlModifierClicked(CDrawContext* context, CControl* control, long button) override;
  void loadBank() override { calls.push_back({ListenerCall::kLoadBank}); }
  void saveBank() override { calls.push_back({ListenerCall::kSaveBank}); }
  void loadPreset() override { calls.push_back({ListenerCall::kLoadPreset}); }
  void savePreset() override { calls.push_back({ListenerCall::kSavePreset}); }
  void stepProgram(bool next) override;

  long count(ListenerCall::Kind kind) const;
  std::vector<ListenerCall> calls;
  long modifierAnswer = 0;
};

// A frame of the given size on the headless back end, optionally with a background.
class HeadlessPanel {
 public:
  explicit HeadlessPanel(const CRect& size, CBitmap* background = nullptr, AEffGUIEditor* editor = nullptr);
  ~HeadlessPanel();

  CFrame* frame() const { return frame_; }
  HeadlessWindow* window() const { return window_; }
  const PixelSurface& surface() const { return frame_->getSurface(); }

  // Takes over the caller's reference.
  void add(CView* view) { frame_->addView(view); }

  void press(long h, long v, long buttons = kLButton, bool doubleClick = false);
  void move(long h, long v, long buttons = kLButton);
  void release(long h, long v, long buttons = 0);
  void click(long h, long v, long buttons = kLButton, bool doubleClick = false);
  void hover(long h, long v);
  bool key(unsigned char virt, int character = 0, unsigned char modifier = 0);
  // The wheel over (h, v): `notches` away from the user, with the modifier buttons.
  void wheel(long h, long v, float notches, long buttons = 0);
  void typeText(const std::string& text);

  // Redraws what is dirty.
  void update() { frame_->idle(); }
  // Writes the frame's surface (or a part) to <build>/renders/<name>.png.
  bool savePng(const std::string& name, const CRect& area = CRect()) const;

 private:
  CFrame* frame_;
  HeadlessWindow* window_;
};

// A view that counts how often it is drawn and fills itself with a colour.
class CountingView : public CView {
 public:
  CountingView(const CRect& size, CColor color) : CView(size), color(color) {}
  void draw(CDrawContext* context) override;
  void mouse(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseMoved(CDrawContext* context, CPoint& where, long buttons) override;
  void onMouseUp(CDrawContext* context, CPoint& where, long buttons) override;

  CColor color;
  int draws = 0;
  int presses = 0;
  int moves = 0;
  int releases = 0;
  CPoint lastWhere;
  long lastButtons = 0;
};

std::string renderPath(const std::string& name);

// An effect whose host callback records (opcode, index) of every call.
class RecordingEffect : public AudioEffect {
 public:
  RecordingEffect();
  void processReplacing(float** /*inputs*/, float** /*outputs*/, VstInt32 /*frames*/) override {}
  AEffect* record() { return &cEffect; }

  struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
  };
  std::vector<HostCall> hostCalls;
  std::vector<HostCall> callsWith(VstInt32 opcode) const;
};

// An editor with a panel of the given size on the headless back end; counts its
// idle calls and whether they came from inside a control's gesture.
class HeadlessEditor : public AEffGUIEditor {
 public:
  HeadlessEditor(AudioEffect* effect, const CRect& size);
  ~HeadlessEditor() override { close(); }
  bool open(void* ptr) override;
  void close() override;
  void idle() override;

  HeadlessPanel* panel() { return panel_.get(); }
  int idles = 0;
  int idlesInGesture = 0;

 private:
  CRect size_;
  std::unique_ptr<HeadlessPanel> panel_;
};

}  // namespace qvtest
