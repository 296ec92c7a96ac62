// VST 3 binary interface, part 2: the interfaces. Each is a class of pure virtual
// methods in slot order (single inheritance, no virtual destructor), so that the
// compiler lays out exactly the vtable the host calls; every method uses the
// interface calling convention. Ids from their four published numbers.
#pragma once

#include "platform/vst3/vst3_types.h"

namespace qv::vst3 {

// Gives an interface its static iid, which queryAs reads as I::iid. A static member takes no room
// in the object or the vtable. An interface declared without this line would inherit its base's
// iid, and queryAs would then ask for the base and cast the result to the wrong type.
#define QV3_INTERFACE_ID(l1, l2, l3, l4) static constexpr Uid iid{l1, l2, l3, l4}

class FUnknown {
 public:
  // The same number as COM's IUnknown, whose three methods fill the same first three slots.
  QV3_INTERFACE_ID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  // On success obj receives a pointer that already counts as one reference, so the receiver must
  // call release on it. The parameter iid hides the static member of the same name and points to
  // 16 raw bytes.
  virtual tresult QV3_CALL queryInterface(const char8* iid, void** obj) = 0;
  virtual uint32 QV3_CALL addRef() = 0;
  virtual uint32 QV3_CALL release() = 0;

 protected:
  // Protected and not virtual: deleting through an interface pointer does not compile, so lifetime
  // stays with release, and no destructor entry shifts the slots that follow. The other interfaces
  // repeat this for the same reason.
  ~FUnknown() = default;
};

// Adds slots 3 and 4 after the three of FUnknown. initialize comes before other use of the object
// and terminate ends it; references taken from context have to be released by then.
class IPluginBase : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  virtual tresult QV3_CALL initialize(FUnknown* context) = 0;
  virtual tresult QV3_CALL terminate() = 0;

 protected:
  ~IPluginBase() = default;
};

// The host's way into the module: it counts the classes, reads a record for each index from 0 to
// the count less one, and creates objects by the cid found there.
class IPluginFactory : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult QV3_CALL getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 QV3_CALL countClasses() = 0;
  virtual tresult QV3_CALL getClassInfo(int32 index, PClassInfo* info) = 0;
  // cid and iid are typed as strings but hold 16 raw bytes that may include zeros, so compare them
  // with Uid::matches. The id of FUnknown, for example, starts with eight zero bytes, which strcmp
  // would take for an empty string.
  virtual tresult QV3_CALL createInstance(FIDString cid, FIDString iid, void** obj) = 0;

 protected:
  ~IPluginFactory() = default;
};

// Extends the factory by appending: the four methods of IPluginFactory hold slots 3 to 6 and
// getClassInfo2 takes 7. Older callers still find their methods in place, so new methods may only
// go at the end, in a new interface with its own id.
class IPluginFactory2 : public IPluginFactory {
 public:
  QV3_INTERFACE_ID(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult QV3_CALL getClassInfo2(int32 index, PClassInfo2* info) = 0;

 protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  QV3_INTERFACE_ID(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
  // Slot 8. It describes the same class index as getClassInfo and getClassInfo2, but with names in
  // 16-bit characters.
  virtual tresult QV3_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult QV3_CALL setHostContext(FUnknown* context) = 0;

 protected:
  ~IPluginFactory3() = default;
};

// Carries saved state for the getState and setState methods. A read may deliver fewer bytes than
// asked for, so the count in numBytesRead decides how much of the buffer is valid.
class IBStream : public FUnknown {
 public:
  QV3_INTERFACE_ID(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  virtual tresult QV3_CALL read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult QV3_CALL write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  // mode is one of the SeekMode values; result receives the new position counted from the start.
  virtual tresult QV3_CALL seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult QV3_CALL tell(int64* pos) = 0;

 protected:
  ~IBStream() = default;
};

// The processing half of a plug-in: buses, activation and saved state. Audio itself runs through
// IAudioProcessor, which the host obtains from the same object with queryInterface.
class IComponent : public IPluginBase {
 public:
  QV3_INTERFACE_ID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  // Writes 16 raw id bytes to classId, with no terminating zero.
  virtual tresult QV3_CALL getControllerClassId(char8* classId) = 0;
  virtual tresult QV3_CALL setIoMode(IoMode mode) = 0;
  virtual int32 QV3_CALL getBusCount(MediaType type, BusDirection dir) = 0;
  virtual tresult QV3_CALL getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
  virtual tresult QV3_CALL getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult QV3_CALL activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
  virtual tresult QV3_CALL setActive(TBool state) = 0;
  // IEditController declares setState and getState with the same signatures. A class that derives
  // from both interfaces has one override serving both, so it cannot tell which of the two the
  // host meant.
  virtual tresult QV3_CALL setState(IBStream* state) = 0;
  virtual tresult QV3_CALL getState(IBStream* state) = 0;

 protected:
  ~IComponent() = default;
};

// The changes of one parameter within one block, as points with a sample offset from the block's
// start and a normalized value.
class IParamValueQueue : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID QV3_CALL getParameterId() = 0;
  virtual int32 QV3_CALL getPointCount() = 0;
  virtual tresult QV3_CALL getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  // index is an output: it receives the position at which the point was stored.
  virtual tresult QV3_CALL addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

 protected:
  ~IParamValueQueue() = default;
};

// Holds one queue for each parameter that changed in the block. index counts these queues and is
// not a ParamID; the id comes from the queue's getParameterId.
class IParameterChanges : public FUnknown {
 public:
  QV3_INTERFACE_ID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32 QV3_CALL getParameterCount() = 0;
  virtual IParamValueQueue* QV3_CALL getParameterData(int32 index) = 0;
  virtual IParamValueQueue* QV3_CALL addParameterData(const ParamID& id, int32& index) = 0;

 protected:
  ~IParameterChanges() = default;
};

class IAudioProcessor : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  // Both arrays hold one speaker mask per bus, not per channel, with numIns and numOuts entries.
  virtual tresult QV3_CALL setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                              int32 numOuts) = 0;
  virtual tresult QV3_CALL getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult QV3_CALL canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 QV3_CALL getLatencySamples() = 0;
  // Comes before activation with setActive and fixes the sample size and the largest block, so
  // buffers can be allocated here rather than in process.
  virtual tresult QV3_CALL setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult QV3_CALL setProcessing(TBool state) = 0;
  // Runs on the audio thread, where waiting or allocating can cause dropouts. numSamples may be
  // smaller than the agreed maximum, and 0 when the host only delivers parameter changes.
  virtual tresult QV3_CALL process(ProcessData& data) = 0;
  virtual uint32 QV3_CALL getTailSamples() = 0;

 protected:
  ~IAudioProcessor() = default;
};

// Lets the host ask which parts of ProcessContext the processor needs; the answer is a bit mask.
class IProcessContextRequirements : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
  virtual uint32 QV3_CALL getProcessContextRequirements() = 0;

 protected:
  ~IProcessContextRequirements() = default;
};

// The host's side of editing. A user gesture is beginEdit, one or more performEdit calls and
// endEdit, all with the same id.
class IComponentHandler : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  virtual tresult QV3_CALL beginEdit(ParamID id) = 0;
  virtual tresult QV3_CALL performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult QV3_CALL endEdit(ParamID id) = 0;
  // flags combines RestartFlags: changed values together with a changed latency are 4 | 8 = 12.
  virtual tresult QV3_CALL restartComponent(int32 flags) = 0;

 protected:
  ~IComponentHandler() = default;
};

// Declared ahead because createView returns a pointer to it, while the class itself is defined
// further down.
class IPlugView;

// The parameter half of a plug-in. Values cross this interface normalized to 0 through 1;
// normalizedParamToPlain and plainParamToNormalized convert to and from the parameter's own range
// and should undo each other.
class IEditController : public IPluginBase {
 public:
  QV3_INTERFACE_ID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  // Receives the state written by the component's getState, so the controller must be able to read
  // that format as well as its own.
  virtual tresult QV3_CALL setComponentState(IBStream* state) = 0;
  virtual tresult QV3_CALL setState(IBStream* state) = 0;
  virtual tresult QV3_CALL getState(IBStream* state) = 0;
  virtual int32 QV3_CALL getParameterCount() = 0;
  virtual tresult QV3_CALL getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  // string points to a String128: at most 127 characters and the terminating zero fit.
  virtual tresult QV3_CALL getParamStringByValue(ParamID id, ParamValue valueNormalized, char16* string) = 0;
  virtual tresult QV3_CALL getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue QV3_CALL normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue QV3_CALL plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue QV3_CALL getParamNormalized(ParamID id) = 0;
  virtual tresult QV3_CALL setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult QV3_CALL setComponentHandler(IComponentHandler* handler) = 0;
  // Hands the caller one reference to the new view, or null when there is no view for name.
  virtual IPlugView* QV3_CALL createView(FIDString name) = 0;

 protected:
  ~IEditController() = default;
};

// Describes units and program lists. Units are reached by index from 0 to getUnitCount() - 1,
// while programs are addressed by a list id plus an index within that list.
class IUnitInfo : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
  virtual int32 QV3_CALL getUnitCount() = 0;
  virtual tresult QV3_CALL getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 QV3_CALL getProgramListCount() = 0;
  virtual tresult QV3_CALL getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  virtual tresult QV3_CALL getProgramName(ProgramListID listId, int32 programIndex, char16* name) = 0;
  virtual tresult QV3_CALL getProgramInfo(ProgramListID listId, int32 programIndex, FIDString attributeId,
                                          char16* attributeValue) = 0;
  virtual tresult QV3_CALL hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult QV3_CALL getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                               char16* name) = 0;
  virtual UnitID QV3_CALL getSelectedUnit() = 0;
  virtual tresult QV3_CALL selectUnit(UnitID unitId) = 0;
  virtual tresult QV3_CALL getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                        UnitID& unitId) = 0;
  virtual tresult QV3_CALL setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

 protected:
  ~IUnitInfo() = default;
};

class IPlugFrame;

// The editor window's life runs from attached to removed. parent is a native window whose kind is
// named by type, so it may be interpreted only after type has been compared.
class IPlugView : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
  virtual tresult QV3_CALL isPlatformTypeSupported(FIDString type) = 0;
  virtual tresult QV3_CALL attached(void* parent, FIDString type) = 0;
  virtual tresult QV3_CALL removed() = 0;
  virtual tresult QV3_CALL onWheel(float distance) = 0;
  virtual tresult QV3_CALL onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult QV3_CALL onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult QV3_CALL getSize(ViewRect* size) = 0;
  virtual tresult QV3_CALL onSize(ViewRect* newSize) = 0;
  virtual tresult QV3_CALL onFocus(TBool state) = 0;
  // The frame is the way back to the host for resizing; a null frame means that the host takes it
  // back.
  virtual tresult QV3_CALL setFrame(IPlugFrame* frame) = 0;
  virtual tresult QV3_CALL canResize() = 0;
  virtual tresult QV3_CALL checkSizeConstraint(ViewRect* rect) = 0;

 protected:
  ~IPlugView() = default;
};

// A view that wants another size calls resizeView, and the host answers with onSize on that view,
// often before resizeView returns. Code around the call must cope with that re-entry.
class IPlugFrame : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
  virtual tresult QV3_CALL resizeView(IPlugView* view, ViewRect* newSize) = 0;

 protected:
  ~IPlugFrame() = default;
};

// Linux: the host's run loop calls these on its UI thread.
class IEventHandler : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
  virtual void QV3_CALL onFDIsSet(int fd) = 0;

 protected:
  ~IEventHandler() = default;
};

// Called again at each interval until unregisterTimer.
class ITimerHandler : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
  virtual void QV3_CALL onTimer() = 0;

 protected:
  ~ITimerHandler() = default;
};

// Found with queryInterface on the host's frame on Linux. Handlers must be unregistered before
// they are destroyed, or the loop calls into freed memory.
class IRunLoop : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
  virtual tresult QV3_CALL registerEventHandler(IEventHandler* handler, int fd) = 0;
  virtual tresult QV3_CALL unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult QV3_CALL registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
  virtual tresult QV3_CALL unregisterTimer(ITimerHandler* handler) = 0;

 protected:
  ~IRunLoop() = default;
};

class IHostApplication : public FUnknown {
 public:
  QV3_INTERFACE_ID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
  virtual tresult QV3_CALL getName(char16* name) = 0;
  // cid and iid are raw ids again, but the pointers are not const, so the bytes of a constexpr Uid
  // need a mutable copy or a cast.
  virtual tresult QV3_CALL createInstance(char8* cid, char8* iid, void** obj) = 0;

 protected:
  ~IHostApplication() = default;
};

#undef QV3_INTERFACE_ID

// queryInterface on any interface pointer, typed: null when absent. The caller owns
// the reference it gets.
template <typename I>
I* queryAs(FUnknown* object) {
  // A result other than kResultOk gives null, kResultFalse included. The cast from void* is right
  // only because queryInterface was asked for I's own id and so stored an I*.
  void* out = nullptr;
  if (!object || object->queryInterface(I::iid.bytes, &out) != kResultOk) return nullptr;
  return static_cast<I*>(out);
}

}  // namespace qv::vst3
