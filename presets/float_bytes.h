// 32-bit floats as stored in settings and files: IEEE 754, least significant byte first.
#pragma once

#include <cstdint>
#include <cstring>

namespace qv {

inline void floatToBytes(float v, uint8_t out[4]) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline float floatFromBytes(const uint8_t in[4]) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[i]) << (8 * i);
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

}  // namespace qv
