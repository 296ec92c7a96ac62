// Counting replacements of the global operator new (and, with glibc, of malloc,
// calloc and realloc): every request made while counting is on is counted,
// also those from modules the program loads.
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
// The allocator's own entry points in glibc. The replacements below forward to these, because
// calling malloc from there would call themselves again.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
#endif

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

// One count per request, however it is served.
void* counted(std::size_t size) {
  // With glibc the request then bypasses the malloc replaced below; going through it would count
  // one new twice.
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
#if defined(__GLIBC__)
  // operator new must give a non-null pointer even for size 0, while malloc(0) may answer null.
  void* p = __libc_malloc(size ? size : 1);
#else
  void* p = std::malloc(size ? size : 1);
#endif
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
// Plain free matches, since the replaced forms of new take their memory from the malloc family.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#if defined(__GLIBC__)
extern "C" void* malloc(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
// Each call counts as one request, even if the block is resized in place.
extern "C" void* realloc(void* p, std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
#endif


namespace qvtest {

// The total is cleared before counting goes on, so no early request is lost. A nested start would
// also clear the outer count.
void startCountingAllocations() {
  allocations.store(0);
  counting.store(true);
}

long stopCountingAllocations() {
  counting.store(false);
  return allocations.load();
}

}  // namespace qvtest
