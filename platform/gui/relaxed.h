// A value one thread writes and another reads, as a relaxed atomic that reads
// and assigns like the plain value. Control values and dirty flags are of this
// kind: host automation may set them from the audio thread while the GUI thread
// draws.
#pragma once

#include <atomic>

template <typename T>
class Relaxed {
 public:
  Relaxed(T v = T()) : a(v) {}  // NOLINT: converts like the plain value
  Relaxed(const Relaxed& other) : a(other.load()) {}
  Relaxed& operator=(T v) {
    a.store(v, std::memory_order_relaxed);
    return *this;
  }
  Relaxed& operator=(const Relaxed& other) { return *this = other.load(); }
  operator T() const { return load(); }  // NOLINT
  T load() const { return a.load(std::memory_order_relaxed); }

 private:
  std::atomic<T> a;
};
