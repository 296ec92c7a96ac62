// Windows module entry: remembers the DLL's instance handle, from which the panel
// bitmaps are loaded later.
#include <windows.h>

#include "resources/bitmap_resources.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    qv::resources::setModuleHandle(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
