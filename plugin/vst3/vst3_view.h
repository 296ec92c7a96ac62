// The panel as the host's view: the effect core's panel handle, as a child of
// the host's window (HWND on Windows, an X11 window id on Linux). The host does
// not call an idle: on Linux the panel's events and redraws run from the host's
// run loop (a timer and the X connection's descriptor, through a small handler
// of their own, so that the run loop holds no reference to the view), on Windows
// from a timer of the host's UI thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/vst3/vst3_interfaces.h"

namespace qv::vst3ed {

class Vst3Effect;

class RunLoopHandler;

class Vst3View final : public vst3::IPlugView {
 public:
  explicit Vst3View(Vst3Effect& effect);

  vst3::tresult QV3_CALL queryInterface(const vst3::char8* iid, void** obj) override;
  vst3::uint32 QV3_CALL addRef() override;
  vst3::uint32 QV3_CALL release() override;

  // ---- IPlugView (UI thread) ----
  vst3::tresult QV3_CALL isPlatformTypeSupported(vst3::FIDString type) override;
  vst3::tresult QV3_CALL attached(void* parent, vst3::FIDString type) override;
  vst3::tresult QV3_CALL removed() override;
  vst3::tresult QV3_CALL onWheel(float) override { return vst3::kResultFalse; }
  vst3::tresult QV3_CALL onKeyDown(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
  vst3::tresult QV3_CALL onKeyUp(vst3::char16, vst3::int16, vst3::int16) override { return vst3::kResultFalse; }
  vst3::tresult QV3_CALL getSize(vst3::ViewRect* size) override;
  vst3::tresult QV3_CALL onSize(vst3::ViewRect* newSize) override;
  vst3::tresult QV3_CALL onFocus(vst3::TBool) override { return vst3::kResultOk; }
  vst3::tresult QV3_CALL setFrame(vst3::IPlugFrame* frame) override;
  vst3::tresult QV3_CALL canResize() override { return vst3::kResultFalse; }
  vst3::tresult QV3_CALL checkSizeConstraint(vst3::ViewRect* rect) override;

  // ---- the effect's side (UI thread) ----
  // The panel's idle: events, redraws, the meter. A panel that closed itself
  // (its parent window destroyed by the host) stops its idle here.
  void idle();
  // The panel asks for a new size.
  bool resizeTo(int width, int height);
  // The effect is going away: forget it.
  void effectGone();
  // The host's content scale factor, kept for the panel's scaling (the panel is
  // drawn at its one size until it can scale).
  void setContentScaleFactor(float factor) { contentScale = factor; }
  float getContentScaleFactor() const { return contentScale; }

 private:
  ~Vst3View();
  bool openPanel();
  void closePanel();
  void startIdle();
  void stopIdle();

  std::atomic<vst3::uint32> references{1};
  Vst3Effect* owner;
  vst3::IPlugFrame* frame = nullptr;
  void* parent = nullptr;
  bool open = false;
  float contentScale = 1.0f;
#if defined(_WIN32)
  uintptr_t timerId = 0;
#else
  vst3::IRunLoop* runLoop = nullptr;
  RunLoopHandler* runLoopHandler = nullptr;  // registered while the panel idles
  int eventDescriptor = -1;
#endif
};

}  // namespace qv::vst3ed
