// The on-disk form of one settings key: pure encode/decode, explicit byte order.
//
//   "QVSK"  u32 version (1)  u32 count
//   count x { u16 name length, name bytes, u8 type, u32 data length, data bytes }
//
// All integers little-endian. Anything inconsistent decodes as "no key".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/settings_store.h"

namespace qv::system {

struct KeyValue {
  ValueType type;
  std::vector<uint8_t> data;
};
using KeyContents = std::map<std::string, KeyValue>;

std::vector<uint8_t> encodeKeyFile(const KeyContents& contents);
std::optional<KeyContents> decodeKeyFile(const std::vector<uint8_t>& bytes);

}  // namespace qv::system
