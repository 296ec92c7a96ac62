/*
 * Turns a host's callback into an effect: openEffect checks that the host answers the version
 * query, has the effect built with the given editor factory and returns the AEffect record that
 * belongs to it.
 */
#include "plugin/vst2/entry.h"

namespace qv {

namespace {

AudioEffect* createEffectInstance(audioMasterCallback audioMaster, EditorFactory makeEditor) {
  if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  return new VeziVaze(audioMaster, makeEditor);
}

}  // namespace

AEffect* openEffect(audioMasterCallback audioMaster, EditorFactory makeEditor) {
  if (!audioMaster) return nullptr;
  if (audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;  // host too old
  AudioEffect* effect = createEffectInstance(audioMaster, makeEditor);
  return effect ? effect->getAeffect() : nullptr;
}

}  // namespace qv
