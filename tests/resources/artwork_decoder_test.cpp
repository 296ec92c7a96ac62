// The module's compressed pictures: small hand-made pictures through every row
// filter, damaged data refused without touching the output, and (natively) the
// module's pictures against the files the artwork generator drew them into.
#include "resources/artwork_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "resources/artwork_format.h"
#include "resources/bitmap_catalog.h"
#include "resources/bitmap_resources.h"
#include "resources/dib_decoder.h"
#include "resources/png_decoder.h"

namespace {

using qv::resources::Artwork;
using qv::resources::Pixels;
using Bytes = std::vector<uint8_t>;

// A zlib stream of stored (uncompressed) blocks: what any inflater must read.
Bytes storedZlib(const Bytes& data) {
  Bytes out = {0x78, 0x01};
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(data.size() - at, 65535);
    out.push_back(at + n == data.size() ? 1 : 0);
    out.push_back(uint8_t(n));
    out.push_back(uint8_t(n >> 8));
    out.push_back(uint8_t(~n));
    out.push_back(uint8_t(~n >> 8));
    out.insert(out.end(), data.begin() + long(at), data.begin() + long(at + n));
    at += n;
  } while (at < data.size());
  uint32_t a = 1, b = 0;
  for (uint8_t v : data) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  const uint32_t adler = (b << 16) | a;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(adler >> shift));
  return out;
}

void put16(Bytes& b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

// A picture file: header, frame table and one stream per frame of filtered rows.
Bytes artworkFile(int width, int height, const std::vector<Bytes>& frameRows) {
  Bytes file = {'Q', 'V', 'A', '1'};
  put16(file, unsigned(width));
  put16(file, unsigned(height));
  put16(file, unsigned(frameRows.size()));
  put16(file, 0);
  Bytes streams;
  std::vector<uint32_t> ends;
  for (const Bytes& rows : frameRows) {
    const Bytes stream = storedZlib(rows);
    streams.insert(streams.end(), stream.begin(), stream.end());
    ends.push_back(uint32_t(streams.size()));
  }
  for (uint32_t end : ends) put32(file, end);
  file.insert(file.end(), streams.begin(), streams.end());
  return file;
}

// Two pixels by two rows per frame, two frames. Each case stores frame 1's
// rows with one filter; the residuals are worked out by hand from the pixels.
//   frame 0: (10 20 30)(40 50 60) / (12 22 32)(44 54 64)
//   frame 1: (11 21 31)(41 51 61) / (15 25 35)(50 60 70)
const Bytes kFrame0 = {10, 20, 30, 40, 50, 60, 12, 22, 32, 44, 54, 64};
const Bytes kFrame1 = {11, 21, 31, 41, 51, 61, 15, 25, 35, 50, 60, 70};
const Bytes kFrame0Rows = {0, 10, 20, 30, 40, 50, 60, 0, 12, 22, 32, 44, 54, 64};  // filter 0: the bytes

struct FilterCase {
  const char* name;
  Bytes frame1Rows;  // filter byte + residuals, per row
};

const FilterCase kFilterCases[] = {
    {"none", {0, 11, 21, 31, 41, 51, 61, 0, 15, 25, 35, 50, 60, 70}},
    // left: minus the pixel before (0 at the row's start)
    {"left", {1, 11, 21, 31, 30, 30, 30, 1, 15, 25, 35, 35, 35, 35}},
    // up: minus the row above (0 on the frame's first row)
    {"up", {2, 11, 21, 31, 41, 51, 61, 2, 4, 4, 4, 9, 9, 9}},
    // average of left and up, rounded down: row 2 pixel 2 predicts (15+41)/2 = 28 ...
    {"average", {3, 11, 21, 31, 36, 41, 46, 3, 10, 15, 20, 22, 22, 22}},
    // Paeth: row 2 pixel 1 (a 0, b 11, c 0) takes b; pixel 2 (a 15, b 41, c 11): p 45, nearest b
    {"paeth", {4, 11, 21, 31, 30, 30, 30, 4, 4, 4, 4, 9, 9, 9}},
    // key: minus frame 0's same pixel
    {"key", {5, 1, 1, 1, 1, 1, 1, 5, 3, 3, 3, 6, 6, 6}},
    // key plus this row's step, as frame 0 steps: predict key + left - key's left
    // (row 1 pixel 2: 40 + 11 - 10 = 41, nothing left to store)
    {"key-left", {6, 1, 1, 1, 0, 0, 0, 6, 3, 3, 3, 3, 3, 3}},
};

class Filters : public testing::TestWithParam<FilterCase> {};

TEST_P(Filters, DecodeToThePixels) {
  const Bytes file = artworkFile(2, 4, {kFrame0Rows, GetParam().frame1Rows});
  Artwork artwork;
  ASSERT_TRUE(qv::resources::readArtwork(file.data(), file.size(), artwork));
  EXPECT_EQ(artwork.width, 2);
  EXPECT_EQ(artwork.height, 4);
  EXPECT_EQ(artwork.frames, 2);
  Pixels key, frame, whole;
  ASSERT_TRUE(qv::resources::decodeArtworkFrame(artwork, 0, nullptr, key));
  EXPECT_EQ(key.rgb, kFrame0);
  ASSERT_TRUE(qv::resources::decodeArtworkFrame(artwork, 1, &key, frame));
  EXPECT_EQ(frame.width, 2);
  EXPECT_EQ(frame.height, 2);
  EXPECT_EQ(frame.rgb, kFrame1);
  ASSERT_TRUE(qv::resources::decodeArtwork(artwork, whole));
  Bytes both = kFrame0;
  both.insert(both.end(), kFrame1.begin(), kFrame1.end());
  EXPECT_EQ(whole.height, 4);
  EXPECT_EQ(whole.rgb, both);
}

INSTANTIATE_TEST_SUITE_P(Artwork, Filters, testing::ValuesIn(kFilterCases),
                         [](const testing::TestParamInfo<FilterCase>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Damaged pictures: refused at the header or at the frame, `out` as it was.
// The first stream starts after the 12-byte header and two table entries; its
// first row's filter byte follows the zlib header (2) and the block header (5).
constexpr size_t kFirstFilter = 20 + 2 + 5;

struct Damage {
  const char* what;
  void (*spoil)(Bytes& file);
  bool headerReads;  // the damage shows only when the frame is decoded
};

const Damage kDamages[] = {
    {"wrong magic", [](Bytes& f) { f[3] = '2'; }, false},
    {"zero width", [](Bytes& f) { f[4] = f[5] = 0; }, false},
    {"height not whole frames", [](Bytes& f) { f[6] = 5; }, false},
    {"no frames", [](Bytes& f) { f[8] = 0; }, false},
    {"cut inside the frame table", [](Bytes& f) { f.resize(14); }, false},
    {"a stream ending past the data", [](Bytes& f) { f[16] = 0xff; }, false},
    {"streams out of order", [](Bytes& f) { std::swap_ranges(f.begin() + 12, f.begin() + 16, f.begin() + 16); }, false},
    {"a stream cut short", [](Bytes& f) { f[12] -= 5; }, true},
    {"an unknown filter", [](Bytes& f) { f[kFirstFilter] = 7; }, true},
    {"frame 0 predicted from itself", [](Bytes& f) { f[kFirstFilter] = 5; }, true},
    {"residuals not zlib", [](Bytes& f) { f[20] = 0x12; }, true},
};

class Damaged : public testing::TestWithParam<Damage> {};

TEST_P(Damaged, IsRefusedAndTheOutputKept) {
  Bytes file = artworkFile(2, 4, {kFrame0Rows, kFilterCases[5].frame1Rows});
  GetParam().spoil(file);
  Artwork artwork;
  artwork.width = 77;
  const bool readable = qv::resources::readArtwork(file.data(), file.size(), artwork);
  ASSERT_EQ(readable, GetParam().headerReads) << GetParam().what;
  if (!readable) {
    EXPECT_EQ(artwork.width, 77) << "the output changed";
    return;
  }
  Pixels out;
  out.width = 9;
  out.rgb = {1, 2, 3};
  EXPECT_FALSE(qv::resources::decodeArtworkFrame(artwork, 0, nullptr, out));
  EXPECT_FALSE(qv::resources::decodeArtwork(artwork, out));
  EXPECT_EQ(out.width, 9);
  EXPECT_EQ(out.rgb, (Bytes{1, 2, 3}));
}

INSTANTIATE_TEST_SUITE_P(Artwork, Damaged, testing::ValuesIn(kDamages),
                         [](const testing::TestParamInfo<Damage>& info) { return "case" + std::to_string(info.index); });

TEST(ArtworkFrames, NeedTheirKeyAndARealFrameNumber) {
  const Bytes file = artworkFile(2, 4, {kFrame0Rows, kFilterCases[5].frame1Rows});
  Artwork artwork;
  ASSERT_TRUE(qv::resources::readArtwork(file.data(), file.size(), artwork));
  Pixels key, out;
  ASSERT_TRUE(qv::resources::decodeArtworkFrame(artwork, 0, nullptr, key));
  EXPECT_FALSE(qv::resources::decodeArtworkFrame(artwork, 1, nullptr, out)) << "predicted from a key it lacks";
  Pixels wrongKey = key;
  wrongKey.rgb.pop_back();
  EXPECT_FALSE(qv::resources::decodeArtworkFrame(artwork, 1, &wrongKey, out)) << "a key of another size";
  EXPECT_FALSE(qv::resources::decodeArtworkFrame(artwork, 2, &key, out));
  EXPECT_FALSE(qv::resources::decodeArtworkFrame(artwork, -1, &key, out));
  EXPECT_EQ(out.width, 0);
  EXPECT_TRUE(out.rgb.empty());
}

#if defined(QV_ARTWORK_DIR)
Bytes readFile(const std::string& path) {
  Bytes bytes;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  return bytes;
}

// Lossless: what the module decodes, whole and frame by frame, is what the
// generator drew, at both scales.
TEST(ModuleArtwork, DecodesToExactlyWhatTheGeneratorDrew) {
  for (const qv::resources::BitmapEntry& bitmap : qv::resources::kBitmapCatalog) {
    for (int scale : {1, 2}) {
      const std::string name = std::string(QV_ARTWORK_DIR) + "/bitmap_" + std::to_string(bitmap.id);
      const Bytes file = readFile(scale == 1 ? name + ".bmp" : name + "_2x.png");
      Pixels drawn, decoded;
      ASSERT_TRUE(scale == 1 ? qv::resources::decodeBmpFile(file.data(), file.size(), drawn)
                             : qv::resources::decodePng(file.data(), file.size(), drawn))
          << name;
      ASSERT_TRUE(scale == 1 ? qv::resources::loadBitmapResource(bitmap.id, decoded)
                             : qv::resources::loadLargeBitmapResource(bitmap.id, decoded))
          << bitmap.use;
      ASSERT_EQ(decoded.width, drawn.width) << bitmap.use;
      ASSERT_EQ(decoded.height, drawn.height) << bitmap.use;
      EXPECT_TRUE(decoded.rgb == drawn.rgb) << bitmap.use << " at scale " << scale << " differs";
      // The last frame on its own, as a panel showing it decodes it.
      Pixels key, last;
      ASSERT_TRUE(qv::resources::loadBitmapFrame(bitmap.id, scale, 0, nullptr, key));
      ASSERT_TRUE(qv::resources::loadBitmapFrame(bitmap.id, scale, bitmap.frames - 1, &key, last));
      const size_t frameBytes = last.rgb.size();
      ASSERT_EQ(frameBytes * size_t(bitmap.frames), drawn.rgb.size());
      EXPECT_EQ(std::memcmp(last.rgb.data(), drawn.rgb.data() + frameBytes * size_t(bitmap.frames - 1), frameBytes), 0)
          << bitmap.use << " last frame at scale " << scale;
    }
  }
}
#endif

}  // namespace
