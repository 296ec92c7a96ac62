// Four meter settings kept in the shared settings store, read when the effect is
// constructed; a missing one is written with its default.
#pragma once

#include "platform/system/settings_store.h"

namespace qv {

struct MeterPreference {
  const char* name;
  float defaultValue;
};

enum MeterPreferenceIndex { kVuReference, kVuTimeConstant, kPpmRelease, kPpmHold, kNumMeterPreferences };

extern const MeterPreference kMeterPreferences[kNumMeterPreferences];

// Stands for "missing": handed to the reads made at construction; a stored value equal to it counts as missing.
constexpr float kMissingPreference = -1000.0f;

// The stored value of `name`, or defaultValue when there is none: no key, no value,
// a value that is not exactly 4 bytes, or one that is not a finite number.
float readPreference(system::SettingsStore& store, const char* name, float defaultValue);
// Stores 4 bytes under `name`; a failure is not reported.
void writePreference(system::SettingsStore& store, const char* name, float value);

// The setting as the effect uses it: the stored value, or the default, which is then written.
float resolvePreference(system::SettingsStore& store, MeterPreferenceIndex which);

// All four as resolvePreference gives them, from one read of the key, and (only
// when some are missing or unusable) one write storing the defaults of those.
void resolveMeterPreferences(system::SettingsStore& store, float (&values)[kNumMeterPreferences]);

}  // namespace qv
