#include "platform/system/file_settings_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/settings_store.h"
#include "plugin/vezi_vaze.h"
#include "presets/meter_preferences.h"
#include "presets/panel_scale_preference.h"
#include "tests/support/vst_host.h"

namespace {

using qv::system::FileSettingsStore;
using qv::system::ValueType;

const std::string kMemoA = "SOFTWARE\\Quarnsound\\QNVM01\\MemoA";

class FileStore : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qv-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    folder = root + "/nested/QNVM01";
  }
  void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

  std::string root, folder;
};

std::vector<uint8_t> bytes(std::initializer_list<uint8_t> b) { return b; }

TEST_F(FileStore, WrittenValuesAreReadBackByAnotherStore) {
  {
    FileSettingsStore store(folder);
    EXPECT_EQ(store.openKey(kMemoA), nullptr) << "no key yet";
    auto key = store.createKey(kMemoA);
    ASSERT_NE(key, nullptr);
    const uint8_t v[4] = {0, 0, 0x80, 0x3F};
    EXPECT_TRUE(key->setValue("param  0", ValueType::Binary, v, 4));
    EXPECT_TRUE(key->setValue("name", ValueType::String, "Vox", 4));
  }
  FileSettingsStore other(folder);
  auto key = other.openKey(kMemoA);
  ASSERT_NE(key, nullptr);
  std::vector<uint8_t> data;
  ValueType type{};
  ASSERT_TRUE(key->queryValue("param  0", data, &type));
  EXPECT_EQ(data, bytes({0, 0, 0x80, 0x3F}));
  EXPECT_EQ(type, ValueType::Binary);
  ASSERT_TRUE(key->queryValue("name", data, &type));
  EXPECT_EQ(type, ValueType::String);
  EXPECT_EQ(data.size(), 4u);
  EXPECT_FALSE(key->queryValue("missing", data));
  EXPECT_FALSE(key->setValue("x", ValueType::Binary, "", 0)) << "opened for reading only";
}

TEST_F(FileStore, UpdatesKeepTheOtherValues) {
  FileSettingsStore store(folder);
  store.createKey(kMemoA)->setValue("a", ValueType::Binary, "1", 1);
  store.createKey(kMemoA)->setValue("b", ValueType::Binary, "2", 1);
  auto key = store.openKey(kMemoA);
  std::vector<uint8_t> data;
  EXPECT_TRUE(key->queryValue("a", data));
  EXPECT_TRUE(key->queryValue("b", data));
}

TEST_F(FileStore, PathsOutsideTheProductKeyAreRefused) {
  FileSettingsStore store(folder);
  const char* bad[] = {"SOFTWARE\\Other\\MemoA", "SOFTWARE\\Quarnsound\\QNVM01\\..", "SOFTWARE\\Quarnsound\\QNVM01\\a/b",
                       "SOFTWARE\\Quarnsound\\QNVM01\\a\\b", "SOFTWARE\\Quarnsound\\QNVM01\\", "MemoA",
                       "SOFTWARE\\Quarnsound\\QNVM01\\../../etc"};
  for (const char* path : bad) {
    EXPECT_EQ(store.fileFor(path), "") << path;
    EXPECT_EQ(store.createKey(path), nullptr) << path;
    EXPECT_EQ(store.openKey(path), nullptr) << path;
  }
  EXPECT_EQ(store.fileFor(kMemoA), folder + "/MemoA.key");
}

TEST_F(FileStore, DamagedFileReadsAsMissingAndIsReplacedOnWrite) {
  FileSettingsStore store(folder);
  store.createKey(kMemoA)->setValue("a", ValueType::Binary, "1", 1);
  {
    std::ofstream damaged(folder + "/MemoA.key", std::ios::binary | std::ios::trunc);
    damaged << "QVSK garbage";
  }
  EXPECT_EQ(store.openKey(kMemoA), nullptr);
  store.createKey(kMemoA)->setValue("b", ValueType::Binary, "2", 1);
  auto key = store.openKey(kMemoA);
  ASSERT_NE(key, nullptr);
  std::vector<uint8_t> data;
  EXPECT_TRUE(key->queryValue("b", data));
}

TEST_F(FileStore, UnwritableFolderFailsCleanly) {
  FileSettingsStore store("/proc/qv-no-such-place/QNVM01");
  EXPECT_EQ(store.createKey(kMemoA), nullptr);
  EXPECT_EQ(store.openKey(kMemoA), nullptr);
}

TEST_F(FileStore, ConcurrentStoresNeverMixOrLoseValues) {
  // Two writers each store a whole set of values, over and over, at the same time;
  // a third value is written by one of them alone. Every reader must see one
  // writer's complete set, and nothing written by either may vanish.
  const int rounds = 200;
  auto writer = [&](uint8_t id) {
    FileSettingsStore store(folder);
    for (int r = 0; r < rounds; ++r) {
      auto key = store.createKey(kMemoA);
      ASSERT_NE(key, nullptr);
      for (int i = 0; i < 12; ++i) key->setValue("param" + std::to_string(i), ValueType::Binary, &id, 1);
      const std::string own = "only" + std::to_string(id);
      key->setValue(own, ValueType::Binary, &id, 1);
    }
  };
  std::atomic<int> finished{0};
  auto run = [&](uint8_t id) {
    writer(id);
    ++finished;
  };
  std::thread a(run, uint8_t{1}), b(run, uint8_t{2});
  FileSettingsStore reader(folder);
  int seen = 0;
  // Read for as long as the writers run.
  while (finished.load() < 2) {
    auto key = reader.openKey(kMemoA);
    if (!key) continue;
    std::vector<uint8_t> first, data;
    ASSERT_TRUE(key->queryValue("param0", first));
    for (int p = 1; p < 12; ++p) {
      ASSERT_TRUE(key->queryValue("param" + std::to_string(p), data));
      ASSERT_EQ(data, first) << "a mixed key";
    }
    ++seen;
  }
  a.join();
  b.join();
  auto key = reader.openKey(kMemoA);
  ASSERT_NE(key, nullptr);
  std::vector<uint8_t> data;
  EXPECT_TRUE(key->queryValue("only1", data));
  EXPECT_TRUE(key->queryValue("only2", data));
  // No temporary file is left behind.
  EXPECT_EQ(std::system(("ls '" + folder + "' | grep -q tmp").c_str()) == 0, false);
  EXPECT_GT(seen, 0);
}

// Runs `operation` and fails the whole program if it has not returned after
// `seconds`: a hang must not hang the test run as well.
void withinSeconds(int seconds, const std::function<void()>& operation) {
  auto done = std::async(std::launch::async, operation);
  if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    std::fprintf(stderr, "the settings store waited more than %d s\n", seconds);
    std::fflush(stderr);
    std::_Exit(1);
  }
  done.get();
}

// What a settings folder may hold where a key or its lock should be. Each reads
// as a missing value, quickly, and never makes the store touch anything outside
// its folder.
TEST_F(FileStore, OddEntriesReadAsMissingWithoutWaitingOrLeavingTheFolder) {
  const std::string outside = root + "/outside";
  enum Write { kRefused, kReplaces, kGoesNowhere };  // what a write does afterwards
  struct Case {
    const char* what;
    std::function<void(const std::string& key)> make;  // given the key file's path
    Write write;
  };
  const Case cases[] = {
      {"key file is a FIFO", [](const std::string& key) { ASSERT_EQ(mkfifo(key.c_str(), 0600), 0); }, kReplaces},
      {"lock file is a FIFO", [](const std::string& key) { ASSERT_EQ(mkfifo((key + ".lock").c_str(), 0600), 0); },
       kRefused},
      {"key file is a symlink to a good key elsewhere",
       [&](const std::string& key) {
         {
           FileSettingsStore elsewhere(outside);
           elsewhere.createKey(kMemoA)->setValue("a", ValueType::Binary, "1", 1);
         }
         ASSERT_EQ(symlink((outside + "/MemoA.key").c_str(), key.c_str()), 0);
       },
       kReplaces},
      {"lock file is a symlink to a file not yet there",
       [&](const std::string& key) {
         ASSERT_EQ(symlink((outside + "/created-through-the-link").c_str(), (key + ".lock").c_str()), 0);
       },
       kRefused},
      // The replacing rename cannot go over a folder: the write is lost, the folder stays.
      {"key file is a folder", [](const std::string& key) { ASSERT_EQ(mkdir(key.c_str(), 0700), 0); },
       kGoesNowhere},
      {"key file links to an endless device",
       [](const std::string& key) { ASSERT_EQ(symlink("/dev/zero", key.c_str()), 0); }, kReplaces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::system(("rm -rf '" + folder + "' '" + outside + "'").c_str());
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "' '" + outside + "'").c_str()), 0);
    FileSettingsStore store(folder);
    const std::string key = store.fileFor(kMemoA);
    c.make(key);
    if (HasFatalFailure()) return;
    withinSeconds(5, [&] { EXPECT_EQ(store.openKey(kMemoA), nullptr); });
    withinSeconds(5, [&] {
      auto written = store.createKey(kMemoA);
      EXPECT_EQ(written == nullptr, c.write == kRefused);
      if (written) written->setValue("b", ValueType::Binary, "2", 1);
    });
    EXPECT_NE(access((outside + "/created-through-the-link").c_str(), F_OK), 0) << "a file made through the link";
    if (c.write == kGoesNowhere) withinSeconds(5, [&] { EXPECT_EQ(store.openKey(kMemoA), nullptr); });
    if (c.write == kReplaces) {
      // The odd entry is replaced by a real key; whatever the link pointed to is untouched.
      struct stat st;
      ASSERT_EQ(lstat(key.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode));
      withinSeconds(5, [&] {
        auto read = store.openKey(kMemoA);
        ASSERT_NE(read, nullptr);
        std::vector<uint8_t> data;
        EXPECT_TRUE(read->queryValue("b", data));
        EXPECT_FALSE(read->queryValue("a", data));
      });
    }
  }
  FileSettingsStore elsewhere(outside);
  if (auto kept = elsewhere.openKey(kMemoA)) {
    std::vector<uint8_t> data;
    EXPECT_FALSE(kept->queryValue("b", data)) << "a write went through the link";
  }
}

TEST_F(FileStore, ALockHeldForeverCostsABoundedWait) {
  FileSettingsStore store(folder);
  store.createKey(kMemoA)->setValue("a", ValueType::Binary, "1", 1);
  // Another holder of the lock (flock locks belong to the open file): it never lets go.
  const int holder = open((store.fileFor(kMemoA) + ".lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  const auto start = std::chrono::steady_clock::now();
  withinSeconds(10, [&] {
    EXPECT_EQ(store.createKey(kMemoA), nullptr) << "no write without the lock";
    // Replacements are atomic renames: the reader that gives up waiting reads the whole file.
    auto read = store.openKey(kMemoA);
    ASSERT_NE(read, nullptr);
    std::vector<uint8_t> data;
    EXPECT_TRUE(read->queryValue("a", data));
  });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  close(holder);
  EXPECT_NE(store.createKey(kMemoA), nullptr) << "let go: the store writes again";
}

// Another process holding a key's lock until the object goes (flock locks of another
// process, as a second host or instance has them).
class LockHolder {
 public:
  explicit LockHolder(const std::string& lockFile) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(release[1]);  // the parent's end: its closing is the signal to let go
      const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      const char ok = (fd >= 0 && flock(fd, LOCK_EX) == 0) ? 1 : 0;
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      char byte;
      while (read(release[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    char ok = 0;
    held = pid > 0 && read(ready[0], &ok, 1) == 1 && ok == 1;
    close(ready[0]);
  }
  ~LockHolder() {
    close(release[1]);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
  bool held = false;

 private:
  pid_t pid = -1;
  int release[2] = {-1, -1};
};

// The store's clock, replaced: a pause moves it on at once and is added up.
struct FakeClock {
  std::chrono::steady_clock::time_point now{};
  std::chrono::nanoseconds waited{0};
  FileSettingsStore::LockTiming timing() {
    FileSettingsStore::LockTiming t;
    t.now = [this] { return now; };
    t.sleep = [this](std::chrono::nanoseconds d) {
      now += d;
      waited += d;
    };
    return t;
  }
};

const std::string kPreferences = "SOFTWARE\\Quarnsound\\QNVM01\\Preferences";

// Each instantiation (the effect's constructor reading its four meter preferences,
// a missing one written back; a panel reading its size) waits for a held lock once,
// a second at most in all, and goes on with the defaults.
TEST_F(FileStore, ALockedKeyCostsEachInstantiationOneWaitAtMost) {
  struct Case {
    const char* what;
    bool keysStored;  // the preferences exist (only reads then) or are missing (reads and writes)
    std::function<void()> instantiate;
  };
  qvtest::TestHost host;
  const auto effect = [&] {
    host.beginDirect();
    VeziVaze* fx = new VeziVaze(qvtest::TestHost::callback());
    host.endDirect(fx->getAeffect());
    host.closeEffect();
  };
  const Case cases[] = {
      {"effect, preferences missing", false, effect},
      {"effect, preferences stored", true, effect},
      {"panel size", false, [] { EXPECT_EQ(qv::resolvePanelScale(qv::system::settingsStore()), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::system(("rm -rf '" + folder + "'").c_str());
    FileSettingsStore store(folder);
    FakeClock clock;
    store.setLockTiming(clock.timing());
    const qv::system::ScopedSettingsStore scoped(store);
    if (c.keysStored)
      for (int k = 0; k < qv::kNumMeterPreferences; ++k)
        qv::writePreference(store, qv::kMeterPreferences[k].name, 0.25f);
    {
      std::system(("mkdir -p '" + folder + "'").c_str());
      LockHolder holder(store.fileFor(kPreferences) + ".lock");
      ASSERT_TRUE(holder.held);
      for (int instance = 1; instance <= 2; ++instance) {
        SCOPED_TRACE(instance);
        const auto before = clock.waited;
        c.instantiate();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(clock.waited - before).count();
        EXPECT_GT(ms, 0) << "the lock was not in the way";
        EXPECT_LE(ms, 1000) << "waited more than once";
      }
      // Nothing was written under another's lock; stored values were still read.
      EXPECT_EQ(store.openKey(kPreferences) != nullptr, c.keysStored);
      if (c.keysStored) {
        const qv::system::SettingsPatience patience;
        EXPECT_EQ(qv::readPreference(store, qv::kMeterPreferences[qv::kPpmHold].name, -1.0f), 0.25f);
      }
    }
    // Let go: the missing values are written by the next instantiation, without a wait.
    clock.waited = std::chrono::nanoseconds(0);
    c.instantiate();
    EXPECT_EQ(clock.waited, std::chrono::nanoseconds(0));
    EXPECT_NE(store.openKey(kPreferences), nullptr);
  }
}

TEST(FileStoreFolder, EnvironmentOrder) {
  struct Case {
    const char *settingsDir, *xdg, *home, *expected;
  };
  const Case cases[] = {
      {"/s", "/x", "/h", "/s"},
      {nullptr, "/x", "/h", "/x/Quarnsound/QNVM01"},
      {"", "", "/h", "/h/.config/Quarnsound/QNVM01"},
      {nullptr, nullptr, "/h", "/h/.config/Quarnsound/QNVM01"},
  };
  auto setOrClear = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  const std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
  const char* savedDir = getenv("QUARN_SETTINGS_DIR");
  const std::string savedDirValue = savedDir ? savedDir : "";
  for (const Case& c : cases) {
    setOrClear("QUARN_SETTINGS_DIR", c.settingsDir);
    setOrClear("XDG_CONFIG_HOME", c.xdg);
    setOrClear("HOME", c.home);
    EXPECT_EQ(FileSettingsStore::defaultFolder(), c.expected);
  }
  setenv("HOME", savedHome.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  if (savedDir)
    setenv("QUARN_SETTINGS_DIR", savedDirValue.c_str(), 1);
  else
    unsetenv("QUARN_SETTINGS_DIR");
}

}  // namespace
