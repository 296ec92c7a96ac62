// The module's own form of a panel picture: each frame of a filmstrip compressed
// on its own, so that a panel decodes only the frames it shows. Rows are
// predicted (PNG's five filters, or from the same row of frame 0, which the knob
// frames share most of) and the residuals deflated. Written by the artwork
// generator at build time, read by the loader; little-endian throughout.
//
//   "QVA1"  magic
//   u16     width, height (the whole strip), frames, 0
//   u32     end of each frame's stream, counted from the first stream's start
//   ...     one zlib stream per frame: frame height rows of (filter byte, width x R G B)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace qv::resources::artwork {

constexpr uint8_t kMagic[4] = {'Q', 'V', 'A', '1'};
constexpr size_t kHeaderSize = 12;

// How a row's bytes are predicted before the residual is stored.
enum Filter : uint8_t {
  kNone = 0,
  kLeft = 1,      // the pixel to the left
  kUp = 2,        // the pixel above
  kAverage = 3,   // floor of (left + up) / 2
  kPaeth = 4,     // PNG's Paeth predictor
  kKey = 5,       // the same pixel of frame 0
  kKeyLeft = 6,   // frame 0's pixel plus this row's step from the left, as frame 0 steps there
  kFilterCount = 7
};

inline uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// The prediction for byte i of a row (3 bytes per pixel) from the row's decoded
// bytes before i (`row`), the decoded row above (`up`, null on a frame's first
// row) and the same row of frame 0 (`key`, null where filters 5 and 6 are not
// allowed).
inline uint8_t predict(Filter filter, const uint8_t* row, const uint8_t* up, const uint8_t* key, size_t i) {
  const int a = i >= 3 ? row[i - 3] : 0, b = up ? up[i] : 0, c = up && i >= 3 ? up[i - 3] : 0;
  switch (filter) {
    case kLeft: return uint8_t(a);
    case kUp: return uint8_t(b);
    case kAverage: return uint8_t((a + b) / 2);
    case kPaeth: return paeth(a, b, c);
    case kKey: return key[i];
    case kKeyLeft: return uint8_t(key[i] + a - (i >= 3 ? key[i - 3] : 0));
    default: return 0;
  }
}

inline uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace qv::resources::artwork
