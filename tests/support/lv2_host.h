// A small LV2 host for tests, on lilv: finds plug-ins by URI in the build's LV2
// folder (and the LV2 vocabularies the system installs), maps URIDs, runs an instance on
// buffers of its own and reaches the effect behind it through its link.
#pragma once

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst/aeffect.h"

namespace qvtest {

class Lv2World {
 public:
  // One world for the test program: LV2_PATH is the folder with the built bundle,
  // then the system's folder (for the LV2 vocabularies: classes, units).
  static Lv2World& shared();

  LilvWorld* world() const { return world_; }
  const LilvPlugin* plugin(const std::string& uri);
  // A node owned by the world object (freed with it).
  const LilvNode* node(const std::string& uri);

  LV2_URID map(const std::string& uri);
  const char* unmap(LV2_URID urid) const;
  LV2_URID_Map* uridMap() { return &mapFeatureData_; }
  // urid:map and urid:unmap; null-terminated.
  const LV2_Feature* const* features() const { return features_; }

  ~Lv2World();

 private:
  Lv2World();
  LilvWorld* world_ = nullptr;
  std::map<std::string, LilvNode*> nodes_;
  std::vector<std::string> uris_;  // URID n is uris_[n - 1]
  LV2_URID_Map mapFeatureData_{};
  LV2_URID_Unmap unmapFeatureData_{};
  LV2_Feature mapFeature_{};
  LV2_Feature unmapFeature_{};
  const LV2_Feature* features_[3] = {};
};

class Lv2Instance {
 public:
  // Instantiates the plug-in with urid:map (withMap) and connects every port to
  // buffers of this object, the controls at their defaults.
  Lv2Instance(const std::string& uri, double sampleRate, bool withMap = true);
  ~Lv2Instance();

  bool valid() const { return instance_ != nullptr; }
  const LilvPlugin* plugin() const { return plugin_; }
  LilvInstance* instance() const { return instance_; }
  int channels() const { return channels_; }

  void setControl(const std::string& symbol, float value);
  float control(const std::string& symbol) const;
  // The buffer of the port with this symbol (lilv's set-port-value calls land here).
  float* controlBuffer(const std::string& symbol);
  float meter() const { return meter_; }

  void activate();
  void deactivate();
  // Runs in blocks of `block` frames (the channels' inputs and outputs may be the
  // same vectors: in place).
  void process(const std::vector<const float*>& in, const std::vector<float*>& out, int frames, int block);
  // The same on arrays of channels() pointers; allocates nothing itself.
  void process(const float* const* in, float* const* out, int frames, int block);

  // The effect behind the instance.
  AEffect* effect() const;
  float parameter(int index) const;
  std::string parameterDisplay(int index) const;

  // The state interface, and the program store's bytes as save() hands them over
  // (empty when nothing is stored).
  const LV2_State_Interface* stateInterface() const;
  std::vector<uint8_t> savedProgramStore(LV2_State_Status* status = nullptr);
  // Restores from one property, as a host would retrieve it; size 0 and null data:
  // the property is missing.
  LV2_State_Status restoreProgramStore(const void* data, size_t size, LV2_URID type);

 private:
  const LilvPlugin* plugin_ = nullptr;
  LilvInstance* instance_ = nullptr;
  int channels_ = 0;
  bool active_ = false;
  std::map<std::string, uint32_t> portIndex_;
  std::vector<float> controls_;  // by port index
  std::vector<int> audioIn_, audioOut_;
  float meter_ = -1.0f;
  uint32_t meterPort_ = 0;
};

}  // namespace qvtest
