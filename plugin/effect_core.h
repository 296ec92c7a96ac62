// The effect as an edition drives it: plain calls in (parameters at the edition's
// sample positions, processing, activation, configuration, the program store's
// state and programs, the meter), and one notification interface out, which the
// edition implements for its host. The VST2 edition needs none of this: its host
// talks to VeziVaze directly. Nothing here names a host format.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/parameters.h"

class VeziVaze;

namespace qv {

// Gives every effect of a module its panel; made by the module that ships one.
// Opaque to the editions, which only pass it on (null: no panel).
struct PanelFactory;

// What the effect tells its edition. All on the GUI thread: the panel's gestures,
// the program store's program changes, the panel's wish for another size.
class EffectNotifications {
 public:
  // A gesture on a parameter starts; values follow; it ends.
  virtual void gestureBegin(int parameter) = 0;
  // The panel (or a program recall) set a parameter's normalised value, inside
  // a gesture or on its own.
  virtual void gestureValue(int parameter, float value) = 0;
  virtual void gestureEnd(int parameter) = 0;
  // A program was selected, stored, recalled or renamed: values and names may
  // all have changed.
  virtual void displayChanged() = 0;
  // The panel asks for width x height pixels; true when the host made the room.
  virtual bool panelSizeRequest(int width, int height) = 0;

 protected:
  ~EffectNotifications() = default;
};

class EffectCore;

// The effect's panel in a parent window of the host's (an X11 Window id cast to
// a pointer, or an HWND). GUI thread only.
class PanelHandle {
 public:
  explicit PanelHandle(EffectCore& core) : core(core) {}
  PanelHandle(const PanelHandle&) = delete;
  PanelHandle& operator=(const PanelHandle&) = delete;

  // The effect has a panel to open.
  bool available() const;
  // Builds the panel in parent; false leaves it closed.
  bool open(void* parent);
  // Events, redraws, the meter. Nothing while closed. A panel whose window the
  // host destroyed closes itself here: isOpen() is false afterwards.
  void idle();
  void close();
  bool isOpen() const { return openParent != nullptr; }
  // The size the panel has, or opens at next; false without a panel.
  bool preferredSize(int& width, int& height) const;
  // Closes an open panel and builds it again in the same parent (the store
  // changed under it); false when it could not be built again (then closed).
  bool reopen();
  // The descriptor the open panel's window events arrive on, -1 when there is
  // none (closed, or a back end without one).
  int eventDescriptor() const;
  // The size in percent (100, 125, 150, 175, 200) the panel has, or opens at
  // next; 0 without a panel. setScale chooses the size of the next open (hosts
  // that know the content scale); an open panel keeps its size.
  int scale() const;
  void setScale(int percent);

 private:
  EffectCore& core;
  void* openParent = nullptr;
};

class EffectCore {
 public:
  // A stereo effect, inactive, at 44.1 kHz, with the panel `panel` makes.
  explicit EffectCore(const PanelFactory* panel);
  ~EffectCore();
  EffectCore(const EffectCore&) = delete;
  EffectCore& operator=(const EffectCore&) = delete;

  // GUI thread. Null detaches; nothing is told then.
  void setNotifications(EffectNotifications* notifications);

  // ---- configuration (main thread, while inactive) ----
  // 1 (mono) or 2 (stereo); false, and stereo, for anything else.
  bool setChannels(int channels);
  int getChannels() const { return channels; }
  // A rate that is not a positive finite number is ignored (false).
  bool setSampleRate(double rate);
  double getSampleRate() const;
  void setMaxBlock(int frames);
  // Resume / suspend the processing: filters and meter start afresh on activation.
  void activate();
  void deactivate();
  bool isActive() const { return active; }

  // ---- audio thread ----
  // A parameter's normalised value from the host; the block is split by the
  // edition where it changes. The panel follows.
  void setParameter(int index, float value);
  float getParameter(int index) const;
  // The values stored now take effect without a glide (first block after activation).
  void restartAtCurrentParameters() noexcept;
  // Both channel pointers of each side must be set (the same one twice for mono).
  void process(float** inputs, float** outputs, int frames, bool bypassed);
  void process(double** inputs, double** outputs, int frames, bool bypassed);
  // 1.0 = no gain reduction.
  double getMeterGain() const;

  // ---- program store (GUI/main thread; save also while processing) ----
  std::vector<uint8_t> saveProgramStore() const;
  // False, with the store untouched, for damaged or foreign bytes.
  bool loadProgramStore(const uint8_t* bytes, size_t size);
  // The factory bank, program 0 selected and applied (spare values 0).
  void loadFactoryBank();
  // The current values a saved store holds, without loading it; false as loadProgramStore.
  static bool peekProgramStore(const uint8_t* bytes, size_t size, float (&values)[kNumParameters]);
  // The current values loadFactoryBank gives.
  static void peekFactoryBank(float (&values)[kNumParameters]);
  int getProgramCount() const;
  int getCurrentProgram() const;
  void selectProgram(int index);
  // At most 24 characters plus the terminator go into name.
  void getProgramName(int index, char* name, size_t size) const;
  void renameCurrentProgram(const char* name);

  PanelHandle& panel() { return panelHandle; }

  // The effect itself (its program store and panel), for the tests and tools.
  VeziVaze& getEffect() { return *effectView; }

 private:
  class Effect;
  friend class PanelHandle;
  std::unique_ptr<Effect> effectObject;
  VeziVaze* effectView;  // the same object, as a VeziVaze
  PanelHandle panelHandle{*this};
  int channels = 2;
  bool active = false;
};

}  // namespace qv
