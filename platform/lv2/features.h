// Looking up what an LV2 host offers: the data of a feature by URI, and URIDs
// through the host's map. Any thread the calling LV2 function runs on.
#pragma once

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

namespace qv::lv2 {

// The data of the feature named uri, or null when the host does not offer it
// (a null list included). A feature offered with null data answers null as well.
const void* findFeatureData(const LV2_Feature* const* features, const char* uri);
// True when the host lists the feature at all (data or not).
bool hasFeature(const LV2_Feature* const* features, const char* uri);

// The host's URID map, or null.
const LV2_URID_Map* findUridMap(const LV2_Feature* const* features);
// 0 when there is no map.
LV2_URID mapUri(const LV2_URID_Map* map, const char* uri);

}  // namespace qv::lv2
