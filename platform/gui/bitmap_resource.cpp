// Loading by resource id: the only part of the GUI layer that needs the module's
// bitmap table, kept apart so that the rest links without it.
#include "platform/gui/bitmap.h"

CBitmap::CBitmap(long id) : resourceID(id) {
  qv::resources::Pixels picture;
  if (!qv::resources::loadBitmapResource(int(id), picture)) return;
  decode(picture, pixels);
}
