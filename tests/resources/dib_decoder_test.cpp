// The one decoder behind both loaders: correct pixels for the layouts a 24-bit
// bitmap may have, and a clean refusal of damaged or unsupported data.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resources/dib_decoder.h"

namespace {

using qv::resources::decodeBmpFile;
using qv::resources::decodeDib;
using qv::resources::Pixels;

// Writes the low byte first, as bitmap fields are stored whatever the byte order of the machine.
// Nothing checks the range, so at + 1 has to lie inside the buffer.
void putU16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void putU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  putU16(b, at, v & 0xFFFF);
  putU16(b, at + 2, v >> 16);
}

// Pixel (x, y) of the test pattern, top-down, as R, G, B.
uint8_t patternValue(int x, int y, int channel) { return static_cast<uint8_t>(x * 40 + y * 7 + channel * 85); }

// The members are filled by position in the cases below, as in {3, 2, true, 40, 0}, so their order
// is part of how the tests read.
struct DibOptions {
  int width = 3;  // 9 bytes per row, padded to 12
  int height = 2;
  bool topDown = false;
  uint32_t headerSize = 40;
  uint32_t coloursUsed = 0;  // a colour table a 24-bit bitmap may still carry
};

// Builds header, colour table and pixel rows in that order. Everything not written stays zero,
// including the row padding and the remaining header fields.
std::vector<uint8_t> makeDib(const DibOptions& o = {}) {
  // Rows are rounded up to a multiple of four bytes: width 3 gives 9 and is padded to 12, width 4
  // gives 12 and needs none, width 1 gives 3 and is padded to 4.
  const size_t stride = (static_cast<size_t>(o.width) * 3 + 3) & ~size_t{3};
  const size_t tableBytes = static_cast<size_t>(o.coloursUsed) * 4;
  std::vector<uint8_t> dib(o.headerSize + tableBytes + stride * o.height, 0);
  putU32(dib, 0, o.headerSize);
  putU32(dib, 4, static_cast<uint32_t>(o.width));
  // A negative height marks rows stored from the top down; the cast keeps its bits, so -2 is
  // written as 0xFFFFFFFE.
  putU32(dib, 8, static_cast<uint32_t>(o.topDown ? -o.height : o.height));
  putU16(dib, 12, 1);
  putU16(dib, 14, 24);
  putU32(dib, 16, 0);
  putU32(dib, 32, o.coloursUsed);
  for (size_t i = 0; i < tableBytes; ++i) dib[o.headerSize + i] = 0xEE;  // must not show up in the pixels
  uint8_t* rows = dib.data() + o.headerSize + tableBytes;
  for (int y = 0; y < o.height; ++y) {
    // Bottom-up data holds the picture's last row first: with height 2, picture row 0 goes to
    // stored row 1.
    const int stored = o.topDown ? y : o.height - 1 - y;
    for (int x = 0; x < o.width; ++x) {
      uint8_t* p = rows + stride * stored + x * 3;
      p[0] = patternValue(x, y, 2);  // B
      p[1] = patternValue(x, y, 1);  // G
      p[2] = patternValue(x, y, 0);  // R
    }
  }
  return dib;
}

// Puts the 14-byte file header in front of the DIB. pixelOffset counts from the first byte of the
// file, so a plain 40-byte header gives 14 + 40 = 54.
std::vector<uint8_t> asFile(const std::vector<uint8_t>& dib, uint32_t pixelOffset) {
  std::vector<uint8_t> file(14 + dib.size(), 0);
  for (size_t i = 0; i < dib.size(); ++i) file[14 + i] = dib[i];
  file[0] = 'B';
  file[1] = 'M';
  putU32(file, 2, static_cast<uint32_t>(14 + dib.size()));
  putU32(file, 10, pixelOffset);
  return file;
}

// The size is checked before any pixel is indexed, so a short buffer ends the check instead of
// being read past its end. A failed ASSERT leaves only this helper; the calling test goes on.
void expectPattern(const Pixels& p, int width, int height) {
  ASSERT_EQ(p.width, width);
  ASSERT_EQ(p.height, height);
  ASSERT_EQ(p.rgb.size(), static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(p.rgb[(static_cast<size_t>(y) * width + x) * 3 + c], patternValue(x, y, c))
            << "x " << x << " y " << y << " channel " << c;
}

struct GoodCase {
  const char* name;
  DibOptions options;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class DecodesLayout : public ::testing::TestWithParam<GoodCase> {};

TEST_P(DecodesLayout, ToTopDownRgb) {
  const DibOptions& o = GetParam().options;
  const std::vector<uint8_t> dib = makeDib(o);
  Pixels p;
  ASSERT_TRUE(decodeDib(dib.data(), dib.size(), p));
  expectPattern(p, o.width, o.height);

  // The same bytes behind a file header decode alike.
  const std::vector<uint8_t> file = asFile(dib, static_cast<uint32_t>(14 + o.headerSize + o.coloursUsed * 4));
  Pixels fromFile;
  ASSERT_TRUE(decodeBmpFile(file.data(), file.size(), fromFile));
  expectPattern(fromFile, o.width, o.height);
}

// The case named for the colour table has 3 entries, 12 bytes of 0xEE between header and pixels; a
// decoder that starts right after the header would take them for colours. Its width of 5 also
// needs padding, 15 bytes to 16. The last argument turns each name into part of the test's name,
// so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Dib, DecodesLayout,
    ::testing::Values(GoodCase{"BottomUpPaddedRows", {3, 2, false, 40, 0}},
                      GoodCase{"TopDown", {3, 2, true, 40, 0}},
                      GoodCase{"RowsWithoutPadding", {4, 3, false, 40, 0}},
                      GoodCase{"SinglePixel", {1, 1, false, 40, 0}},
                      GoodCase{"ColourTableSkipped", {5, 2, false, 40, 3}},
                      GoodCase{"Version5Header", {2, 4, false, 124, 0}}),
    [](const ::testing::TestParamInfo<GoodCase>& info) { return std::string(info.param.name); });

TEST(DibDecoder, LastRowMayOmitItsPadding) {
  std::vector<uint8_t> dib = makeDib({3, 2, false, 40, 0});
  // A row of three pixels is 9 bytes plus 3 of padding, so the data now ends exactly with the last
  // pixel's red byte.
  dib.resize(dib.size() - 3);  // the three padding bytes of the last stored row
  Pixels p;
  ASSERT_TRUE(decodeDib(dib.data(), dib.size(), p));
  expectPattern(p, 3, 2);
}

TEST(DibDecoder, FileHeaderPixelOffsetIsHonoured) {
  // A gap between the header and the pixels that only the file header knows of.
  DibOptions o;
  std::vector<uint8_t> dib = makeDib(o);
  // The eight filler bytes move the pixels from file offset 54 to 62. Working the position out
  // from the DIB header alone would read the filler as pixels.
  dib.insert(dib.begin() + 40, 8, 0xCD);
  const std::vector<uint8_t> file = asFile(dib, 14 + 40 + 8);
  Pixels p;
  ASSERT_TRUE(decodeBmpFile(file.data(), file.size(), p));
  expectPattern(p, o.width, o.height);
}

// Damaged or unsupported data: every case is refused and leaves `out` alone.
struct BadCase {
  const char* name;
  // Edits a well-formed DIB in place, so that each case differs from a decodable one by its own
  // damage.
  std::function<void(std::vector<uint8_t>&)> damage;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class RefusesDib : public ::testing::TestWithParam<BadCase> {};

TEST_P(RefusesDib, WithoutTouchingTheOutput) {
  // The starting point is 64 bytes: a 40-byte header and two rows of 12.
  std::vector<uint8_t> dib = makeDib({3, 2, false, 40, 0});
  GetParam().damage(dib);
  Pixels p;
  // Values that a decode of this 3 x 2 picture would not give, so a partial write before the
  // refusal shows up.
  p.width = 11;
  p.height = 13;
  p.rgb.assign(6, 0x5A);
  EXPECT_FALSE(decodeDib(dib.data(), dib.size(), p));
  EXPECT_EQ(p.width, 11);
  EXPECT_EQ(p.height, 13);
  EXPECT_EQ(p.rgb, std::vector<uint8_t>(6, 0x5A));
}

// Several cases sit on an edge. TruncatedPixels drops 4 bytes, one more than the padding that may
// be missing. HugeColourTable asks for 0x40000000 entries of 4 bytes, which wraps to 0 in 32-bit
// arithmetic. INT_MIN has no positive counterpart in an int, so it cannot simply be negated. A
// 4000 x 4000 picture needs 48,000,000 bytes of pixels, where only 24 follow the header.
INSTANTIATE_TEST_SUITE_P(
    Damaged, RefusesDib,
    ::testing::Values(
        BadCase{"Empty", [](auto& d) { d.clear(); }},
        BadCase{"TruncatedHeader", [](auto& d) { d.resize(39); }},
        BadCase{"TruncatedPixels", [](auto& d) { d.resize(d.size() - 4); }},
        BadCase{"HeaderOnly", [](auto& d) { d.resize(40); }},
        BadCase{"EightBitsPerPixel", [](auto& d) { putU16(d, 14, 8); }},
        BadCase{"ThirtyTwoBitsPerPixel", [](auto& d) { putU16(d, 14, 32); }},
        BadCase{"SixteenBitsPerPixel", [](auto& d) { putU16(d, 14, 16); }},
        BadCase{"RunLengthCompressed", [](auto& d) { putU32(d, 16, 1); }},
        BadCase{"BitFields", [](auto& d) { putU32(d, 16, 3); }},
        BadCase{"JpegInside", [](auto& d) { putU32(d, 16, 4); }},
        BadCase{"NoPlanes", [](auto& d) { putU16(d, 12, 0); }},
        BadCase{"ZeroWidth", [](auto& d) { putU32(d, 4, 0); }},
        BadCase{"NegativeWidth", [](auto& d) { putU32(d, 4, static_cast<uint32_t>(-3)); }},
        BadCase{"ZeroHeight", [](auto& d) { putU32(d, 8, 0); }},
        BadCase{"AbsurdWidth", [](auto& d) { putU32(d, 4, 0x7FFFFFFF); }},
        BadCase{"AbsurdHeight", [](auto& d) { putU32(d, 8, 0x7FFFFFFF); }},
        BadCase{"MostNegativeHeight", [](auto& d) { putU32(d, 8, static_cast<uint32_t>(INT_MIN)); }},
        BadCase{"LargeButPlausibleSizeWithoutData", [](auto& d) { putU32(d, 4, 4000), putU32(d, 8, 4000); }},
        BadCase{"HeaderTooShort", [](auto& d) { putU32(d, 0, 12); }},  // OS/2 core header: not ours
        BadCase{"HeaderLongerThanData", [](auto& d) { putU32(d, 0, 0xFFFFFFF0u); }},
        BadCase{"HugeColourTable", [](auto& d) { putU32(d, 32, 0x40000000u); }},
        BadCase{"ColourTablePastTheEnd", [](auto& d) { putU32(d, 32, 200); }}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

// The length given is large enough for a small bitmap, so it gives no ground for refusal; the
// pointer itself has to be checked.
TEST(DibDecoder, NullDataIsRefused) {
  Pixels p;
  EXPECT_FALSE(decodeDib(nullptr, 1000, p));
  EXPECT_FALSE(decodeBmpFile(nullptr, 1000, p));
  EXPECT_EQ(p.width, 0);
}

struct BadFileCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
};

void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class RefusesFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(RefusesFile, WithoutTouchingTheOutput) {
  // The intact file is 78 bytes: 14 of file header, 40 of DIB header and 24 of pixels, which begin
  // at 54.
  std::vector<uint8_t> file = asFile(makeDib(), 54);
  GetParam().damage(file);
  Pixels p;
  p.width = 9;
  EXPECT_FALSE(decodeBmpFile(file.data(), file.size(), p));
  EXPECT_EQ(p.width, 9);
}

// The pixels need at least 21 bytes, one full row of 12 and 9 of the last. An offset of 60 leaves
// 18 and cutting 10 bytes leaves 14, so both fall short. An offset of 20 points into the DIB
// header, which ends at 54.
INSTANTIATE_TEST_SUITE_P(
    Damaged, RefusesFile,
    ::testing::Values(BadFileCase{"WrongMagic", [](auto& f) { f[0] = 'P'; }},
                      BadFileCase{"FileHeaderOnly", [](auto& f) { f.resize(14); }},
                      BadFileCase{"PixelOffsetInsideHeader", [](auto& f) { putU32(f, 10, 20); }},
                      BadFileCase{"PixelOffsetPastTheEnd", [](auto& f) { putU32(f, 10, 0x7FFFFFFF); }},
                      BadFileCase{"PixelOffsetLeavesTooFewBytes", [](auto& f) { putU32(f, 10, 60); }},
                      BadFileCase{"TruncatedPixels", [](auto& f) { f.resize(f.size() - 10); }}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

}  // namespace
