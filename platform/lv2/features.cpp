/*
 * One linear search by URI string over the host's feature array serves the data, presence and URID
 * map lookups.
 */
#include "platform/lv2/features.h"

#include <cstring>

namespace qv::lv2 {

namespace {
const LV2_Feature* findFeature(const LV2_Feature* const* features, const char* uri) {
  if (!features || !uri) return nullptr;
  // The array ends with a null pointer, so no count is needed.
  for (const LV2_Feature* const* f = features; *f; ++f)
    if ((*f)->URI && std::strcmp((*f)->URI, uri) == 0) return *f;
  return nullptr;
}
}  // namespace

const void* findFeatureData(const LV2_Feature* const* features, const char* uri) {
  const LV2_Feature* feature = findFeature(features, uri);
  return feature ? feature->data : nullptr;
}

bool hasFeature(const LV2_Feature* const* features, const char* uri) { return findFeature(features, uri) != nullptr; }

const LV2_URID_Map* findUridMap(const LV2_Feature* const* features) {
  const auto* map = static_cast<const LV2_URID_Map*>(findFeatureData(features, LV2_URID__map));
  // A map without its function pointer counts as absent, so callers may call through a non-null
  // result.
  return (map && map->map) ? map : nullptr;
}

LV2_URID mapUri(const LV2_URID_Map* map, const char* uri) {
  return (map && map->map && uri) ? map->map(map->handle, uri) : 0;
}

}  // namespace qv::lv2
