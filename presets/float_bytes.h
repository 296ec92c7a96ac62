// 32-bit words and floats as stored in settings and files: least significant byte
// first, floats as IEEE 754.
#pragma once

#include <cstdint>
#include <cstring>

namespace qv {

inline void u32ToBytes(uint32_t v, uint8_t out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline uint32_t u32FromBytes(const uint8_t in[4]) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in[i]) << (8 * i);
  return v;
}

inline void floatToBytes(float v, uint8_t out[4]) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  u32ToBytes(bits, out);
}

inline float floatFromBytes(const uint8_t in[4]) {
  const uint32_t bits = u32FromBytes(in);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

}  // namespace qv
