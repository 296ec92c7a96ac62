// Who the plug-in is, for every edition: names, the version, and the ids hosts
// store in their projects. The version number comes from the build
// (project_version.h, written from the project's version); everything shown to a
// host or a user is derived from this record.
#pragma once

#include <cstdint>

#include "version/project_version.h"

namespace qv {

struct Identity {
  const char* name;     // the effect's name
  const char* vendor;
  const char* product;  // the product string
  const char* version;  // "major.minor.micro"
  int versionMajor, versionMinor, versionMicro;
  // The VST2 vendor version: the version's digits read as one number, a trailing
  // zero for the build ("1.1.2" is 1120).
  int32_t vendorVersion;
  char uniqueId[4];            // the VST2 unique id, also the bank files' plug-in id
  uint32_t vst3ClassId[4];     // the VST3 class id's four numbers: fixed forever
  const char* lv2Uri;          // the stereo plug-in's URI; the others extend it
};

inline constexpr Identity kIdentity{
    "Quarn Velmoor",
    "Quarnsound",
    "Quarn Velmoor - opto compressor",
    QV_VERSION_STRING,
    kVersionMajor,
    kVersionMinor,
    kVersionMicro,
    ((kVersionMajor * 10 + kVersionMinor) * 10 + kVersionMicro) * 10,
    {'Q', 'V', 'M', 'R'},
    {0x7C1A93E4, 0x2B6D4F58, 0x9E03A1C7, 0x51D8B62F},
    "urn:quarnsound:velmoor",
};

static_assert(kVersionMajor >= 0 && kVersionMajor < 10 && kVersionMinor >= 0 && kVersionMinor < 10 &&
                  kVersionMicro >= 0 && kVersionMicro < 10,
              "the vendor version holds one digit per part of the version");

// True if text begins with prefix (for the URIs derived from lv2Uri).
constexpr bool startsWith(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}

}  // namespace qv
