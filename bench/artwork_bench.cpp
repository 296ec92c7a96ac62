// Decoding the panel's pictures as the module holds them: every frame of every
// picture at 100 % and at 200 %, inflated by stb_image (what the module uses,
// header-only, so the Windows DLLs need nothing more), by zlib and by
// libdeflate (native only, where found) for comparison; and the whole frame
// decode (inflate, then the row filters undone). Bytes are the inflated ones.
//
//   make bench      (or build/linux/bench/velmoor-artwork-bench)
#include <benchmark/benchmark.h>
#include <stb_image.h>
#include <zlib.h>
#if defined(QV_HAVE_LIBDEFLATE)
#include <libdeflate.h>
#endif

#include <memory>
#include <vector>

#include "resources/artwork_decoder.h"
#include "resources/artwork_format.h"
#include "resources/bitmap_catalog.h"

namespace {

struct Stream {
  const uint8_t* data;
  size_t size;
  size_t inflated;
};

// Every frame's stream of every picture at `scale` (1, 2; 0 for both).
std::vector<Stream> streams(int scale) {
  std::vector<Stream> out;
  for (const qv::resources::BitmapEntry& bitmap : qv::resources::kBitmapCatalog) {
    for (int s : {1, 2}) {
      if (scale && s != scale) continue;
      const uint8_t* data = nullptr;
      size_t size = 0;
      qv::resources::Artwork artwork;
      if (!qv::resources::findBitmapArtwork(bitmap.id, s, data, size) ||
          !qv::resources::readArtwork(data, size, artwork))
        continue;
      uint32_t begin = 0;
      for (int f = 0; f < artwork.frames; ++f) {
        const uint32_t end = qv::resources::artwork::readU32(artwork.ends + size_t(f) * 4);
        out.push_back({artwork.streams + begin, end - begin, (size_t(artwork.width) * 3 + 1) * artwork.frameHeight()});
        begin = end;
      }
    }
  }
  return out;
}

size_t largest(const std::vector<Stream>& all) {
  size_t n = 0;
  for (const Stream& s : all) n = s.inflated > n ? s.inflated : n;
  return n;
}

void InflateWithStbImage(benchmark::State& state) {
  const std::vector<Stream> all = streams(int(state.range(0)));
  std::vector<char> out(largest(all));
  size_t bytes = 0;
  for (auto _ : state)
    for (const Stream& s : all) {
      const int got = stbi_zlib_decode_buffer(out.data(), int(s.inflated), reinterpret_cast<const char*>(s.data), int(s.size));
      if (got != int(s.inflated)) state.SkipWithError("stb_image could not inflate a stream");
      bytes += s.inflated;
    }
  state.SetBytesProcessed(int64_t(bytes));
}

void InflateWithZlib(benchmark::State& state) {
  const std::vector<Stream> all = streams(int(state.range(0)));
  std::vector<Bytef> out(largest(all));
  size_t bytes = 0;
  for (auto _ : state)
    for (const Stream& s : all) {
      uLongf n = uLongf(s.inflated);
      if (uncompress(out.data(), &n, s.data, uLong(s.size)) != Z_OK) state.SkipWithError("zlib could not inflate a stream");
      bytes += s.inflated;
    }
  state.SetBytesProcessed(int64_t(bytes));
}

#if defined(QV_HAVE_LIBDEFLATE)
void InflateWithLibdeflate(benchmark::State& state) {
  const std::vector<Stream> all = streams(int(state.range(0)));
  std::vector<uint8_t> out(largest(all));
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  size_t bytes = 0;
  for (auto _ : state)
    for (const Stream& s : all) {
      if (libdeflate_zlib_decompress(d, s.data, s.size, out.data(), s.inflated, nullptr) != LIBDEFLATE_SUCCESS)
        state.SkipWithError("libdeflate could not inflate a stream");
      bytes += s.inflated;
    }
  libdeflate_free_decompressor(d);
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(InflateWithLibdeflate)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
#endif

// The module's own frame decode of every frame at `scale`: inflate and unfilter.
void DecodeEveryFrame(benchmark::State& state) {
  const int scale = int(state.range(0));
  size_t bytes = 0;
  for (auto _ : state)
    for (const qv::resources::BitmapEntry& bitmap : qv::resources::kBitmapCatalog) {
      qv::resources::Pixels key, frame;
      for (int f = 0; f < bitmap.frames; ++f) {
        if (!qv::resources::loadBitmapFrame(bitmap.id, scale, f, f ? &key : nullptr, f ? frame : key))
          state.SkipWithError("a frame did not decode");
        bytes += (f ? frame : key).rgb.size();
      }
    }
  state.SetBytesProcessed(int64_t(bytes));
}

}  // namespace

BENCHMARK(InflateWithStbImage)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateWithZlib)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeEveryFrame)->ArgName("scale")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
