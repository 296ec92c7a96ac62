// What the effect reported to its panel since the panel last looked: changed
// parameters (one bit each), a new program name, a meter reset. Hosts make those
// calls from any thread (automation from the audio thread), so they only raise
// flags here: lock-free, without allocation or system calls. The panel takes the
// flags in its idle on the GUI thread and reads the values from the effect there.
//
// A flag is raised after the value it announces has been stored (release) and
// taken before that value is read (acquire): the idle that takes a flag sees the
// value that raised it, or a newer one.
#pragma once

#include <atomic>
#include <cstdint>

class PendingPanelUpdates {
 public:
  static constexpr int kMaxParameters = 32;

  // ---- any thread ---------------------------------------------------------------
  // Parameter `index` changed; indices outside 0 - 31 are ignored.
  void markParameter(int index) {
    if (index < 0 || index >= kMaxParameters) return;
    parameters.fetch_or(uint32_t(1) << index, std::memory_order_release);
  }
  void markProgramName() { programName.store(true, std::memory_order_release); }
  void markProgramList() { programList.store(true, std::memory_order_release); }
  void markMeterReset() { meterReset.store(true, std::memory_order_release); }

  // ---- GUI thread ---------------------------------------------------------------
  // The parameters marked since the last call (bit k: parameter k); cleared.
  uint32_t takeParameters() { return parameters.exchange(0, std::memory_order_acquire); }
  bool takeProgramName() { return programName.exchange(false, std::memory_order_acquire); }
  // Rare news: a plain read first keeps an idle without it as cheap as before.
  bool takeProgramList() {
    return programList.load(std::memory_order_relaxed) && programList.exchange(false, std::memory_order_acquire);
  }
  bool takeMeterReset() { return meterReset.exchange(false, std::memory_order_acquire); }
  // Forgets everything marked so far (a panel about to be built reads every value anew).
  void clear() {
    takeParameters();
    takeProgramName();
    takeProgramList();
    takeMeterReset();
  }

 private:
  std::atomic<uint32_t> parameters{0};
  std::atomic<bool> programName{false};
  std::atomic<bool> programList{false};  // every program's name
  std::atomic<bool> meterReset{false};
};

static_assert(std::atomic<uint32_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "panel updates are raised from the audio thread");
