// Windows: the bitmaps are BITMAP resources of the plug-in DLL. The resource data
// is the DIB without its file header, decoded like the embedded table elsewhere.
#include <windows.h>

#include "resources/bitmap_resources.h"
#include "resources/dib_decoder.h"
#include "resources/png_decoder.h"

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

bool loadBitmapResource(int id, Pixels& out) {
  DWORD size = 0;
  const uint8_t* data = findResource(id, MAKEINTRESOURCEA(2) /* RT_BITMAP */, size);
  if (!data) return false;
  countBitmapDecode();
  return decodeDib(data, size, out);
}

bool loadLargeBitmapResource(int id, Pixels& out) {
  DWORD size = 0;
  const uint8_t* data = findResource(id, "PNG", size);
  if (!data) return false;
  countBitmapDecode();
  return decodePng(data, size, out);
}

}  // namespace qv::resources
