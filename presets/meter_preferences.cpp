/*
 * Reads the meter settings from the shared settings store and writes back the default of any that
 * is missing, so that the stored key ends up holding them all if the writes succeed. Absent,
 * wrongly sized and non-finite values all count as missing, marked in between by
 * kMissingPreference.
 */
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

namespace {

float valueIn(system::SettingsKey& key, const char* name, float defaultValue) {
  std::vector<uint8_t> data;
  if (!key.queryValue(name, data) || data.size() != 4) return defaultValue;
  const float v = floatFromBytes(data.data());
  // Besides shielding the meters from NaN and infinity, this keeps the later == tests against the
  // marker meaningful, since NaN equals nothing.
  return std::isfinite(v) ? v : defaultValue;
}

void store4(system::SettingsKey& key, const char* name, float value) {
  uint8_t bytes[4];
  floatToBytes(value, bytes);
  key.setValue(name, system::ValueType::Binary, bytes, 4);
}

}  // namespace

float readPreference(system::SettingsStore& store, const char* name, float defaultValue) {
  auto key = store.openKey(settingsKeyPath("Preferences"));
  return key ? valueIn(*key, name, defaultValue) : defaultValue;
}

void writePreference(system::SettingsStore& store, const char* name, float value) {
  auto key = store.createKey(settingsKeyPath("Preferences"));
  if (key) store4(*key, name, value);
}

float resolvePreference(system::SettingsStore& store, MeterPreferenceIndex which) {
  const system::SettingsPatience patience;  // the read and the write of a missing value wait once
  const MeterPreference& p = kMeterPreferences[which];
  const float v = readPreference(store, p.name, kMissingPreference);
  // The marker itself cannot be kept as a setting: a stored value equal to it is taken as missing
  // and replaced.
  if (v != kMissingPreference) return v;
  writePreference(store, p.name, p.defaultValue);
  return p.defaultValue;
}

void resolveMeterPreferences(system::SettingsStore& store, float (&values)[kNumMeterPreferences]) {
  const system::SettingsPatience patience;  // the read and the write of the missing ones wait once
  bool anyMissing = false;
  {
    auto key = store.openKey(settingsKeyPath("Preferences"));
    for (int i = 0; i < kNumMeterPreferences; ++i) {
      // Without a key every value is marked missing, so a first run gets all the defaults.
      values[i] = key ? valueIn(*key, kMeterPreferences[i].name, kMissingPreference) : kMissingPreference;
      anyMissing |= values[i] == kMissingPreference;
    }
  }  // the read is over (and its lock let go) before the write takes its own
  if (!anyMissing) return;
  auto key = store.createKey(settingsKeyPath("Preferences"));
  for (int i = 0; i < kNumMeterPreferences; ++i) {
    // Only the gaps are written. If PPMhold alone is missing, values[3] becomes 1.0 and the other
    // three stay as read. The default is set before the key is tested, so the caller gets usable
    // values even when the key cannot be created.
    if (values[i] != kMissingPreference) continue;
    values[i] = kMeterPreferences[i].defaultValue;
    if (key) store4(*key, kMeterPreferences[i].name, values[i]);
  }
}

}  // namespace qv
