/*
 * Turns a map of named, typed values into one flat byte string and back. Encoding appends fields
 * in map order, so equal contents give equal bytes. Decoding walks the same fields through a
 * Reader, checks each length before using it, and gives up on the whole key at the first mismatch.
 */
#include "platform/system/key_file_format.h"

#include <cstring>

namespace qv::system {

namespace {
constexpr char kMagic[4] = {'Q', 'V', 'S', 'K'};
constexpr uint32_t kVersion = 1;
constexpr size_t kMaxValues = 1024;
constexpr size_t kMaxValueBytes = 1 << 16;

void putU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A cursor over borrowed bytes, which must outlive it. pos never passes bytes.size(), and a failed
// read leaves it where it was.
struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t pos = 0;
  bool take(size_t n) {
    // Subtracting on this side cannot wrap because pos <= size, whereas pos + n could overflow for
    // a large n.
    if (bytes.size() - pos < n) return false;
    pos += n;
    return true;
  }
  bool u8(uint8_t& v) {
    if (!take(1)) return false;
    v = bytes[pos - 1];
    return true;
  }
  bool u16(uint16_t& v) {
    if (!take(2)) return false;
    v = static_cast<uint16_t>(bytes[pos - 2] | (bytes[pos - 1] << 8));
    return true;
  }
  bool u32(uint32_t& v) {
    if (!take(4)) return false;
    v = 0;
    // Bytes 01 02 00 00 give 1 + 2 * 256 = 513 on a host of either byte order.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[pos - 4 + i]) << (8 * i);
    return true;
  }
};
}  // namespace

std::vector<uint8_t> encodeKeyFile(const KeyContents& contents) {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  putU32(out, kVersion);
  putU32(out, static_cast<uint32_t>(contents.size()));
  for (const auto& [name, value] : contents) {
    putU16(out, static_cast<uint16_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(static_cast<uint8_t>(value.type));
    putU32(out, static_cast<uint32_t>(value.data.size()));
    out.insert(out.end(), value.data.begin(), value.data.end());
  }
  return out;
}

std::optional<KeyContents> decodeKeyFile(const std::vector<uint8_t>& bytes) {
  // 12 bytes are the magic, version and count, the smallest valid file, which holds no values.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  Reader r{bytes, 4};
  uint32_t version = 0, count = 0;
  if (!r.u32(version) || version != kVersion || !r.u32(count) || count > kMaxValues) return std::nullopt;
  KeyContents contents;
  for (uint32_t i = 0; i < count; ++i) {
    uint16_t nameLength = 0;
    if (!r.u16(nameLength)) return std::nullopt;
    const size_t nameAt = r.pos;
    if (!r.take(nameLength)) return std::nullopt;
    std::string name(bytes.begin() + nameAt, bytes.begin() + nameAt + nameLength);
    uint8_t type = 0;
    uint32_t size = 0;
    if (!r.u8(type) || (type != static_cast<uint8_t>(ValueType::Binary) && type != static_cast<uint8_t>(ValueType::String)))
      return std::nullopt;
    // The size limit is tested before any data is copied.
    if (!r.u32(size) || size > kMaxValueBytes) return std::nullopt;
    const size_t dataAt = r.pos;
    if (!r.take(size)) return std::nullopt;
    // If a name occurs twice, the later value wins.
    contents[name] = {static_cast<ValueType>(type), std::vector<uint8_t>(bytes.begin() + dataAt, bytes.begin() + dataAt + size)};
  }
  // Bytes left over after the last value make the key invalid.
  if (r.pos != bytes.size()) return std::nullopt;
  return contents;
}

}  // namespace qv::system
