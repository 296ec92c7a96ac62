/*
 * Measures, shortens and draws single lines of text with stb_truetype from a font built into the
 * program. The parsed face is shared by all functions; if parsing fails, widths are 0 and nothing
 * is drawn. Measuring and alignment use the same sum of advances and kerning that drawing follows
 * glyph by glyph, so a change to one must be made in the other.
 */
#include "platform/gui/font.h"

#include <stb_truetype.h>

#include <cmath>
#include <vector>

#include "platform/gui/pixel_surface.h"

// Generated at build time from LiberationSans-Regular.ttf (see CMakeLists.txt).
extern const unsigned char qvEmbeddedFont[];
extern const unsigned long qvEmbeddedFontSize;

namespace qv::gui {
namespace {

// The vertical metrics are in unscaled font units. Descent is normally negative, which is why the
// line height is ascent minus descent.
struct Face {
  stbtt_fontinfo info{};
  bool valid = false;
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
};

// Parsed once, on first use, on the GUI thread.
const Face& face() {
  static const Face parsed = [] {
    Face f;
    f.valid = stbtt_InitFont(&f.info, qvEmbeddedFont, stbtt_GetFontOffsetForIndex(qvEmbeddedFont, 0)) != 0;
    if (f.valid) stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.lineGap);
    return f;
  }();
  return parsed;
}

// Where char is signed, the byte 0xE9 would arrive as -23; the cast makes it 233, its Latin-1 code
// point.
int codepoint(char c) { return static_cast<unsigned char>(c); }

// Pen advance of the text in font units scaled to pixels, with kerning.
float advanceOf(const Face& f, const char* text, float scale) {
  float x = 0.0f;
  for (const char* p = text; *p; ++p) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&f.info, codepoint(*p), &advance, &bearing);
    x += advance * scale;
    if (p[1]) x += scale * stbtt_GetCodepointKernAdvance(&f.info, codepoint(*p), codepoint(p[1]));
  }
  return x;
}

}  // namespace

long fontPixelSize(CFont font) {
  switch (font) {
    case kNormalFontVeryBig: return 18;
    case kNormalFontBig: return 14;
    case kNormalFontSmall: return 11;
    case kNormalFontSmaller: return 10;
    case kNormalFontVerySmall: return 9;
    case kSystemFont:
    case kNormalFont:
    case kSymbolFont:
    default: return 12;
  }
}

long textWidth(const char* text, long pixelSize) {
  const Face& f = face();
  if (!f.valid || !text || pixelSize <= 0) return 0;
  float scale = stbtt_ScaleForMappingEmToPixels(&f.info, float(pixelSize));
  // Rounded up, so a box of this width holds the whole advance.
  return long(std::ceil(advanceOf(f, text, scale)));
}

std::string fitText(const char* text, long width, long pixelSize) {
  if (!text) return std::string();
  std::string whole(text);
  if (textWidth(whole.c_str(), pixelSize) <= width) return whole;
  // Widths grow with the length: the longest start that fits, by halving.
  size_t fits = 0, tooLong = whole.size();
  // The start of length fits is known to fit, or is 0; the one of length tooLong is known not to.
  // With 10 characters of which 4 fit, the pair goes (0, 10), (0, 5), (2, 5), (3, 5), (4, 5) and
  // stops.
  while (tooLong - fits > 1) {
    const size_t mid = (fits + tooLong) / 2;
    if (textWidth((whole.substr(0, mid) + "...").c_str(), pixelSize) <= width)
      fits = mid;
    else
      tooLong = mid;
  }
  // No trailing space before the dots.
  while (fits > 0 && whole[fits - 1] == ' ') --fits;
  // When not even one character fits, this is just the dots, even if they are wider than the width
  // asked for.
  return whole.substr(0, fits) + "...";
}

void drawText(PixelSurface& surface, const char* text, const CRect& area, const CRect& clip, float pixelSize,
              CColor color, CHoriTxtAlign align) {
  const Face& f = face();
  if (!f.valid || !text || !*text || !(pixelSize > 0.0f)) return;
  const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, pixelSize);
  const float width = advanceOf(f, text, scale);
  float x = float(area.left);
  if (align == kCenterText)
    x = float(area.left) + (float(area.width()) - width) * 0.5f;
  else if (align == kRightText)
    x = float(area.right) - width;
  // The line starts on a whole pixel, so its first glyph is rendered without a subpixel shift;
  // later glyphs keep their fractions.
  x = std::floor(x + 0.5f);
  const float lineHeight = (f.ascent - f.descent) * scale;
  // With an area 20 pixels high at top 0, an ascent of 11 and a descent of -3, the line is 14
  // high, 3 pixels are left above it and the baseline is at 14.
  const int baseline =
      int(std::floor(float(area.top) + (float(area.height()) - lineHeight) * 0.5f + f.ascent * scale + 0.5f));

  // Text too wide for its area is cut at the area's edges, and the surface bounds keep every blend
  // inside the pixel memory.
  CRect limit = clip;
  limit.bound(area);
  limit.bound(surface.bounds());
  std::vector<unsigned char> glyph;
  for (const char* p = text; *p; ++p) {
    const int cp = codepoint(*p);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&f.info, cp, &advance, &bearing);
    const float shift = x - std::floor(x);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBoxSubpixel(&f.info, cp, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    // A space has no bitmap but still moves the pen below.
    if (w > 0 && h > 0) {
      glyph.assign(size_t(w) * size_t(h), 0);
      stbtt_MakeCodepointBitmapSubpixel(&f.info, glyph.data(), w, h, w, scale, scale, shift, 0.0f, cp);
      // y0 is measured downwards from the baseline, so it is negative for the part of a glyph
      // above it.
      const long left = long(std::floor(x)) + x0, top = baseline + y0;
      for (int gy = 0; gy < h; ++gy) {
        const long v = top + gy;
        if (v < limit.top || v >= limit.bottom) continue;
        for (int gx = 0; gx < w; ++gx) {
          const long hh = left + gx;
          if (hh < limit.left || hh >= limit.right) continue;
          // The glyph byte is the pixel's coverage from 0 to 255, which gives the smooth edges.
          surface.blendPixel(hh, v, color, glyph[size_t(gy) * size_t(w) + size_t(gx)]);
        }
      }
    }
    x += advance * scale;
    if (p[1]) x += scale * stbtt_GetCodepointKernAdvance(&f.info, cp, codepoint(p[1]));
  }
}

}  // namespace qv::gui
