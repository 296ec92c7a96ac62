// Module variant without a panel: the effect runs with no editor object.
#include "plugin/vezi_vaze.h"

AEffEditor* createEditor(VeziVaze* /*effect*/) { return nullptr; }
