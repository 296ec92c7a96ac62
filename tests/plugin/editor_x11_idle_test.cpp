// The built module's panel on a real X display (Xvfb, started by with-xvfb.sh),
// watched from the server's side: the RECORD extension reports every request any
// client sends. An idle with nothing changed must send none (no pointer queries,
// no redraws); a moving meter must redraw its own rectangle and nothing else.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "resources/panel_layout.h"
#include "tests/support/x11_vst_host.h"

namespace {

using qvtest::TestHost;

struct PutImage {
  int x, y, width, height;
};

// Every request of every other client while recording is on.
class RequestRecorder {
 public:
  bool start() {
    control = XOpenDisplay(nullptr);
    data = XOpenDisplay(nullptr);
    if (!control || !data) return false;
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control, &major, &minor)) return false;
    XRecordRange* range = XRecordAllocRange();
    if (!range) return false;
    range->core_requests.first = 1;
    range->core_requests.last = 127;
    range->ext_requests.ext_major.first = 128;
    range->ext_requests.ext_major.last = 255;
    range->ext_requests.ext_minor.first = 0;
    range->ext_requests.ext_minor.last = 0xffff;
    XRecordClientSpec clients = XRecordAllClients;
    context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    XSync(control, False);
    if (!context) return false;
    return XRecordEnableContextAsync(data, context, &RequestRecorder::intercept, reinterpret_cast<XPointer>(this));
  }
  ~RequestRecorder() {
    if (context) {
      XRecordDisableContext(control, context);
      XSync(control, False);
      XRecordProcessReplies(data);
      XRecordFreeContext(control, context);
    }
    if (data) XCloseDisplay(data);
    if (control) XCloseDisplay(control);
  }

  // Takes in what the server has reported by now: after a pause long enough for
  // every client's requests sent before it to have been processed. (Our own
  // control connection stays quiet meanwhile: its requests would count too.)
  void settle() {
    for (int i = 0; i < 10; ++i) {
      usleep(10000);
      XRecordProcessReplies(data);
    }
  }
  void clear() {
    settle();
    requests = 0;
    opcodes.clear();
    images.clear();
  }

  int requests = 0;
  std::string opcodes;  // of every request seen, for the failure message
  std::vector<PutImage> images;

 private:
  static uint16_t u16(const unsigned char* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);  // the client's byte order: the same machine's
    return v;
  }
  static void intercept(XPointer closure, XRecordInterceptData* record) {
    auto* self = reinterpret_cast<RequestRecorder*>(closure);
    if (record->category == XRecordFromClient && record->data_len > 0) {
      ++self->requests;
      const unsigned char* r = record->data;
      self->opcodes += " " + std::to_string(int(r[0]));
      if (r[0] == X_PutImage && record->data_len * 4 >= 24)
        self->images.push_back({int(int16_t(u16(r + 16))), int(int16_t(u16(r + 18))), u16(r + 12), u16(r + 14)});
    }
    XRecordFreeData(record);
  }

  Display* control = nullptr;
  Display* data = nullptr;
  XRecordContext context = 0;
};

// A host with its own connection and a window for the panel, the module loaded
// and resumed so that audio can move the meter.
struct X11Host : qvtest::X11VstHost {
  bool start(std::string& why) {
    if (!X11VstHost::start(QV_PLUGIN_PATH, why)) return false;
    plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    plugin.dispatch(effSetBlockSize, 0, 512);
    plugin.dispatch(effMainsChanged, 0, 1);
    return true;
  }
  // Loud blocks through the effect: the compressor works, the needle moves.
  void play(int blocks) {
    std::vector<float> left(512), right(512), outLeft(512), outRight(512);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    for (int b = 0; b < blocks; ++b) {
      for (int i = 0; i < 512; ++i) left[i] = right[i] = 0.9f * std::sin(float(phase++) * 0.05f);
      plugin.effect()->processReplacing(plugin.effect(), inputs, outputs, 512);
    }
  }
  long phase = 0;
};

TEST(PanelIdleOnX11, NothingChangedSendsTheServerNothingAndTheMeterRedrawsOnlyItself) {
  X11Host host;
  std::string why;
  ASSERT_TRUE(host.start(why)) << why;
  RequestRecorder recorder;
  ASSERT_TRUE(recorder.start()) << "the X server has no RECORD extension";
  ASSERT_EQ(host.plugin.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(host.parent))), 1);
  host.idle(20);  // the first drawing, the exposure, the needle settling at rest
  recorder.clear();

  host.idle(40);
  recorder.settle();
  EXPECT_EQ(recorder.requests, 0) << "idles with nothing changed sent the server requests, opcodes"
                                  << recorder.opcodes;

  // The instrument sees the panel's requests: audio moves the needle, the next
  // idles redraw the meter's rectangle, and only that.
  using namespace qv::layout;
  const int right = kMeterFaceSpot.left + qv::resources::findBitmapEntry(qv::resources::kMeterFace)->width;
  const int bottom = kMeterFaceSpot.top + qv::resources::findBitmapEntry(qv::resources::kMeterFace)->height;
  for (int turn = 0; turn < 10; ++turn) {
    host.play(8);
    host.idle(1);
  }
  recorder.settle();
  EXPECT_GT(recorder.requests, 0);
  ASSERT_FALSE(recorder.images.empty()) << "the needle moved without a redraw";
  for (const PutImage& image : recorder.images) {
    EXPECT_GE(image.x, kMeterFaceSpot.left);
    EXPECT_GE(image.y, kMeterFaceSpot.top);
    EXPECT_LE(image.x + image.width, right);
    EXPECT_LE(image.y + image.height, bottom);
  }
  host.plugin.dispatch(effEditClose);
}

}  // namespace
