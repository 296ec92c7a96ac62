// Three-register xor-shift generator for the detector dither. Never re-seeded:
// the registers carry on from sample to sample and block to block.
#pragma once

#include <cstdint>

namespace qv {

struct NoiseGenerator {
  uint32_t s1 = 592;
  uint32_t s2 = 153768;
  uint32_t s3 = 1526;

  uint32_t next() noexcept {
    s1 = ((((s1 >> 9) ^ s1) >> 6) & 0x1FFFu) ^ (s1 << 13);
    s2 = ((((s2 >> 2) ^ s2) >> 7) & 0xFFFFFu) ^ (s2 << 20);
    s3 = ((((s3 >> 6) ^ s3) >> 8) & 0x1FFFFu) ^ (s3 << 17);
    return s1 ^ s2 ^ s3;
  }

  // Dither of +-1e-10 from one register step.
  double nextDither() noexcept { return (static_cast<double>(next()) * 2.3283064365e-10 * 2.0 - 1.0) * 1e-10; }
};

}  // namespace qv
