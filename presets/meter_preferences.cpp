#include "presets/meter_preferences.h"

#include <cmath>
#include <vector>

#include "presets/float_bytes.h"
#include "presets/settings_paths.h"

namespace qv {

const MeterPreference kMeterPreferences[kNumMeterPreferences] = {
    // name           default
    {"VUreference", -14.0f},
    {"VUtimeConst", 0.6f},
    {"PPMrelease", 0.6f},
    {"PPMhold", 1.0f},
};

float readPreference(system::SettingsStore& store, const char* name, float defaultValue) {
  auto key = store.openKey(settingsKeyPath("Preferences"));
  if (!key) return defaultValue;
  std::vector<uint8_t> data;
  if (!key->queryValue(name, data) || data.size() != 4) return defaultValue;
  const float v = floatFromBytes(data.data());
  return std::isfinite(v) ? v : defaultValue;
}

void writePreference(system::SettingsStore& store, const char* name, float value) {
  auto key = store.createKey(settingsKeyPath("Preferences"));
  if (!key) return;
  uint8_t bytes[4];
  floatToBytes(value, bytes);
  key->setValue(name, system::ValueType::Binary, bytes, 4);
}

float resolvePreference(system::SettingsStore& store, MeterPreferenceIndex which) {
  const system::SettingsPatience patience;  // the read and the write of a missing value wait once
  const MeterPreference& p = kMeterPreferences[which];
  const float v = readPreference(store, p.name, kMissingPreference);
  if (v != kMissingPreference) return v;
  writePreference(store, p.name, p.defaultValue);
  return p.defaultValue;
}

}  // namespace qv
