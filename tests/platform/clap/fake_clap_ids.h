// What the test effect in fake_clap_plugin.cpp publishes, for it and its tests.
#pragma once

#include "platform/clap/clap_core.h"

namespace qvtest::fake_clap {

constexpr const char kPluginId[] = "com.quarnsound.test.fake-gain";
constexpr const char kProviderId[] = "com.quarnsound.test.fake-gain.presets";
constexpr qv::clap::clap_id kGainId = 7;  // not its index: hosts address parameters by id
constexpr const char kPresetName[] = "Half";
constexpr const char kPresetKey[] = "factory/0";
constexpr double kPresetGain = 0.5;

// A test-only plug-in extension: a drag of the gain as a panel would make it.
constexpr const char kDriveId[] = "com.quarnsound.test.drive";
struct drive_t {
  void(QVC_ABI* edit)(const qv::clap::clap_plugin_t* plugin, double value);
};

}  // namespace qvtest::fake_clap
