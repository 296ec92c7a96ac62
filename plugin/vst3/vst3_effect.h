// The VST 3 edition's one object: component, audio processor and edit controller
// in one (the host finds the controller by asking the component for it). It
// drives the effect core and turns its notifications (gestures, display changes,
// the panel's size requests) into the host's component-handler and frame calls.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/identity.h"
#include "platform/vst3/vst3_interfaces.h"
#include "plugin/effect_core.h"
#include "plugin/vst3/vst3_parameters.h"

namespace qv::vst3ed {

class Vst3View;

// The class id, fixed forever (hosts store it in their projects).
inline constexpr vst3::Uid kEffectClassId{kIdentity.vst3ClassId[0], kIdentity.vst3ClassId[1],
                                          kIdentity.vst3ClassId[2], kIdentity.vst3ClassId[3]};

class Vst3Effect;

// The edit controller: a part of the one object with the same reference count and
// identity, kept apart because its state calls (setState/getState, the
// controller's own state, empty here) have the same signatures as the component's.
class Vst3Controller final : public vst3::IEditController {
 public:
  explicit Vst3Controller(Vst3Effect& owner) : owner(owner) {}

  vst3::tresult QV3_CALL queryInterface(const vst3::char8* iid, void** obj) override;
  vst3::uint32 QV3_CALL addRef() override;
  vst3::uint32 QV3_CALL release() override;
  vst3::tresult QV3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult QV3_CALL terminate() override;

  // ---- IEditController (UI thread) ----
  vst3::tresult QV3_CALL setComponentState(vst3::IBStream* state) override;
  vst3::tresult QV3_CALL setState(vst3::IBStream* state) override;
  vst3::tresult QV3_CALL getState(vst3::IBStream* state) override;
  vst3::int32 QV3_CALL getParameterCount() override { return kNumPublished; }
  vst3::tresult QV3_CALL getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
  vst3::tresult QV3_CALL getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                               vst3::char16* string) override;
  vst3::tresult QV3_CALL getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                               vst3::ParamValue& valueNormalized) override;
  vst3::ParamValue QV3_CALL normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::ParamValue QV3_CALL plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
  vst3::ParamValue QV3_CALL getParamNormalized(vst3::ParamID id) override;
  vst3::tresult QV3_CALL setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult QV3_CALL setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::IPlugView* QV3_CALL createView(vst3::FIDString name) override;

  // ---- the effect's side (UI thread) ----
  // The value the panel sent or a restore set.
  void setValue(vst3::ParamID id, double value);
  void resetValuesFrom(EffectCore& effect, bool bypass);
  vst3::IComponentHandler* getHandler() const { return handler; }
  // A gesture of the panel's on the parameter is running (between its begin and end edit).
  void setGestureOpen(vst3::ParamID id, bool open);
  bool isGestureOpen(vst3::ParamID id) const;
  void dropHost();

 private:
  Vst3Effect& owner;
  vst3::IComponentHandler* handler = nullptr;
  // What the host last set or the panel last sent, per published parameter (UI
  // thread; relaxed atomics as a host may read from another thread).
  std::atomic<double> values[kNumPublished] = {};
  bool gestures[kNumPublished] = {};
};

class Vst3Effect final : public vst3::IComponent,
                         public vst3::IAudioProcessor,
                         public vst3::IProcessContextRequirements,
                         private EffectNotifications {
 public:
  // The effect gets its panel from `panel` (none when null).
  explicit Vst3Effect(const PanelFactory* panel);

  // ---- FUnknown (any thread) ----
  vst3::tresult QV3_CALL queryInterface(const vst3::char8* iid, void** obj) override;
  vst3::uint32 QV3_CALL addRef() override;
  vst3::uint32 QV3_CALL release() override;

  // ---- IPluginBase (UI thread; the controller part's calls come here too) ----
  vst3::tresult QV3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult QV3_CALL terminate() override;

  // ---- IComponent (UI thread) ----
  vst3::tresult QV3_CALL getControllerClassId(vst3::char8* classId) override;
  vst3::tresult QV3_CALL setIoMode(vst3::IoMode mode) override;
  vst3::int32 QV3_CALL getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  vst3::tresult QV3_CALL getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                    vst3::BusInfo& bus) override;
  vst3::tresult QV3_CALL getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
  vst3::tresult QV3_CALL activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                     vst3::TBool state) override;
  vst3::tresult QV3_CALL setActive(vst3::TBool state) override;
  vst3::tresult QV3_CALL setState(vst3::IBStream* state) override;
  vst3::tresult QV3_CALL getState(vst3::IBStream* state) override;

  // ---- IAudioProcessor (UI thread, process on the audio thread) ----
  vst3::tresult QV3_CALL setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                            vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  vst3::tresult QV3_CALL getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                           vst3::SpeakerArrangement& arr) override;
  vst3::tresult QV3_CALL canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 QV3_CALL getLatencySamples() override { return 0; }
  vst3::tresult QV3_CALL setupProcessing(vst3::ProcessSetup& setup) override;
  vst3::tresult QV3_CALL setProcessing(vst3::TBool state) override;
  vst3::tresult QV3_CALL process(vst3::ProcessData& data) override;
  // The signal path holds no audio beyond the current sample.
  vst3::uint32 QV3_CALL getTailSamples() override { return vst3::kNoTail; }

  // ---- IProcessContextRequirements ----
  vst3::uint32 QV3_CALL getProcessContextRequirements() override { return 0; }

  // ---- for the controller part and the view (UI thread) ----
  EffectCore& getEffect() { return effect; }
  vst3::FUnknown* getHostContext() const { return hostContext; }
  Vst3Controller& getController() { return controller; }
  void setOpenView(Vst3View* view) { openView = view; }
  Vst3View* getOpenView() const { return openView; }
  bool isBypassed() const { return bypass.load(std::memory_order_relaxed); }

 private:
  ~Vst3Effect();

  // ---- the effect's notifications (UI thread: the panel and the program store) ----
  void gestureBegin(int parameter) override;
  void gestureValue(int parameter, float value) override;
  void gestureEnd(int parameter) override;
  void displayChanged() override;
  bool panelSizeRequest(int width, int height) override;

  template <typename Sample>
  void render(vst3::ProcessData& data, vst3::int32 offset, vst3::int32 frames);
  void applyPoint(vst3::ParamID id, vst3::ParamValue value);

  std::atomic<vst3::uint32> references{1};
  EffectCore effect;
  Vst3Controller controller{*this};
  int initializeCount = 0;
  vst3::FUnknown* hostContext = nullptr;
  Vst3View* openView = nullptr;

  // Written by process (audio thread) and by setState (UI thread, a restore).
  std::atomic<bool> bypass{false};
  // Configuration (UI thread, while inactive).
  bool mono = false;
  bool active = false;
};

}  // namespace qv::vst3ed
