// The module's one entry, exported as VSTPluginMain and as main.
#include "plugin/vezi_vaze.h"

#if defined(_WIN32)
#define QV_EXPORT extern "C"  // exported through the module definition file
#else
#define QV_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
  if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  return new VeziVaze(audioMaster);
}

AEffect* entry(audioMasterCallback audioMaster) {
  if (!audioMaster) return nullptr;
  if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;  // host too old
  AudioEffect* effect = createEffectInstance(audioMaster);
  return effect ? effect->getAeffect() : nullptr;
}

}  // namespace

QV_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster) { return entry(audioMaster); }

#if !defined(_WIN32) && !defined(QV_NO_LEGACY_MAIN)
// Older Linux hosts look for "main": the same function under a second name, as
// the Windows module definition file exports it. Programs that link the entry
// statically (the offline renderer) have a main of their own and leave it out.
QV_EXPORT AEffect* VSTCALLBACK qvLegacyMain(audioMasterCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif
