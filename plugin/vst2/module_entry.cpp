// The module's one entry, exported as VSTPluginMain and as main: every effect
// gets its panel.
#include "plugin/panel_factory.h"
#include "plugin/vst2/entry.h"

#if defined(_WIN32)
#define QV_EXPORT extern "C"  // exported through the module definition file
#else
#define QV_EXPORT extern "C" __attribute__((visibility("default")))
#endif

QV_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster) {
  return qv::openEffect(audioMaster, createEditor);
}

#if !defined(_WIN32) && !defined(QV_NO_LEGACY_MAIN)
// Older Linux hosts look for "main": the same function under a second name, as
// the Windows module definition file exports it. Programs that link the entry
// statically (the offline renderer) have a main of their own and leave it out.
QV_EXPORT AEffect* VSTCALLBACK qvLegacyMain(audioMasterCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif
