// Colours as 8-bit red, green, blue and alpha.
#pragma once

#include <cstdint>

// A plain four-byte colour value, opaque black by default, with equality over all four channels
// and a set of ready-made constants.
struct CColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;

  // Alpha counts too, so kWhiteCColor and kTransparentCColor differ although their red, green and
  // blue are the same.
  bool operator==(const CColor& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
  bool operator!=(const CColor& o) const { return !(*this == o); }
};

constexpr CColor kBlackCColor{0, 0, 0, 255};
constexpr CColor kWhiteCColor{255, 255, 255, 255};
constexpr CColor kGreyCColor{127, 127, 127, 255};
constexpr CColor kRedCColor{255, 0, 0, 255};
constexpr CColor kGreenCColor{0, 255, 0, 255};
constexpr CColor kBlueCColor{0, 0, 255, 255};
constexpr CColor kMagentaCColor{255, 0, 255, 255};
constexpr CColor kTransparentCColor{255, 255, 255, 0};
