// The window tests' host loop: one turn (the host window's own work, then the
// panel's idle or the host's run loop) repeated at about 30 a second, until a
// condition holds or for a number of turns.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace qvtest {

// Turns until `done` holds (checked after every turn), at most `patience` seconds.
inline bool turnUntil(const std::function<void()>& turn, const std::function<bool()>& done, double patience) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience);
  do {
    turn();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

inline void turnFor(const std::function<void()>& turn, int turns) {
  for (int i = 0; i < turns; ++i) {
    turn();
    std::this_thread::sleep_for(std::chrono::milliseconds(33));
  }
}

}  // namespace qvtest
