// A minimal VST2 host for tests: loads a module through its exported entry,
// talks to the effect only through the AEffect record, and records every
// message the effect sends back through the host callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/vst/aeffect.h"

namespace qvtest {

struct HostMessage {
  VstInt32 opcode;
  VstInt32 index;
  VstIntPtr value;
  float opt;
};

class TestHost {
 public:
  TestHost();
  ~TestHost();

  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // Loads the module at path (dlopen / LoadLibrary) and finds VSTPluginMain and main.
  bool loadModule(const std::string& path);
  // Calls the entry (VSTPluginMain, or main when asked) with this host's callback.
  AEffect* instantiate(bool throughMain = false);
  // For an effect constructed in the test itself: pass callback() to its constructor
  // between beginDirect() and endDirect(record), and the messages land here as well.
  static audioMasterCallback callback();
  void beginDirect();
  void endDirect(AEffect* record);
  // effClose; the record is gone afterwards.
  void closeEffect();

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);
  std::string dispatchString(VstInt32 opcode, VstInt32 index = 0);

  AEffect* effect() const { return effect_; }
  void* entryAddress() const { return entry_; }
  void* mainAddress() const { return main_; }

  // Answers the host gives.
  VstIntPtr versionAnswer = 2400;
  // audioMasterSizeWindow (index width, value height): 1 made room, 0 refused.
  VstIntPtr sizeWindowAnswer = 0;
  // Pins reported as not connected through audioMasterPinConnected (index; value 0 in, 1 out).
  bool inputPin1Connected = true;
  bool outputPin1Connected = true;

  // Called when the effect asks about input pin 1: at resume, and at the start of
  // the first block after it and of every other block from there (a stereo effect
  // asks about one pin per block, the input and the output pin in turn).
  std::function<void()> onBlockStart;
  // How often the effect asked audioMasterPinConnected, about any pin.
  std::atomic<int> pinQueries{0};

  std::vector<HostMessage> messages;
  std::vector<HostMessage> messagesWith(VstInt32 opcode) const;
  void clearMessages() { messages.clear(); }

  // Internal: the C callback forwards here.
  VstIntPtr onHostCall(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

 private:
  void* module_ = nullptr;
  void* entry_ = nullptr;
  void* main_ = nullptr;
  AEffect* effect_ = nullptr;
};

}  // namespace qvtest
