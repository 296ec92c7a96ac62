// Windows: the bitmaps are BITMAP resources of the plug-in DLL. The resource data
// is the DIB without its file header, decoded like the embedded table elsewhere.
#include <windows.h>

#include "resources/bitmap_resources.h"
#include "resources/dib_decoder.h"

namespace qv::resources {

namespace {

const char moduleAnchor = 0;  // any address inside this module

// Without a stored handle, the module that holds this code (the DLL itself).
HMODULE resourceModule() {
  if (void* stored = getModuleHandle()) return static_cast<HMODULE>(stored);
  HMODULE self = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  if (!GetModuleHandleExA(flags, &moduleAnchor, &self)) return nullptr;
  return self;
}

}  // namespace

bool loadBitmapResource(int id, Pixels& out) {
  if (id <= 0 || id > 0xFFFF) return false;  // resource ids are 16-bit
  HMODULE module = resourceModule();
  if (!module) return false;
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (!info) return false;
  const DWORD size = SizeofResource(module, info);
  HGLOBAL handle = LoadResource(module, info);
  if (!handle || size == 0) return false;
  const void* data = LockResource(handle);
  if (!data) return false;
  return decodeDib(static_cast<const uint8_t*>(data), size, out);
}

}  // namespace qv::resources
