// Counts the heap allocations a piece of code makes (the program that links
// tests/support/allocation_counter.cpp replaces operator new and malloc).
#pragma once

namespace qvtest {

void startCountingAllocations();
long stopCountingAllocations();

// The allocations made while f runs.
template <typename F>
long allocationsDuring(F&& f) {
  startCountingAllocations();
  f();
  return stopCountingAllocations();
}

}  // namespace qvtest
