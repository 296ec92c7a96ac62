/*
 * Presents one effect to a VST3 host as component, processor and controller in a single
 * reference-counted object. Host automation arrives in process, which splits the block at each
 * change and renders the pieces between; panel edits arrive as gesture notifications and go out
 * through the component handler. The controller keeps its own copy of the normalised values, with
 * an unsent mark on each one the processor has not taken yet. getState folds the marked values
 * into the effect before saving, and loading a state refreshes the copies and clears the marks.
 */
#include "plugin/vst3/vst3_effect.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/clamp01.h"
#include "engine/parameters.h"
#include "plugin/vst3/vst3_state.h"
#include "plugin/vst3/vst3_strings.h"
#include "plugin/vst3/vst3_view.h"

namespace qv::vst3ed {

using namespace qv::vst3;

namespace {

// The whole stream from where it stands, at most kMaxStateBytes + 1 bytes (more is refused).
void readAll(IBStream* stream, std::vector<uint8_t>& bytes) {
  // Cleared before the null check, so a null stream yields no bytes instead of the caller's old
  // ones.
  bytes.clear();
  if (!stream) return;
  uint8_t chunk[4096];
  // The size is tested before each read, so an oversized stream stops just past the limit, and the
  // length of the result still shows that it was too long.
  while (bytes.size() <= kMaxStateBytes) {
    int32 got = 0;
    // A short read is not taken as the end: reading goes on until a call fails or brings nothing.
    if (stream->read(chunk, sizeof chunk, &got) != kResultOk || got <= 0) break;
    // Keeps the insert inside chunk if the stream reports more bytes than it was asked for.
    if (got > static_cast<int32>(sizeof chunk)) got = sizeof chunk;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

// Takes the bytes by value: the stream's write wants them writable.
bool writeAll(IBStream* stream, std::vector<uint8_t> bytes) {
  if (!stream) return false;
  int32 written = 0;
  // A partial write counts as a failure, since a truncated state could not be relied on when
  // loaded again.
  return stream->write(bytes.data(), static_cast<int32>(bytes.size()), &written) == kResultOk &&
         written == static_cast<int32>(bytes.size());
}


// The result indexes values, unsent, gestures and kPublished alike; it is negative for an id that
// is not published, so callers test it first.
int publishedIndexOf(ParamID id) { return qv::hostParameterIndexOf(id); }

}  // namespace

// ---- the one object ----------------------------------------------------------

Vst3Effect::Vst3Effect(const PanelFactory* panel) : effect(panel) {
  effect.setNotifications(this);
  // Fills the controller's copies from the new effect, so a host that asks for values before
  // loading any state gets the real ones.
  controller.resetValuesFrom(effect, false);
}

Vst3Effect::~Vst3Effect() {
  // The open view is told first, while the effect and controller still exist; then the host's
  // references go, and the notifications are cut before the members are destroyed.
  if (openView) openView->effectGone();
  controller.dropHost();
  if (hostContext) hostContext->release();
  effect.setNotifications(nullptr);
}

tresult QV3_CALL Vst3Effect::queryInterface(const char8* iid, void** obj) {
  if (!obj) return kInvalidArgument;
  // Each cast happens before the pointer becomes void*, because every interface base can sit at a
  // different address within the object. FUnknown is answered through IComponent, so repeated
  // queries give the same identity.
  void* found = nullptr;
  if (FUnknown::iid.matches(iid) || IPluginBase::iid.matches(iid) || IComponent::iid.matches(iid))
    found = static_cast<IComponent*>(this);
  else if (IAudioProcessor::iid.matches(iid))
    found = static_cast<IAudioProcessor*>(this);
  else if (IProcessContextRequirements::iid.matches(iid))
    found = static_cast<IProcessContextRequirements*>(this);
  else if (IEditController::iid.matches(iid))
    found = static_cast<IEditController*>(&controller);
  *obj = found;
  if (!found) return kNoInterface;
  // The reference handed out is counted on this object even for the controller part, which
  // forwards its own addRef and release here.
  addRef();
  return kResultOk;
}

uint32 QV3_CALL Vst3Effect::addRef() { return references.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32 QV3_CALL Vst3Effect::release() {
  // Acquire-release ordering makes what other threads did before dropping their references visible
  // to the one that deletes. The count is returned from the local, as the object may be gone by
  // then.
  const uint32 left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

tresult QV3_CALL Vst3Effect::initialize(FUnknown* context) {
  // The host initializes the component and, being the same object, perhaps the
  // controller part as well: the first call takes the context, the last terminate
  // lets it go.
  if (initializeCount++ == 0 && context) {
    hostContext = context;
    hostContext->addRef();
  }
  return kResultOk;
}

tresult QV3_CALL Vst3Effect::terminate() {
  // A terminate without a matching initialize is ignored, so the count cannot go below zero. With
  // two initialize calls the count runs 1, 2, 1, 0 and only the second terminate releases.
  if (initializeCount == 0) return kResultOk;
  if (--initializeCount == 0) {
    controller.dropHost();
    if (hostContext) hostContext->release();
    // Nulled so that the destructor does not release the context a second time.
    hostContext = nullptr;
  }
  return kResultOk;
}

tresult QV3_CALL Vst3Effect::getControllerClassId(char8* classId) {
  // No separate controller class: the component answers for IEditController.
  if (classId) std::memset(classId, 0, 16);
  return kNotImplemented;
}

tresult QV3_CALL Vst3Effect::setIoMode(IoMode) { return kResultOk; }

int32 QV3_CALL Vst3Effect::getBusCount(MediaType type, BusDirection dir) {
  // One audio bus in each direction; other media types, such as events, have none.
  return (type == kAudio && (dir == kInput || dir == vst3::kOutput)) ? 1 : 0;
}

tresult QV3_CALL Vst3Effect::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
  if (type != kAudio || index != 0 || (dir != kInput && dir != vst3::kOutput)) return kInvalidArgument;
  bus.mediaType = kAudio;
  bus.direction = dir;
  // Follows the last setBusArrangements call, so a host should ask again after changing the
  // arrangement.
  bus.channelCount = mono ? 1 : 2;
  const char* name = dir == kInput ? (mono ? "Mono In" : "Stereo In") : (mono ? "Mono Out" : "Stereo Out");
  toUtf16(name, bus.name, 128);
  bus.busType = kMain;
  bus.flags = kDefaultActive;
  return kResultOk;
}

tresult QV3_CALL Vst3Effect::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult QV3_CALL Vst3Effect::activateBus(MediaType type, BusDirection dir, int32 index, TBool) {
  return (type == kAudio && index == 0 && (dir == kInput || dir == vst3::kOutput)) ? kResultOk : kInvalidArgument;
}

tresult QV3_CALL Vst3Effect::setActive(TBool state) {
  const bool on = state != 0;
  // A repeated call with the same state does nothing, so activate and deactivate strictly
  // alternate.
  if (on == active) return kResultOk;
  active = on;
  if (on)
    effect.activate();
  else
    effect.deactivate();
  return kResultOk;
}

tresult QV3_CALL Vst3Effect::setState(IBStream* stream) {
  if (!stream) return kInvalidArgument;
  std::vector<uint8_t> bytes;
  readAll(stream, bytes);
  bool restoredBypass = false;
  const bool ok = decodeState(bytes, effect, restoredBypass);
  // Unreadable bytes end in the factory state, and the host hears kResultFalse. Either way the
  // bypass flag and the controller's copies are set afterwards, so they match what the effect now
  // holds.
  if (!ok) loadFactoryState(effect, restoredBypass);
  bypass.store(restoredBypass, std::memory_order_relaxed);
  // This also clears the unsent marks; otherwise an edit from before the load would overwrite the
  // restored value at the next getState.
  controller.resetValuesFrom(effect, restoredBypass);
  // An open panel follows in the window it has: the live values reach it as
  // parameter changes and its program menu hears of the names from the store
  // (Ardour embeds the panel's window in a GtkSocket that goes with it if the
  // window is replaced).
  return ok ? kResultOk : kResultFalse;
}

tresult QV3_CALL Vst3Effect::getState(IBStream* stream) {
  if (!stream) return kInvalidArgument;
  // The edition is one object: a value set through the controller that the host
  // has not yet brought to the processor is the latest, and the state carries it.
  controller.takeUnsentValues([this](const PublishedParameter& p, double v) {
    // For a panel parameter the published id is also the effect's own index. The gain reduction
    // has neither role, so it is never written back.
    if (p.role == Role::Bypass)
      bypass.store(v >= 0.5, std::memory_order_relaxed);
    else if (p.role == Role::Panel)
      effect.setParameter(static_cast<int>(p.id), static_cast<float>(v));
  });
  // Encoded only after the unsent values are in; isBypassed then reads the flag the callback may
  // just have changed.
  return writeAll(stream, encodeState(effect, isBypassed())) ? kResultOk : kResultFalse;
}

tresult QV3_CALL Vst3Effect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                SpeakerArrangement* outputs, int32 numOuts) {
  // Channels may change only while inactive, so the host has to call setActive with 0 first.
  if (active) return kResultFalse;
  bool accepted = false;
  // Only mono to mono and stereo to stereo pass. Mono in with stereo out fails the equality test,
  // sets the effect to two channels and answers kResultFalse.
  if (numIns == 1 && numOuts == 1 && inputs && outputs && inputs[0] == outputs[0] &&
      (inputs[0] == kSpeakerStereo || inputs[0] == kSpeakerMono))
    accepted = effect.setChannels(inputs[0] == kSpeakerMono ? 1 : 2);
  else
    effect.setChannels(2);
  // Read back from the effect, so the bus descriptions report the channel count it really has.
  mono = accepted && effect.getChannels() == 1;
  return accepted ? kResultTrue : kResultFalse;
}

tresult QV3_CALL Vst3Effect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
  if (index != 0 || (dir != kInput && dir != vst3::kOutput)) return kInvalidArgument;
  arr = mono ? kSpeakerMono : kSpeakerStereo;
  return kResultOk;
}

tresult QV3_CALL Vst3Effect::canProcessSampleSize(int32 size) {
  return (size == kSample32 || size == kSample64) ? kResultTrue : kResultFalse;
}

tresult QV3_CALL Vst3Effect::setupProcessing(ProcessSetup& setup) {
  if (active) return kResultFalse;
  // The negated test also turns away NaN, and a refused rate leaves both the old rate and the old
  // block size in place.
  if (!(std::isfinite(setup.sampleRate) && setup.sampleRate > 0.0)) return kInvalidArgument;
  effect.setSampleRate(setup.sampleRate);
  effect.setMaxBlock(setup.maxSamplesPerBlock);
  return kResultOk;
}

tresult QV3_CALL Vst3Effect::setProcessing(TBool) { return kResultOk; }

// ---- processing (audio thread) -----------------------------------------------

void Vst3Effect::applyPoint(ParamID id, ParamValue value) {
  const double v = clamp01(value);
  // The processor now has a value for this parameter, so the controller's unsent one must not
  // replace it at the next getState.
  controller.processorTook(id);
  if (id == kBypassId) {
    bypass.store(v >= 0.5, std::memory_order_relaxed);
    return;
  }
  // Unknown ids and the read-only gain reduction are dropped here: only panel parameters reach the
  // effect.
  const PublishedParameter* p = findPublished(id);
  if (p && p->role == Role::Panel) effect.setParameter(static_cast<int>(id), static_cast<float>(v));
}

template <typename Sample>
Sample* Vst3Effect::scratchFor(int channel) {
  // The choice is made at compile time, so each instantiation returns a pointer of its own sample
  // type without a cast.
  if constexpr (sizeof(Sample) == sizeof(float))
    return scratch.f[channel];
  else
    return scratch.d[channel];
}

// Every output channel the host gave is written. A channel pointer it left out
// (null) is processed into the scratch buffers, in pieces of their size; a missing
// input channel reads as the other one, and with no input the outputs are silent.
template <typename Sample>
void Vst3Effect::render(ProcessData& data, int32 offset, int32 frames) {
  if (frames <= 0 || data.numOutputs < 1 || !data.outputs) return;
  const AudioBusBuffers& outBus = data.outputs[0];
  // The channel pointers are reinterpreted as the type process chose from symbolicSampleSize, so
  // the template argument must match the host's sample size.
  Sample** outChannels = reinterpret_cast<Sample**>(outBus.channelBuffers32);
  if (!outChannels || outBus.numChannels < 1) return;
  const int outCount = outBus.numChannels > 1 ? 2 : 1;
  // These are the starts of the block; offset is added only where they are used, because a null
  // pointer has to stay recognisable.
  Sample* given[2] = {outChannels[0], outCount > 1 ? outChannels[1] : nullptr};

  Sample* inGiven[2] = {nullptr, nullptr};
  if (data.numInputs >= 1 && data.inputs && data.inputs[0].numChannels >= 1 && data.inputs[0].channelBuffers32) {
    Sample** inChannels = reinterpret_cast<Sample**>(data.inputs[0].channelBuffers32);
    inGiven[0] = inChannels[0];
    inGiven[1] = data.inputs[0].numChannels > 1 ? inChannels[1] : nullptr;
  }
  // Without input the effect is not run for these frames; the given outputs are cleared from
  // offset on, leaving earlier pieces of the block untouched.
  if (!inGiven[0] && !inGiven[1]) {
    for (int c = 0; c < outCount; ++c)
      if (given[c]) std::memset(given[c] + offset, 0, sizeof(Sample) * size_t(frames));
    return;
  }
  // At least one input exists here, so in0 cannot be null. If only the second was given, both
  // sides read it.
  Sample* in0 = inGiven[0] ? inGiven[0] : inGiven[1];
  Sample* in1 = inGiven[1] ? inGiven[1] : in0;

  // Read once per piece, after the changes due at its start have been applied, so a bypass point
  // takes effect at its own sample.
  const bool bypassed = bypass.load(std::memory_order_relaxed);
  // A mono output needs no scratch for the second channel, as that shares the first one's buffer.
  const bool scratchNeeded = !given[0] || (outCount > 1 && !given[1]);
  const int32 step = scratchNeeded ? kScratchFrames : frames;
  for (int32 done = 0; done < frames; done += step) {
    // The last piece may be shorter. If the scratch held 256 frames, a block of 600 would run as
    // 256, 256 and 88.
    const int32 n = frames - done < step ? frames - done : step;
    const int32 at = offset + done;
    Sample* in[2] = {in0 + at, in1 + at};
    // A given channel moves on with each piece, while the scratch buffer is used again from its
    // start, its contents being discarded.
    Sample* out[2] = {given[0] ? given[0] + at : scratchFor<Sample>(0), nullptr};
    out[1] = outCount < 2 ? out[0] : given[1] ? given[1] + at : scratchFor<Sample>(1);
    effect.process(in, out, n, bypassed);
  }
}

tresult QV3_CALL Vst3Effect::process(ProcessData& data) {
  // Each queue's points are applied at their sample offsets: the block is split
  // there, so the engine reads the new value from exactly that sample on.
  struct Cursor {
    IParamValueQueue* queue;
    ParamID id;
    int32 count;
    int32 next;
    // Offset of the point at next, held within the block, or -1 when the queue has no more.
    int32 nextOffset;
  };
  // The cursors live in a fixed array on the stack, so collecting them allocates nothing on the
  // audio thread; queues with an unknown id or no points take no slot.
  constexpr int kMaxQueues = 16;
  Cursor cursors[kMaxQueues];
  int numCursors = 0;
  // A block without frames still applies its points: each offset becomes 0, the points are applied
  // at position 0, and render returns at once.
  const int32 frames = data.numSamples > 0 ? data.numSamples : 0;

  auto loadOffset = [frames](Cursor& c) {
    int32 offset = 0;
    ParamValue value = 0.0;
    // A point that cannot be read ends its queue, just as running out of points does.
    if (c.next >= c.count || c.queue->getPoint(c.next, offset, value) != kResultOk) {
      c.nextOffset = -1;
      return;
    }
    // Out-of-range offsets are pulled to the block's edges: in a block of 512, 600 becomes 512 and
    // is applied after the last sample is rendered.
    c.nextOffset = offset < 0 ? 0 : offset > frames ? frames : offset;
  };

  if (IParameterChanges* changes = data.inputParameterChanges) {
    const int32 n = changes->getParameterCount();
    for (int32 i = 0; i < n && numCursors < kMaxQueues; ++i) {
      IParamValueQueue* q = changes->getParameterData(i);
      if (!q) continue;
      Cursor c{q, q->getParameterId(), q->getPointCount(), 0, -1};
      if (publishedIndexOf(c.id) < 0 || c.count <= 0) continue;
      loadOffset(c);
      // The cursor is stored only once its first point has been read.
      if (c.nextOffset >= 0) cursors[numCursors++] = c;
    }
  }

  const bool doubles = data.symbolicSampleSize == kSample64;
  // Applies every point due at `position`; answers where the next one is due.
  auto applyDue = [&](int32 position) {
    // Starts at the block's end, which is therefore the answer when nothing more is due.
    int32 nextChange = frames;
    for (int i = 0; i < numCursors; ++i) {
      Cursor& c = cursors[i];
      // Comparing with <= takes points sharing a sample in queue order, and a point out of order
      // at once. What remains lies beyond position, so the loop below moves forward.
      while (c.nextOffset >= 0 && c.nextOffset <= position) {
        int32 offset = 0;
        ParamValue value = 0.0;
        // Read again because the cursor keeps only the offset, not the value.
        if (c.queue->getPoint(c.next, offset, value) == kResultOk) applyPoint(c.id, value);
        ++c.next;
        loadOffset(c);
      }
      if (c.nextOffset >= 0 && c.nextOffset < nextChange) nextChange = c.nextOffset;
    }
    return nextChange;
  };
  int32 position = 0;
  for (;;) {
    // With 512 frames and points at 0 and 100, the first pass applies the point at 0 and renders
    // 100 frames; the second applies the other and renders the remaining 412.
    const int32 nextChange = applyDue(position);
    if (doubles)
      render<double>(data, position, nextChange - position);
    else
      render<float>(data, position, nextChange - position);
    if (nextChange >= frames) {
      applyDue(frames);  // points at the block's end (offset = block size) still count
      break;
    }
    position = nextChange;
  }

  // No channel is declared silent, even when render has cleared the outputs.
  if (data.numOutputs >= 1 && data.outputs) data.outputs[0].silenceFlags = 0;

  // The gain-reduction reading for hosts that show output parameters.
  if (frames > 0 && data.outputParameterChanges) {
    int32 index = 0;
    const ParamID id = kGainReductionId;
    // The host may decline the queue by returning null; the reading is then skipped for this
    // block.
    if (IParamValueQueue* q = data.outputParameterChanges->addParameterData(id, index)) {
      int32 pointIndex = 0;
      // One point per block, at its first sample. A meter gain of 1.0 means no reduction and gives
      // 0; a gain of 0.25 gives 0.75.
      q->addPoint(0, clamp01(1.0 - effect.getMeterGain()), pointIndex);
    }
  }
  return kResultOk;
}

// ---- the effect's notifications (UI thread) ----------------------------------------

void Vst3Effect::gestureBegin(int parameter) {
  if (!findPublished(static_cast<ParamID>(parameter))) return;
  // Marked open before the host is called and even without a handler, because gestureValue relies
  // on the mark to tell a drag from a single change.
  controller.setGestureOpen(static_cast<ParamID>(parameter), true);
  if (IComponentHandler* h = controller.getHandler()) h->beginEdit(static_cast<ParamID>(parameter));
}

void Vst3Effect::gestureValue(int parameter, float value) {
  if (!findPublished(static_cast<ParamID>(parameter))) return;
  const ParamID id = static_cast<ParamID>(parameter);
  const double v = clamp01(value);
  IComponentHandler* h = controller.getHandler();
  if (controller.isGestureOpen(id)) {
    // Stored before the host is called, so a host that reads the parameter back during performEdit
    // gets the new value.
    controller.setValue(id, v);
    if (h) h->performEdit(id, v);
    return;
  }
  // The panel also reports values outside a gesture (a control pressed before
  // its drag starts). VST3 hosts take edits only inside one: an unchanged value
  // is dropped, a changed one gets a gesture of its own.
  if (controller.getParamNormalized(id) == v) return;
  // Stored even without a handler, so the controller's copy follows the panel when no host is
  // listening.
  controller.setValue(id, v);
  if (h) {
    h->beginEdit(id);
    h->performEdit(id, v);
    h->endEdit(id);
  }
}

void Vst3Effect::gestureEnd(int parameter) {
  if (!findPublished(static_cast<ParamID>(parameter))) return;
  // Closed before endEdit, so a value reported from then on is treated as a change of its own.
  controller.setGestureOpen(static_cast<ParamID>(parameter), false);
  if (IComponentHandler* h = controller.getHandler()) h->endEdit(static_cast<ParamID>(parameter));
}

void Vst3Effect::displayChanged() {
  if (IComponentHandler* h = controller.getHandler()) h->restartComponent(kParamValuesChanged);
}

// Without an open view there is no window to resize, and the request is refused.
bool Vst3Effect::panelSizeRequest(int width, int height) { return openView && openView->resizeTo(width, height); }

// ---- the controller part -----------------------------------------------------

tresult QV3_CALL Vst3Controller::queryInterface(const char8* iid, void** obj) {
  // The controller is a member of the effect object, so identity, lifetime and initialisation are
  // all the owner's: one reference count and one initialize count serve both parts.
  return owner.queryInterface(iid, obj);
}
uint32 QV3_CALL Vst3Controller::addRef() { return owner.addRef(); }
uint32 QV3_CALL Vst3Controller::release() { return owner.release(); }
tresult QV3_CALL Vst3Controller::initialize(FUnknown* context) { return owner.initialize(context); }
tresult QV3_CALL Vst3Controller::terminate() { return owner.terminate(); }

void Vst3Controller::setValue(ParamID id, double value) {
  const int i = publishedIndexOf(id);
  if (i < 0) return;
  values[i].store(clamp01(value), std::memory_order_relaxed);
  // Unlike setParamNormalized, this takes the value as already known to the effect, leaving
  // nothing for getState to collect.
  unsent[i].store(false, std::memory_order_relaxed);
}

void Vst3Controller::processorTook(ParamID id) {
  const int i = publishedIndexOf(id);
  if (i >= 0) unsent[i].store(false, std::memory_order_relaxed);
}

void Vst3Controller::setGestureOpen(ParamID id, bool open) {
  const int i = publishedIndexOf(id);
  if (i >= 0) gestures[i] = open;
}

bool Vst3Controller::isGestureOpen(ParamID id) const {
  const int i = publishedIndexOf(id);
  return i >= 0 && gestures[i];
}

void Vst3Controller::resetValuesFrom(EffectCore& effect, bool bypass) {
  for (int i = 0; i < kNumPublished; ++i) {
    const PublishedParameter& p = kPublished[i];
    // The bypass comes from the argument and the gain reduction from the meter; all others are
    // read from the effect under their published id.
    double v = 0.0;
    if (p.role == Role::Bypass)
      v = bypass ? 1.0 : 0.0;
    else if (p.role == Role::GainReduction)
      v = clamp01(1.0 - effect.getMeterGain());
    else
      v = effect.getParameter(static_cast<int>(p.id));
    values[i].store(v, std::memory_order_relaxed);
    unsent[i].store(false, std::memory_order_relaxed);
  }
}

void Vst3Controller::dropHost() {
  if (handler) handler->release();
  // Nulled so that a second call, such as the destructor's after terminate, releases nothing
  // twice.
  handler = nullptr;
}

tresult QV3_CALL Vst3Controller::setComponentState(IBStream* stream) {
  // The same bytes the component read, decoded apart from the effect: the
  // controller shows what they hold (the factory bank for anything unreadable).
  if (!stream) return kInvalidArgument;
  std::vector<uint8_t> bytes;
  readAll(stream, bytes);
  float stored[kNumParameters] = {};
  bool restoredBypass = false;
  const bool ok = peekState(bytes, stored, restoredBypass);
  if (!ok) {
    EffectCore::peekFactoryBank(stored);
    // Reset because a failed read may have changed the flag before it gave up.
    restoredBypass = false;
  }
  for (int i = 0; i < kNumPublished; ++i) {
    // The gain reduction keeps its present value, as it is not part of the stored parameters; the
    // id is checked against the array size before it indexes stored.
    const PublishedParameter& p = kPublished[i];
    if (p.role == Role::Bypass)
      values[i].store(restoredBypass ? 1.0 : 0.0, std::memory_order_relaxed);
    else if (p.role == Role::Panel && p.id < static_cast<ParamID>(kNumParameters))
      values[i].store(stored[p.id], std::memory_order_relaxed);
    // The host is showing a loaded state here, so edits made before it are no longer pending.
    unsent[i].store(false, std::memory_order_relaxed);
  }
  return ok ? kResultOk : kResultFalse;
}

// The controller keeps nothing of its own: its state is empty.
tresult QV3_CALL Vst3Controller::setState(IBStream*) { return kResultOk; }
tresult QV3_CALL Vst3Controller::getState(IBStream*) { return kResultOk; }

tresult QV3_CALL Vst3Controller::getParameterInfo(int32 paramIndex, vst3::ParameterInfo& info) {
  if (paramIndex < 0 || paramIndex >= kNumPublished) return kInvalidArgument;
  const PublishedParameter& p = kPublished[paramIndex];
  // Zeroed first, so fields not set below do not reach the host with leftover contents.
  std::memset(&info, 0, sizeof info);
  info.id = p.id;
  toUtf16(titleOf(p), info.title, 128);
  toUtf16(titleOf(p), info.shortTitle, 128);
  toUtf16(unitsOf(p), info.units, 128);
  info.stepCount = stepCountOf(p);
  info.defaultNormalizedValue = defaultOf(p);
  info.unitId = kRootUnitId;
  info.flags = p.role == Role::Bypass          ? (kCanAutomate | kIsBypass)
               : p.role == Role::GainReduction ? kIsReadOnly
                                               : kCanAutomate;
  return kResultOk;
}

tresult QV3_CALL Vst3Controller::getParamStringByValue(ParamID id, ParamValue v, char16* string) {
  const PublishedParameter* p = findPublished(id);
  if (!p || !string) return kInvalidArgument;
  // The host's buffer comes without a length; VST3 fixes it at 128 UTF-16 units, the terminator
  // included.
  toUtf16(textOf(*p, v), string, 128);
  return kResultOk;
}

tresult QV3_CALL Vst3Controller::getParamValueByString(ParamID id, TChar* string, ParamValue& v) {
  const PublishedParameter* p = findPublished(id);
  std::string text;
  if (!p || !fromUtf16(string, text)) return kInvalidArgument;
  double parsed = 0.0;
  // Text that cannot be parsed leaves v as the host passed it.
  if (!valueOf(*p, text, parsed)) return kResultFalse;
  v = parsed;
  return kResultOk;
}

ParamValue QV3_CALL Vst3Controller::normalizedParamToPlain(ParamID id, ParamValue v) {
  const PublishedParameter* p = findPublished(id);
  // An unpublished id gets its value back unchanged, since this call has no way to report an
  // error.
  return p ? toPlain(*p, v) : v;
}

ParamValue QV3_CALL Vst3Controller::plainParamToNormalized(ParamID id, ParamValue plain) {
  const PublishedParameter* p = findPublished(id);
  return p ? toNormalised(*p, plain) : plain;
}

ParamValue QV3_CALL Vst3Controller::getParamNormalized(ParamID id) {
  const int i = publishedIndexOf(id);
  // An unpublished id reads as 0.0.
  return i >= 0 ? values[i].load(std::memory_order_relaxed) : 0.0;
}

tresult QV3_CALL Vst3Controller::setParamNormalized(ParamID id, ParamValue value) {
  const int i = publishedIndexOf(id);
  if (i < 0) return kInvalidArgument;
  const double v = clamp01(value);
  values[i].store(v, std::memory_order_relaxed);
  // Whether the processor has this value already (the host echoing what the panel
  // or a process call set); if not, the next saved state takes it from here.
  const PublishedParameter& p = kPublished[i];
  // The bypass is compared as a switch, so 0.7 equals a bypass that is on. Panel values are
  // compared as floats, the effect's own precision: the double 0.1 never equals the float 0.1, so
  // without the cast an echoed value would look new. The gain reduction stays false.
  bool differs = false;
  if (p.role == Role::Bypass)
    differs = (v >= 0.5) != owner.isBypassed();
  else if (p.role == Role::Panel)
    differs = static_cast<float>(v) != owner.getEffect().getParameter(static_cast<int>(id));
  unsent[i].store(differs, std::memory_order_relaxed);
  return kResultOk;
}

tresult QV3_CALL Vst3Controller::setComponentHandler(IComponentHandler* newHandler) {
  if (newHandler == handler) return kResultOk;
  // The new handler is retained before the old one is released. A null handler is accepted and
  // just lets the old one go.
  if (newHandler) newHandler->addRef();
  if (handler) handler->release();
  handler = newHandler;
  return kResultOk;
}

IPlugView* QV3_CALL Vst3Controller::createView(FIDString name) {
  if (!name || std::strcmp(name, "editor") != 0) return nullptr;
  // Without a panel the host gets no view and can show its own controls.
  if (!owner.getEffect().panel().available()) return nullptr;
  return new Vst3View(owner);
}

}  // namespace qv::vst3ed
