// Windows: the pictures are resources of the plug-in DLL (types QVART and
// QVART2X), the same bytes the embedded table holds elsewhere.
#include <windows.h>

#include "resources/bitmap_resources.h"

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

// The bytes of resource `id` of `type`; null when the module has none.
const uint8_t* findResource(int id, LPCSTR type, DWORD& size) {
  if (id <= 0 || id > 0xFFFF) return nullptr;  // resource ids are 16-bit
  HMODULE module = resourceModule();
  if (!module) return nullptr;
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
  if (!info) return nullptr;
  size = SizeofResource(module, info);
  HGLOBAL handle = LoadResource(module, info);
  if (!handle || size == 0) return nullptr;
  return static_cast<const uint8_t*>(LockResource(handle));
}

}  // namespace

bool findBitmapArtwork(int id, int scale, const uint8_t*& data, size_t& size) {
  if (scale != 1 && scale != 2) return false;
  DWORD bytes = 0;
  const uint8_t* found = findResource(id, scale == 1 ? "QVART" : "QVART2X", bytes);
  if (!found) return false;
  data = found;
  size = bytes;
  return true;
}

}  // namespace qv::resources
