// What the module's exported entry does for a host: the effect, with the panel
// the module gives it, behind its AEffect record.
#pragma once

#include "plugin/vezi_vaze.h"

namespace qv {

// Null without a host callback or for a host too old to answer audioMasterVersion;
// otherwise a new effect with the editor `makeEditor` makes for it (none when null).
AEffect* openEffect(audioMasterCallback audioMaster, EditorFactory makeEditor);

}  // namespace qv
