// The module the Windows loader reads the picture resources from (set once by the
// DLL's entry on process attach, read on the GUI thread), and the loaders' count
// of decoded pictures.
#include <atomic>

#include "resources/bitmap_resources.h"

namespace qv::resources {

namespace {
std::atomic<void*> moduleHandle{nullptr};
std::atomic<unsigned long> decodeCount{0};
}  // namespace

void countBitmapDecode() { decodeCount.fetch_add(1, std::memory_order_relaxed); }

unsigned long bitmapDecodeCount() { return decodeCount.load(std::memory_order_relaxed); }

void setModuleHandle(void* module) { moduleHandle.store(module, std::memory_order_relaxed); }

void* getModuleHandle() { return moduleHandle.load(std::memory_order_relaxed); }

}  // namespace qv::resources
