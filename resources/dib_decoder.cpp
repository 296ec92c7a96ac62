/*
 * Turns an uncompressed 24-bit Windows bitmap held in memory into top-down R, G, B pixels. Both
 * public functions end in decodeRows: decodeDib hands its bytes straight on, while decodeBmpFile
 * first checks and skips the 14-byte file header. The header fields are checked before a size is
 * computed from them, and the picture is built in a local Pixels that is moved out only on
 * success.
 */
#include "resources/dib_decoder.h"

#include <utility>

namespace qv::resources {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
constexpr uint32_t kBiRgb = 0;            // uncompressed

// The bytes are combined one at a time, low byte first, so the data may start at an odd address
// and the host's byte order does not matter.
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t readS32(const uint8_t* p) { return static_cast<int32_t>(readU32(p)); }

// Pixel rows start after the info header and the colour table, which a 24-bit
// bitmap may still carry (biClrUsed entries of 4 bytes). `pixelOffset`, when not
// zero, is the position the file header names, counted from the DIB's start.
bool decodeRows(const uint8_t* data, size_t size, size_t pixelOffset, Pixels& out) {
  if (!data || size < kInfoHeaderSize) return false;
  const uint32_t headerSize = readU32(data);
  if (headerSize < kInfoHeaderSize || headerSize > size) return false;

  const int32_t width = readS32(data + 4);
  const int32_t rawHeight = readS32(data + 8);
  const uint16_t planes = readU16(data + 12);
  const uint16_t bitCount = readU16(data + 14);
  const uint32_t compression = readU32(data + 16);
  const uint32_t coloursUsed = readU32(data + 32);

  if (planes != 1 || bitCount != 24 || compression != kBiRgb) return false;
  if (width <= 0 || width > kMaxBitmapSide) return false;
  // The lower bound also keeps the negation below from overflowing, since the most negative 32-bit
  // height is refused here.
  if (rawHeight == 0 || rawHeight < -kMaxBitmapSide || rawHeight > kMaxBitmapSide) return false;
  if (coloursUsed > 256) return false;

  const bool topDown = rawHeight < 0;
  const int height = topDown ? -rawHeight : rawHeight;
  // Stored rows are padded to a multiple of 4 bytes: a width of 113 has 339 bytes of pixels and a
  // stride of 340.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);

  size_t offset = pixelOffset;
  if (offset == 0) offset = static_cast<size_t>(headerSize) + static_cast<size_t>(coloursUsed) * 4;
  if (offset < headerSize || offset > size) return false;
  // The last row need not carry its padding.
  const size_t needed = stride * static_cast<size_t>(height - 1) + static_cast<size_t>(width) * 3;
  // The subtraction cannot wrap, because an offset beyond the end was refused above.
  if (size - offset < needed) return false;

  Pixels decoded;
  decoded.width = width;
  decoded.height = height;
  decoded.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  const uint8_t* pixels = data + offset;
  for (int y = 0; y < height; ++y) {
    // A bottom-up picture stores its last row first: with a height of 43, output row 0 comes from
    // stored row 42.
    const int sourceRow = topDown ? y : height - 1 - y;
    const uint8_t* src = pixels + stride * static_cast<size_t>(sourceRow);
    uint8_t* dst = decoded.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x) {  // stored B, G, R
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      src += 3;
      dst += 3;
    }
  }
  out = std::move(decoded);
  return true;
}

}  // namespace

bool decodeDib(const uint8_t* data, size_t size, Pixels& out) { return decodeRows(data, size, 0, out); }

bool decodeBmpFile(const uint8_t* data, size_t size, Pixels& out) {
  if (!data || size < kFileHeaderSize + kInfoHeaderSize) return false;
  if (data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t pixelOffset = readU32(data + 10);
  // Keeps the subtraction below from wrapping, and from yielding 0, which decodeRows would take as
  // no offset given. The usual 54 is passed on as 40.
  if (pixelOffset < kFileHeaderSize + kInfoHeaderSize) return false;
  return decodeRows(data + kFileHeaderSize, size - kFileHeaderSize, pixelOffset - kFileHeaderSize, out);
}

}  // namespace qv::resources
