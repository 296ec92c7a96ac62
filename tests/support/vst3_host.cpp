/*
 * Plays the host's side of VST3 for a plug-in loaded at run time. Module opens the binary and
 * holds its factory; Instance creates the first class from it, wires up the handler, and brings it
 * to the processing state. Audio and parameter changes then pass through process or flush, and
 * state travels through MemoryStream. An Instance has to be destroyed before its Module, whose
 * destructor unloads the code the plug-in runs on.
 */
#include "tests/support/vst3_host.h"

#include <algorithm>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace qvtest::vst3 {

namespace {
// A function exported by the module, or null.
template <typename F>
F exported(void* module, const char* name) {
#if defined(_WIN32)
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name)));
#else
  return reinterpret_cast<F>(dlsym(module, name));
#endif
}
}  // namespace

tresult QV3_CALL MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  // seek may leave position past the end; the inner min then makes the remainder 0 instead of
  // letting the subtraction wrap. With 10 bytes and position 8, a request for 4 yields 2, still
  // with kResultOk, so callers must look at the count.
  const size_t n = numBytes > 0 ? std::min(size_t(numBytes), bytes.size() - std::min(position, bytes.size())) : 0;
  if (n) std::memcpy(buffer, bytes.data() + position, n);
  position += n;
  if (numBytesRead) *numBytesRead = static_cast<int32>(n);
  return kResultOk;
}

tresult QV3_CALL MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytes < 0) return kInvalidArgument;
  // Grows only when the write ends past the current end, so earlier bytes are overwritten in
  // place. A gap left by seeking beyond the end is filled with zeros.
  if (bytes.size() < position + size_t(numBytes)) bytes.resize(position + size_t(numBytes));
  std::memcpy(bytes.data() + position, buffer, size_t(numBytes));
  position += size_t(numBytes);
  if (numBytesWritten) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult QV3_CALL MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  // Modes other than set and current count from the end.
  const int64 base = mode == kSeekSet ? 0 : mode == kSeekCur ? int64(position) : int64(bytes.size());
  if (base + pos < 0) return kInvalidArgument;
  position = size_t(base + pos);
  if (result) *result = int64(position);
  return kResultOk;
}

tresult QV3_CALL MemoryStream::tell(int64* pos) {
  if (pos) *pos = int64(position);
  return kResultOk;
}

tresult QV3_CALL ValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kInvalidArgument;
  sampleOffset = points[size_t(index)].offset;
  value = points[size_t(index)].value;
  return kResultOk;
}

tresult QV3_CALL ValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  // Points keep the order of the calls and are not sorted by offset, so tests must add them in the
  // order the plug-in should see.
  points.push_back({sampleOffset, value});
  index = getPointCount() - 1;
  return kResultOk;
}

IParamValueQueue* QV3_CALL ParameterChanges::getParameterData(int32 index) {
  return index >= 0 && index < getParameterCount() ? &queues[size_t(index)] : nullptr;
}

IParamValueQueue* QV3_CALL ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  // Keeps one queue per parameter: a second call with the same id returns the existing queue and
  // its index. Returned pointers hold until clear.
  for (size_t i = 0; i < queues.size(); ++i)
    if (queues[i].id == id) return index = int32(i), &queues[i];
  queues.emplace_back(id);
  index = getParameterCount() - 1;
  return &queues.back();
}

void ParameterChanges::add(ParamID id, int32 offset, double value) {
  int32 index = 0;
  int32 point = 0;
  if (IParamValueQueue* q = addParameterData(id, index)) q->addPoint(offset, value, point);
}

tresult QV3_CALL ComponentHandler::beginEdit(ParamID id) { return edits.push_back({'b', id, 0.0}), kResultOk; }
tresult QV3_CALL ComponentHandler::performEdit(ParamID id, ParamValue v) {
  return edits.push_back({'p', id, v}), kResultOk;
}
tresult QV3_CALL ComponentHandler::endEdit(ParamID id) { return edits.push_back({'e', id, 0.0}), kResultOk; }
tresult QV3_CALL ComponentHandler::restartComponent(int32 flags) {
  // The flags travel in the value field, with 0 as a placeholder id.
  return edits.push_back({'r', 0, double(flags)}), kResultOk;
}

tresult QV3_CALL HostApplication::getName(char16* name) {
  const char* own = "qv test host";
  size_t i = 0;
  // Writes 12 characters and a terminator, so the caller's buffer needs room for 13.
  for (; own[i]; ++i) name[i] = char16(own[i]);
  name[i] = 0;
  return kResultOk;
}

// ---- module ------------------------------------------------------------------

Module::~Module() {
  // The factory's code lives in the binary, so it is released before the exit function runs and
  // the library is unloaded.
  if (factory_) factory_->release();
#if defined(_WIN32)
  if (handle_) {
    using Exit = bool (*)();
    if (auto exitDll = exported<Exit>(handle_, "ExitDll")) exitDll();
    FreeLibrary(static_cast<HMODULE>(handle_));
  }
#else
  if (handle_) {
    using Exit = bool (*)();
    if (auto exit = exported<Exit>(handle_, "ModuleExit")) exit();
    dlclose(handle_);
  }
#endif
}

bool Module::load(const std::string& path) {
  using GetFactory = IPluginFactory*(QV3_CALL*)();
  GetFactory getFactory = nullptr;
#if defined(_WIN32)
  HMODULE m = LoadLibraryA(path.c_str());
  // Stored before the checks so that the destructor unloads the library even when a later step
  // fails.
  handle_ = m;
  if (!m) return error = "LoadLibrary failed", false;
  using Init = bool (*)();
  auto init = exported<Init>(handle_, "InitDll");
  // InitDll is optional here, whereas the other branch insists on both ModuleEntry and ModuleExit.
  if (init && !init()) return error = "InitDll answered false", false;
  getFactory = exported<GetFactory>(handle_, "GetPluginFactory");
#else
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return error = dlerror(), false;
  using Entry = bool (*)(void*);
  auto entry = exported<Entry>(handle_, "ModuleEntry");
  if (!entry || !dlsym(handle_, "ModuleExit")) return error = "ModuleEntry/ModuleExit missing", false;
  if (!entry(handle_)) return error = "ModuleEntry answered false", false;
  getFactory = exported<GetFactory>(handle_, "GetPluginFactory");
#endif
  if (!getFactory) return error = "GetPluginFactory missing", false;
  factory_ = getFactory();
  return factory_ ? true : (error = "no factory", false);
}

// ---- instance ----------------------------------------------------------------

Instance::Instance(Module& module, double rate, int32 maxBlock, bool doubles, bool mono) : doubles(doubles) {
  PClassInfo info{};
  // Each early return leaves at least one of the three interface pointers null, which is how ok()
  // reports a failed setup.
  if (!module.factory() || module.factory()->getClassInfo(0, &info) != kResultOk) return;
  void* obj = nullptr;
  if (module.factory()->createInstance(info.cid, IComponent::iid.bytes, &obj) != kResultOk) return;
  component = static_cast<IComponent*>(obj);
  if (component->initialize(&host) != kResultOk) return;
  processor = queryAs<IAudioProcessor>(component);
  controller = queryAs<IEditController>(component);
  if (!processor || !controller) return;
  controller->setComponentHandler(&handler);
  SpeakerArrangement arrangement = mono ? kSpeakerMono : kSpeakerStereo;
  // Bus arrangement and setup come while the component is inactive; activation follows, then
  // processing. The destructor undoes the last two in reverse.
  processor->setBusArrangements(&arrangement, 1, &arrangement, 1);
  ProcessSetup setup{kRealtime, doubles ? kSample64 : kSample32, maxBlock, rate};
  processor->setupProcessing(setup);
  component->setActive(1);
  processor->setProcessing(1);
}

Instance::~Instance() {
  if (processor) {
    processor->setProcessing(0);
    component->setActive(0);
    processor->release();
  }
  if (controller) {
    // The handler is a member of this object, so the controller must drop its pointer before the
    // member is destroyed.
    controller->setComponentHandler(nullptr);
    controller->release();
  }
  if (component) {
    component->terminate();
    component->release();
  }
}

template <typename T>
tresult Instance::process(T** inputs, T** outputs, int32 channels, int32 frames, ParameterChanges* changes) {
  AudioBusBuffers in{}, out{};
  in.numChannels = out.numChannels = channels;
  // The precision comes from T, not from the constructor's choice, so T must match what
  // setupProcessing was told.
  if constexpr (sizeof(T) == sizeof(float)) {
    in.channelBuffers32 = reinterpret_cast<float**>(inputs);
    out.channelBuffers32 = reinterpret_cast<float**>(outputs);
  } else {
    in.channelBuffers64 = reinterpret_cast<double**>(inputs);
    out.channelBuffers64 = reinterpret_cast<double**>(outputs);
  }
  ProcessData data{};
  data.processMode = kRealtime;
  data.symbolicSampleSize = sizeof(T) == sizeof(float) ? kSample32 : kSample64;
  data.numSamples = frames;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = changes;
  // Afterwards this holds just the latest block's output changes; copy what is needed before the
  // next call.
  outputChanges.clear();
  data.outputParameterChanges = &outputChanges;
  return processor->process(data);
}
template tresult Instance::process<float>(float**, float**, int32, int32, ParameterChanges*);
template tresult Instance::process<double>(double**, double**, int32, int32, ParameterChanges*);

tresult Instance::flush(ParameterChanges& changes) {
  // Zero initialisation leaves no samples and no buses. outputChanges is not attached and keeps
  // the previous block's contents.
  ProcessData data{};
  data.symbolicSampleSize = doubles ? kSample64 : kSample32;
  data.inputParameterChanges = &changes;
  return processor->process(data);
}

std::vector<uint8_t> Instance::saveState() {
  MemoryStream stream;
  component->getState(&stream);
  return stream.bytes;
}

tresult Instance::loadState(const std::vector<uint8_t>& bytes) {
  MemoryStream stream(bytes);
  const tresult result = component->setState(&stream);
  // The component's reading moved the position, so the stream is rewound for the controller to see
  // the same bytes. Only the component's result is returned.
  stream.position = 0;
  controller->setComponentState(&stream);
  return result;
}

tresult Instance::loadControllerState(const std::vector<uint8_t>& bytes) {
  MemoryStream stream(bytes);
  return controller->setComponentState(&stream);
}

}  // namespace qvtest::vst3
