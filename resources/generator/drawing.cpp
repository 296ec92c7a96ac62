/*
 * Cairo helpers for colour, lettering, outlines, shadows and screw heads. setFont puts a face and
 * size on the context, and the text functions measure and draw with whatever font is current, so
 * it must be called before them. The colour is context state too: centredText, leftText and
 * trackedText use the current source, while engravedText, discShadow and screw set their own and
 * leave it changed. circlePath and roundedRect only add an outline, which the caller fills or
 * strokes.
 */
#include "resources/generator/drawing.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace qv::artwork {

void setColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

namespace {

// The lettering comes from these files (Debian's fonts-liberation2; the build
// finds their folder), so the pictures do not depend on the machine's font
// configuration.
constexpr const char* kFontFolder = QV_FONT_DIR;

struct FaceFile {
  Face face;
  const char* file;
  const char* family;  // fontconfig fallback when the file is missing
  cairo_font_slant_t slant;
  cairo_font_weight_t weight;
};

// fontFace searches this table by its face value, so the order is free, but a Face without an
// entry here would get a null font face.
constexpr FaceFile kFaceFiles[] = {
    {Face::Sans, "LiberationSans-Regular.ttf", "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL},
    {Face::SansBold, "LiberationSans-Bold.ttf", "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD},
    {Face::Serif, "LiberationSerif-Regular.ttf", "Liberation Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL},
    {Face::SerifBold, "LiberationSerif-Bold.ttf", "Liberation Serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD},
    {Face::SerifItalic, "LiberationSerif-Italic.ttf", "Liberation Serif", CAIRO_FONT_SLANT_ITALIC,
     CAIRO_FONT_WEIGHT_NORMAL},
};

// Loaded once for the program's run; a missing file falls back to fontconfig.
cairo_font_face_t* fontFace(Face face) {
  // One FreeType library serves all the faces. It and the faces are kept until the program ends,
  // because contexts go on using them.
  static FT_Library library = nullptr;
  static cairo_font_face_t* faces[std::size(kFaceFiles)] = {};
  static bool tried[std::size(kFaceFiles)] = {};
  for (size_t i = 0; i < std::size(kFaceFiles); ++i) {
    if (kFaceFiles[i].face != face) continue;
    if (!tried[i]) {
      // Set before the attempt, so a missing file is reported once and its fallback is reused from
      // then on.
      tried[i] = true;
      FT_Face ft = nullptr;
      // The two parts are joined without a separator, so the folder must end with one.
      const std::string path = std::string(kFontFolder) + kFaceFiles[i].file;
      if ((library || FT_Init_FreeType(&library) == 0) && FT_New_Face(library, path.c_str(), 0, &ft) == 0) {
        faces[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
      } else {
        std::fprintf(stderr, "qv-artwork: %s not found, using the system's %s\n", path.c_str(),
                     kFaceFiles[i].family);
        faces[i] = cairo_toy_font_face_create(kFaceFiles[i].family, kFaceFiles[i].slant, kFaceFiles[i].weight);
      }
    }
    return faces[i];
  }
  return nullptr;
}

}  // namespace

void setFont(cairo_t* cr, Face face, double size) {
  cairo_set_font_face(cr, fontFace(face));
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  // Grey antialiasing keeps the coloured fringes of subpixel rendering out of the pictures.
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_set_font_options(cr, options);
  // The context has taken its own copy of the options, so this one can be released.
  cairo_font_options_destroy(options);
}

double textWidth(cairo_t* cr, const char* text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  // The advance includes the blank space around the ink, which lets trackedText add up the widths
  // of single letters.
  return e.x_advance;
}

// Baseline that centres capitals and figures on y, whatever the text's own
// ascenders and descenders, so that labels in a row line up.
double centredBaseline(cairo_t* cr, double y) {
  cairo_text_extents_t cap;
  cairo_text_extents(cr, "H", &cap);
  // y_bearing is negative for ink above the baseline: an H 10 high with a bearing of -10 gives y +
  // 5, half a capital below the centre.
  return y - (cap.y_bearing + cap.height / 2.0);
}

void centredText(cairo_t* cr, double x, double y, const char* text) {
  cairo_move_to(cr, x - textWidth(cr, text) / 2.0, centredBaseline(cr, y));
  cairo_show_text(cr, text);
}

void leftText(cairo_t* cr, double x, double y, const char* text) {
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text);
}

void engravedText(cairo_t* cr, double x, double y, const char* text, Rgb ink) {
  // The light copy goes first, shifted right and down, so that only a thin edge of it shows beside
  // the ink and the letters look cut into the surface.
  setColour(cr, kEngravingLight, 0.55);
  centredText(cr, x + 0.6, y + 0.7, text);
  setColour(cr, ink);
  centredText(cr, x, y, text);
}

namespace {

// The text split into its UTF-8 characters.
std::vector<std::string> characters(const char* text) {
  std::vector<std::string> out;
  for (const char* p = text; *p;) {
    const unsigned char lead = static_cast<unsigned char>(*p);
    // The lead byte tells the length: the middle dot U+00B7 is stored as C2 B7, and C2 falls in
    // the two-byte range. The characters must stay whole because cairo expects valid UTF-8.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::string c;
    // The test of *p stops at the terminator if the text ends inside a character.
    for (int i = 0; i < length && *p; ++i) c += *p++;
    out.push_back(c);
  }
  return out;
}

}  // namespace

void trackedText(cairo_t* cr, double x, double y, const char* text, double tracking) {
  const std::vector<std::string> letters = characters(text);
  double total = 0;
  // Tracking counts only between letters: three letters of width 5 with a tracking of 2 make 19,
  // so the pen starts 9.5 left of x.
  for (size_t i = 0; i < letters.size(); ++i)
    total += textWidth(cr, letters[i].c_str()) + (i + 1 < letters.size() ? tracking : 0);
  double pen = x - total / 2.0;
  const double base = centredBaseline(cr, y);
  for (const std::string& letter : letters) {
    cairo_move_to(cr, pen, base);
    cairo_show_text(cr, letter.c_str());
    pen += textWidth(cr, letter.c_str()) + tracking;
  }
}

void circlePath(cairo_t* cr, double x, double y, double r) {
  // Without a new sub-path, cairo would draw a line from the current point to the start of the
  // arc.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  cairo_close_path(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  // Four corner arcs, clockwise from the top right. Cairo joins each arc to the end of the
  // previous one with a straight line, which forms the sides, so r should not exceed half the
  // shorter side.
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void discShadow(cairo_t* cr, double x, double y, double r, double spread, double strength) {
  const int steps = 8;
  // Stacks eight faint discs. A point within r is covered by all of them and points further out by
  // fewer, so the edge fades in steps. The layers blend rather than add: a strength of 0.35
  // darkens the middle by about 0.30.
  for (int i = steps; i >= 1; --i) {
    const double t = static_cast<double>(i) / steps;
    cairo_set_source_rgba(cr, 0, 0, 0, strength / steps);
    circlePath(cr, x, y, r + spread * t);
    cairo_fill(cr);
  }
}

void screw(cairo_t* cr, double x, double y, double r, double angle) {
  // Drawn before the head, so that only the part sticking out at the lower right remains visible.
  discShadow(cr, x + 0.8, y + 1.0, r, 1.8, 0.35);
  // The inner circle is moved to the upper left, which puts the highlight there.
  cairo_pattern_t* head = cairo_pattern_create_radial(x - r * 0.4, y - r * 0.5, r * 0.1, x, y, r);
  cairo_pattern_add_color_stop_rgb(head, 0, 0.95, 0.94, 0.90);
  cairo_pattern_add_color_stop_rgb(head, 0.7, 0.62, 0.60, 0.56);
  cairo_pattern_add_color_stop_rgb(head, 1, 0.38, 0.36, 0.33);
  cairo_set_source(cr, head);
  circlePath(cr, x, y, r);
  cairo_fill(cr);
  cairo_pattern_destroy(head);
  // The slot reaches 0.8 of the radius to both sides. The angle is in degrees and, as y grows
  // downwards, positive values turn it clockwise.
  const double a = angle * M_PI / 180.0, dx = std::cos(a) * r * 0.8, dy = std::sin(a) * r * 0.8;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1.3);
  cairo_set_source_rgba(cr, 0.15, 0.14, 0.12, 0.9);
  cairo_move_to(cr, x - dx, y - dy);
  cairo_line_to(cr, x + dx, y + dy);
  cairo_stroke(cr);
  // A faint white line just below the slot, with the same width and caps, suggests its lit edge.
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_move_to(cr, x - dx + 0.5, y - dy + 0.7);
  cairo_line_to(cr, x + dx + 0.5, y + dy + 0.7);
  cairo_stroke(cr);
}

}  // namespace qv::artwork
