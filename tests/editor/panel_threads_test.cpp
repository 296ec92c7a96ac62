// The panel against a host that uses its threads the way real hosts do: the GUI
// thread opens, idles and closes the panel back to back while the audio thread
// automates every parameter each block and another thread changes and renames
// programs. Nothing may crash, and with the thread sanitizer nothing may race.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "editor/ad_editor.h"
#include "platform/gui/text_edit.h"
#include "platform/gui/switches.h"
#include "controls/anim_knob3.h"
#include "plugin/panel_factory.h"
#include "plugin/vezi_vaze.h"

namespace {

// A host callback that may be called from any thread: it keeps nothing.
VstIntPtr VSTCALLBACK threadSafeHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  switch (opcode) {
    case audioMasterVersion: return 2400;
    case audioMasterGetSampleRate: return 44100;
    default: return 0;  // pins connected, nothing else answered
  }
}

constexpr int kCycles = 2000;
constexpr int kFrames = 64;
constexpr int kAutomatedPerBlock = 64;

TEST(PanelThreads, OpenIdleCloseAgainstAutomationProgramChangesAndRenames) {
  auto* effect = new VeziVaze(threadSafeHost, createEditor);
  AEffect* record = effect->getAeffect();
  record->dispatcher(record, effSetSampleRate, 0, 0, nullptr, 44100.0f);
  record->dispatcher(record, effSetBlockSize, 0, kFrames, nullptr, 0.0f);
  record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0f);

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::thread audio([&] {
    std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
    float* inputs[] = {inL.data(), inR.data()};
    float* outputs[] = {outL.data(), outR.data()};
    unsigned step = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      for (int i = 0; i < kAutomatedPerBlock; ++i, ++step) {
        const int index = int(step % CPresetSystemEffect::kNumParams);
        record->setParameter(record, index, float((step * 37u) % 101u) / 100.0f);
      }
      for (int i = 0; i < kFrames; ++i) inL[i] = inR[i] = (i & 8) ? 0.5f : -0.5f;
      record->processReplacing(record, inputs, outputs, kFrames);
      const long n = blocks.fetch_add(1, std::memory_order_relaxed);
      // Now and then the host stops and restarts the engine (the needle is reset).
      if (n % 97 == 96) {
        record->dispatcher(record, effMainsChanged, 0, 0, nullptr, 0.0f);
        record->dispatcher(record, effMainsChanged, 0, 1, nullptr, 0.0f);
      }
    }
  });
  std::thread programs([&] {
    unsigned k = 0;
    while (!stop.load(std::memory_order_relaxed)) {
      char name[32];
      std::snprintf(name, sizeof name, "Renamed %u by the host thread", k);
      record->dispatcher(record, effSetProgramName, 0, 0, name, 0.0f);
      record->dispatcher(record, effSetProgram, 0, 0, nullptr, 0.0f);
      ++k;
      // Far more often than any host, yet leaving a two-core machine's second core
      // mostly to the audio thread.
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });

  int parent = 0;  // the headless back end only wants a non-null parent
  int opened = 0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    opened += record->dispatcher(record, effEditOpen, 0, 0, &parent, 0.0f) != 0;
    record->dispatcher(record, effEditIdle, 0, 0, nullptr, 0.0f);
    record->dispatcher(record, effEditClose, 0, 0, nullptr, 0.0f);
  }
  stop.store(true, std::memory_order_relaxed);
  audio.join();
  programs.join();
  EXPECT_EQ(opened, kCycles);
  EXPECT_GT(blocks.load(), 0);

  // Quiet again: one idle after the last host changes shows them all.
  ASSERT_NE(record->dispatcher(record, effEditOpen, 0, 0, &parent, 0.0f), 0);
  record->setParameter(record, 5, 0.25f);
  record->setParameter(record, 0, 0.0f);
  char last[] = "Last name";
  record->dispatcher(record, effSetProgramName, 0, 0, last, 0.0f);
  record->dispatcher(record, effEditIdle, 0, 0, nullptr, 0.0f);
  auto* editor = dynamic_cast<ADEditor*>(effect->getEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_FLOAT_EQ(editor->getCompressionKnob()->getValue(), 0.25f);
  EXPECT_FLOAT_EQ(editor->getProcessSwitch()->getValue(), 1.0f);
  char shown[CTextEdit::kMaxTextLength + 1] = {};
  editor->getNameField()->getText(shown);
  EXPECT_STREQ(shown, "Last name");
  record->dispatcher(record, effEditClose, 0, 0, nullptr, 0.0f);
  record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace
