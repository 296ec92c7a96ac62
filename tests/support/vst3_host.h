// A small VST3 host for tests: loads a bundle's binary through its exported
// entry points, makes the one class through GetPluginFactory, and gives the
// host-side objects a plug-in needs (parameter queues, a memory stream, a
// component handler that records the edits it receives).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/vst3/vst3_interfaces.h"

namespace qvtest::vst3 {

using namespace qv::vst3;

// Host objects live on the stack or in the test; their counts only count.
template <typename Interface>
class HostObject : public Interface {
 public:
  tresult QV3_CALL queryInterface(const char8* iid, void** obj) override {
    *obj = (Interface::iid.matches(iid) || FUnknown::iid.matches(iid)) ? static_cast<Interface*>(this) : nullptr;
    if (!*obj) return kNoInterface;
    addRef();
    return kResultOk;
  }
  uint32 QV3_CALL addRef() override { return ++count; }
  uint32 QV3_CALL release() override { return --count; }
  std::atomic<uint32> count{1};
};

class MemoryStream : public HostObject<IBStream> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
  tresult QV3_CALL read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult QV3_CALL write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult QV3_CALL seek(int64 pos, int32 mode, int64* result) override;
  tresult QV3_CALL tell(int64* pos) override;
  std::vector<uint8_t> bytes;
  size_t position = 0;
};

struct Point {
  int32 offset;
  double value;
};

class ValueQueue : public HostObject<IParamValueQueue> {
 public:
  explicit ValueQueue(ParamID id = 0) : id(id) {}
  ParamID QV3_CALL getParameterId() override { return id; }
  int32 QV3_CALL getPointCount() override { return static_cast<int32>(points.size()); }
  tresult QV3_CALL getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  tresult QV3_CALL addPoint(int32 sampleOffset, ParamValue value, int32& index) override;
  ParamID id;
  std::vector<Point> points;
};

class ParameterChanges : public HostObject<IParameterChanges> {
 public:
  int32 QV3_CALL getParameterCount() override { return static_cast<int32>(queues.size()); }
  IParamValueQueue* QV3_CALL getParameterData(int32 index) override;
  IParamValueQueue* QV3_CALL addParameterData(const ParamID& id, int32& index) override;
  void add(ParamID id, int32 offset, double value);
  void clear() { queues.clear(); }
  std::deque<ValueQueue> queues;  // a deque never moves a queue the plug-in holds
};

struct Edit {
  char kind;  // 'b' begin, 'p' perform, 'e' end, 'r' restart
  ParamID id;
  double value;
};

class ComponentHandler : public HostObject<IComponentHandler> {
 public:
  tresult QV3_CALL beginEdit(ParamID id) override;
  tresult QV3_CALL performEdit(ParamID id, ParamValue valueNormalized) override;
  tresult QV3_CALL endEdit(ParamID id) override;
  tresult QV3_CALL restartComponent(int32 flags) override;
  std::vector<Edit> edits;
};

class HostApplication : public HostObject<IHostApplication> {
 public:
  tresult QV3_CALL getName(char16* name) override;
  tresult QV3_CALL createInstance(char8*, char8*, void** obj) override {
    *obj = nullptr;
    return kNotImplemented;
  }
};

// The loaded binary and its factory.
class Module {
 public:
  ~Module();
  // The binary inside a bundle; false if it cannot be loaded or lacks its entries.
  bool load(const std::string& binaryPath);
  IPluginFactory* factory() const { return factory_; }
  std::string error;

 private:
  void* handle_ = nullptr;
  IPluginFactory* factory_ = nullptr;
};

// One instance set up as a host does: initialized, stereo (or mono), set up for
// the rate and block size in the precision asked for, active and processing.
class Instance {
 public:
  Instance(Module& module, double rate, int32 maxBlock, bool doubles, bool mono = false);
  ~Instance();
  bool ok() const { return component && processor && controller; }

  // One block through process; `changes` are the host's queues for it.
  template <typename T>
  tresult process(T** inputs, T** outputs, int32 channels, int32 frames, ParameterChanges* changes);
  // A parameter flush: no audio, only the changes.
  tresult flush(ParameterChanges& changes);

  std::vector<uint8_t> saveState();
  tresult loadState(const std::vector<uint8_t>& bytes);          // component, then controller
  tresult loadControllerState(const std::vector<uint8_t>& bytes);  // setComponentState only

  IComponent* component = nullptr;
  IAudioProcessor* processor = nullptr;
  IEditController* controller = nullptr;
  HostApplication host;
  ComponentHandler handler;
  ParameterChanges outputChanges;
  bool doubles;
};

}  // namespace qvtest::vst3
