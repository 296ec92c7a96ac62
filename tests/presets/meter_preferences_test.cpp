// Meter preferences: read at construction, missing ones written with their default.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/system/memory_settings_store.h"
#include "plugin/vezi_vaze.h"
#include "presets/float_bytes.h"
#include "presets/meter_preferences.h"
#include "tests/support/vst_host.h"

namespace {

using qv::system::MemorySettingsStore;
using qv::system::ValueType;

const std::string kPreferences = "SOFTWARE\\Quarnsound\\QNVM01\\Preferences";

class Preferences : public testing::Test {
 protected:
  // Constructs and destroys one effect, keeping what it held.
  struct Held {
    // The reference is held as a linear factor, while the store keeps it in decibels.
    double vuReference, vuTimeConstant, ppmRelease, ppmHold;
  };
  // The host and effect live only for this call, but the store belongs to the fixture. A second
  // call therefore reads what the first one wrote.
  Held construct() {
    qvtest::TestHost host;
    host.beginDirect();
    auto* fx = new VeziVaze(qvtest::TestHost::callback());
    host.endDirect(fx->getAeffect());
    // The values have to be copied out before closeEffect ends the effect.
    Held h{fx->heldVuReference(), fx->heldVuTimeConstant(), fx->heldPpmRelease(), fx->heldPpmHold()};
    host.closeEffect();
    return h;
  }
  // Takes bytes of any length, so a test can plant data that is not a valid float. The key is
  // created if it is not there yet.
  void put(const char* name, std::vector<uint8_t> data) { store.keys[kPreferences][name] = {ValueType::Binary, data}; }
  void put(const char* name, float v) {
    uint8_t b[4];
    qv::floatToBytes(v, b);
    put(name, std::vector<uint8_t>(b, b + 4));
  }
  // The name is looked up with at, which throws when the value is missing, so a test cannot pass
  // on an entry it has just created itself.
  float stored(const char* name) {
    const auto& v = store.keys[kPreferences].at(name);
    EXPECT_EQ(v.data.size(), 4u);
    EXPECT_EQ(v.type, ValueType::Binary);
    return qv::floatFromBytes(v.data.data());
  }

  // Must stay above scoped: members are destroyed in reverse order, and the store has to exist for
  // as long as it is installed.
  MemorySettingsStore store;
  qv::system::ScopedSettingsStore scoped{store};
};

TEST_F(Preferences, FirstConstructionWritesTheDefaults) {
  const Held h = construct();
  EXPECT_EQ(store.keys[kPreferences].size(), 4u);
  EXPECT_EQ(stored("VUreference"), -14.0f);
  EXPECT_EQ(stored("VUtimeConst"), 0.6f);
  EXPECT_EQ(stored("PPMrelease"), 0.6f);
  EXPECT_EQ(stored("PPMhold"), 1.0f);
  // The default of -14 dB as a factor: 10^(-14 * 0.05) = 10^-0.7, about 0.19953.
  EXPECT_NEAR(h.vuReference, 0.19953, 1e-5);
  // A tolerance is needed because the float 0.6f, widened to double, is about 2.4e-8 above 0.6.
  EXPECT_NEAR(h.vuTimeConstant, 0.6, 1e-7);
  EXPECT_EQ(h.ppmHold, 1.0);
}

TEST_F(Preferences, StoredValuesAreUsedAndLeftAlone) {
  put("VUreference", -20.0f);
  put("PPMhold", 2.5f);
  const Held h = construct();
  // -20 dB gives 10^-1 = 0.1.
  EXPECT_NEAR(h.vuReference, 0.1, 1e-9);
  EXPECT_EQ(h.ppmHold, 2.5);
  EXPECT_EQ(stored("VUreference"), -20.0f);
}

TEST_F(Preferences, UnusableStoredValuesAreReplacedByTheDefault) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  uint8_t missing[4], nan[4];
  // -1000 is a well-formed float of four bytes, yet when it is found in the store it has to count
  // as no value at all.
  qv::floatToBytes(-1000.0f, missing);
  qv::floatToBytes(std::numeric_limits<float>::quiet_NaN(), nan);
  const Case cases[] = {
      {"the missing marker", {missing, missing + 4}},
      {"eight bytes", std::vector<uint8_t>(8, 0x11)},
      {"two bytes", {0x00, 0x00}},
      {"not a number", {nan, nan + 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with nothing but its one bad value, so a default written for an earlier
    // case cannot make it pass.
    store.keys.clear();
    put("PPMrelease", c.data);
    const Held h = construct();
    // The default has to replace the bad value in the store as well as in the effect, or the next
    // construction would meet it again.
    EXPECT_EQ(stored("PPMrelease"), 0.6f);
    EXPECT_NEAR(h.ppmRelease, 0.6, 1e-7);
  }
}

TEST_F(Preferences, RemovingOneValueRestoresJustThatOne) {
  construct();
  // 0.9 differs from the default 0.6, so the second construction would give itself away if it
  // rewrote all four values.
  put("VUtimeConst", 0.9f);
  store.keys[kPreferences].erase("PPMhold");
  construct();
  EXPECT_EQ(stored("PPMhold"), 1.0f);
  EXPECT_EQ(stored("VUtimeConst"), 0.9f);
}

TEST_F(Preferences, SettersStoreForTheNextConstruction) {
  qvtest::TestHost host;
  host.beginDirect();
  auto* fx = new VeziVaze(qvtest::TestHost::callback());
  host.endDirect(fx->getAeffect());
  fx->setPpmHold(2.5);
  EXPECT_EQ(stored("PPMhold"), 2.5f);
  // A setter changes only the store. The running effect keeps the value it read at construction,
  // while the getter already answers the new one.
  EXPECT_EQ(fx->heldPpmHold(), 1.0);
  EXPECT_EQ(fx->getPpmHold(), 2.5);
  fx->setVuReference(-18.0);
  EXPECT_NEAR(fx->getVuReference(), -18.0, 1e-6) << "the getter answers the stored value itself";
  host.closeEffect();
  // A new effect picks up the stored -18 dB as 10^-0.9, about 0.1259.
  EXPECT_NEAR(construct().vuReference, std::pow(10.0, -18.0 * 0.05), 1e-7);
}

TEST_F(Preferences, AnUnwritableStoreFallsBackToTheDefaults) {
  store.refuseCreate = true;
  const Held h = construct();
  // Neither the reading nor the failed writing may leave a key behind, not even an empty one.
  EXPECT_TRUE(store.keys.empty());
  EXPECT_NEAR(h.vuReference, 0.19953, 1e-5);
  EXPECT_NEAR(h.ppmRelease, 0.6, 1e-7);
}

// The store as the effect's constructor sees it, counting the Preferences key's
// openings for reading and for writing.
class CountingStore : public MemorySettingsStore {
 public:
  std::unique_ptr<qv::system::SettingsKey> createKey(const std::string& path) override {
    // Counted before the call is passed on, so a refused attempt counts as well. That is why the
    // unwritable store below expects one.
    if (path == kPreferences) ++creates;
    return MemorySettingsStore::createKey(path);
  }
  std::unique_ptr<qv::system::SettingsKey> openKey(const std::string& path) override {
    if (path == kPreferences) ++opens;
    return MemorySettingsStore::openKey(path);
  }
  int opens = 0, creates = 0;
};

// Every opening of the key locks and reads a file (or the registry) shared with other
// processes: construction reads it once, and opens it for writing only when there is
// something to write, then writes every missing value at once.
TEST(PreferenceKeyOpenings, OneReadAndAtMostOneWritePerConstruction) {
  struct Case {
    const char* what;
    std::vector<const char*> stored;  // the values present before construction
    bool refuseWrites;
    int creates;
  };
  // Only the store with all four values avoids an opening for writing. With one or with four
  // missing, a single opening has to serve them all.
  const Case cases[] = {
      {"an empty store", {}, false, 1},
      {"all four stored", {"VUreference", "VUtimeConst", "PPMrelease", "PPMhold"}, false, 0},
      {"one of four missing", {"VUreference", "VUtimeConst", "PPMrelease"}, false, 1},
      {"an unwritable empty store", {}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingStore store;
    store.refuseCreate = c.refuseWrites;
    uint8_t stored[4];
    // 0.25 is exact in binary, so held doubles can be compared with it without a tolerance, and it
    // is none of the defaults.
    qv::floatToBytes(0.25f, stored);
    for (const char* name : c.stored) store.keys[kPreferences][name] = {ValueType::Binary, {stored, stored + 4}};
    const qv::system::ScopedSettingsStore scoped(store);
    qvtest::TestHost host;
    host.beginDirect();
    auto* fx = new VeziVaze(qvtest::TestHost::callback());
    host.endDirect(fx->getAeffect());
    EXPECT_EQ(store.opens, 1);
    EXPECT_EQ(store.creates, c.creates);
    // What was stored is held, the rest are the defaults, and (when it could be) all four are stored.
    const bool ppmHoldStored = c.stored.size() == 4;
    // PPMhold is listed only in the case that stores all four, so the number of stored values
    // tells which result to expect.
    EXPECT_EQ(fx->heldPpmHold(), ppmHoldStored ? 0.25 : 1.0);
    // VUtimeConst is present in each case that stores anything. Its default is compared as the
    // widened float, because the double 0.6 is a different number.
    EXPECT_EQ(fx->heldVuTimeConstant(), c.stored.empty() ? double(0.6f) : 0.25);
    // With writes refused the key does not exist, and operator[] then makes an empty one, whose
    // size is 0.
    EXPECT_EQ(store.keys[kPreferences].size(), c.refuseWrites ? 0u : 4u);
    host.closeEffect();
  }
}

}  // namespace
