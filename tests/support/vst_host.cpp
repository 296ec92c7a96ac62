/*
 * Hosts a VST2 effect and routes its callbacks to the right TestHost. The C callback carries no
 * host pointer, so a mutex-guarded map finds the host by effect record, and constructingHost
 * stands in until the record is known. Destruction closes the effect before unloading its module.
 */
#include "tests/support/vst_host.h"

#include <map>
#include <mutex>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace qvtest {

namespace {
using EntryProc = AEffect*(VSTCALLBACK*)(audioMasterCallback);

std::mutex registryMutex;
std::map<AEffect*, TestHost*> hostsByEffect;
TestHost* constructingHost = nullptr;  // the host whose entry call is running

VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
  TestHost* host = nullptr;
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    auto it = hostsByEffect.find(effect);
    // During construction the effect is not in the map yet, so its calls fall back to the
    // constructing host; with neither, the answer is 0.
    host = it != hostsByEffect.end() ? it->second : constructingHost;
  }
  // Called after the lock is gone, so the handler can lead to another callback without deadlock.
  return host ? host->onHostCall(effect, opcode, index, value, ptr, opt) : 0;
}
}  // namespace

TestHost::TestHost() = default;

TestHost::~TestHost() {
  closeEffect();
#if defined(_WIN32)
  if (module_) FreeLibrary(static_cast<HMODULE>(module_));
#else
  if (module_) dlclose(module_);
#endif
}

bool TestHost::loadModule(const std::string& path) {
#if defined(_WIN32)
  HMODULE m = LoadLibraryA(path.c_str());
  module_ = m;
  if (!m) return false;
  entry_ = reinterpret_cast<void*>(GetProcAddress(m, "VSTPluginMain"));
  main_ = reinterpret_cast<void*>(GetProcAddress(m, "main"));
#else
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module_) return false;
  entry_ = dlsym(module_, "VSTPluginMain");
  main_ = dlsym(module_, "main");
#endif
  // A missing main does not fail the load; instantiate(true) then returns null.
  return entry_ != nullptr;
}

AEffect* TestHost::instantiate(bool throughMain) {
  void* address = throughMain ? main_ : entry_;
  if (!address) return nullptr;
  EntryProc proc = reinterpret_cast<EntryProc>(address);
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    // The lock covers only this assignment: the entry call below calls back into hostCallback,
    // which takes the same mutex. There is one such slot, so constructions must not overlap.
    constructingHost = this;
  }
  effect_ = proc(hostCallback);
  std::lock_guard<std::mutex> lock(registryMutex);
  constructingHost = nullptr;
  if (effect_) hostsByEffect[effect_] = this;
  return effect_;
}

audioMasterCallback TestHost::callback() { return hostCallback; }

void TestHost::beginDirect() {
  std::lock_guard<std::mutex> lock(registryMutex);
  constructingHost = this;
}

void TestHost::endDirect(AEffect* record) {
  std::lock_guard<std::mutex> lock(registryMutex);
  constructingHost = nullptr;
  effect_ = record;
  if (record) hostsByEffect[record] = this;
}

void TestHost::closeEffect() {
  if (!effect_) return;
  // Sent while the effect is still registered, so messages during closing reach this host.
  // Afterwards the pointer serves only as a map key.
  effect_->dispatcher(effect_, effClose, 0, 0, nullptr, 0.0f);
  std::lock_guard<std::mutex> lock(registryMutex);
  hostsByEffect.erase(effect_);
  effect_ = nullptr;
}

VstIntPtr TestHost::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return effect_ ? effect_->dispatcher(effect_, opcode, index, value, ptr, opt) : 0;
}

std::string TestHost::dispatchString(VstInt32 opcode, VstInt32 index) {
  // Zeroed, so a missing effect or an unanswered opcode gives an empty string.
  char buffer[256] = {};
  dispatch(opcode, index, 0, buffer);
  return buffer;
}

std::vector<HostMessage> TestHost::messagesWith(VstInt32 opcode) const {
  std::vector<HostMessage> out;
  for (const HostMessage& m : messages)
    if (m.opcode == opcode) out.push_back(m);
  return out;
}

VstIntPtr TestHost::onHostCall(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float opt) {
  // Pin queries come from resume and the audio path; they are answered and counted, not recorded.
  if (opcode == audioMasterPinConnected) {
    pinQueries.fetch_add(1, std::memory_order_relaxed);
    if (value == 0 && onBlockStart) onBlockStart();
    // Only pin 1 can be reported as disconnected, and 0 means connected: index 1 with value 0 and
    // inputPin1Connected false answers 1.
    const bool connected = (index != 1) || (value == 0 ? inputPin1Connected : outputPin1Connected);
    return connected ? 0 : 1;
  }
  messages.push_back({opcode, index, value, opt});
  switch (opcode) {
    case audioMasterVersion:
      return versionAnswer;
    case audioMasterSizeWindow:
      return sizeWindowAnswer;
    default:
      return 0;
  }
}

}  // namespace qvtest
