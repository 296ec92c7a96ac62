// The module the Windows loader reads BITMAP resources from. Set once by the
// DLL's entry on process attach, read on the GUI thread.
#include <atomic>

#include "resources/bitmap_resources.h"

namespace qv::resources {

namespace {
std::atomic<void*> moduleHandle{nullptr};
}

void setModuleHandle(void* module) { moduleHandle.store(module, std::memory_order_relaxed); }

void* getModuleHandle() { return moduleHandle.load(std::memory_order_relaxed); }

}  // namespace qv::resources
