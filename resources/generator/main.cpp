// qv-artwork <output folder>: draws every bitmap of the panel, and once more at
// twice the resolution (the same painters on a context scaled by 2) for panels
// shown larger than 100 %. Each filmstrip frame is drawn on its own, clipped to
// its rows. The module embeds bitmap_<id>.qva and bitmap_<id>_2x.qva (the
// compressed form the loader reads); bitmap_<id>.bmp and bitmap_<id>_2x.png are
// the same pictures in common formats, for the tests and for looking at.
#include <cairo.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <sys/stat.h>

#include "resources/bitmap_catalog.h"
#include "resources/generator/artwork.h"
#include "resources/generator/artwork_writer.h"
#include "resources/generator/bmp_writer.h"

namespace {

using namespace qv::artwork;
using qv::resources::BitmapEntry;

struct PainterEntry {
  int id;
  Painter paint;
};

// clang-format off
constexpr PainterEntry kPainters[] = {
  { qv::resources::kPanelBackground, drawPanelBackground },
  { qv::resources::kProcessSwitch,   drawProcessLever },
  { qv::resources::kMeterFace,       drawMeterFace },
  { qv::resources::kMeterOverlay,    drawMeterOverlay },
  { qv::resources::kCompressionKnob, drawCompressionKnob },
  { qv::resources::kTimeKnob,        drawTimeKnob },
  { qv::resources::kOutputKnob,      drawOutputKnob },
  { qv::resources::kRatioSwitch,     drawRatioSwitch },
  { qv::resources::kAboutScreen,     drawAboutScreen },
  { qv::resources::kRecallA,         drawRecallA },
  { qv::resources::kRecallB,         drawRecallB },
  { qv::resources::kLoadBank,        drawLoadBank },
  { qv::resources::kSaveBank,        drawSaveBank },
  { qv::resources::kStoreA,          drawStoreA },
  { qv::resources::kStoreB,          drawStoreB },
  { qv::resources::kProgramArrows,   drawProgramArrows },
  { qv::resources::kLoadPreset,      drawLoadPreset },
  { qv::resources::kSavePreset,      drawSavePreset },
};
// clang-format on

Painter painterFor(int id) {
  for (const PainterEntry& entry : kPainters)
    if (entry.id == id) return entry.paint;
  return nullptr;
}

// `scale` 1 writes the 100 % picture, 2 the one of twice the size.
bool drawBitmap(const BitmapEntry& bitmap, const std::string& folder, int scale) {
  Painter paint = painterFor(bitmap.id);
  if (!paint || bitmap.frames <= 0 || bitmap.height % bitmap.frames != 0) {
    std::fprintf(stderr, "qv-artwork: no picture for bitmap %d\n", bitmap.id);
    return false;
  }
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.width * scale, bitmap.height * scale);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  const int frameHeight = bitmap.height / bitmap.frames;
  for (int frame = 0; frame < bitmap.frames; ++frame) {
    cairo_save(cr);
    cairo_translate(cr, 0, frame * frameHeight);
    cairo_rectangle(cr, 0, 0, bitmap.width, frameHeight);
    cairo_clip(cr);
    paint(cr, frame, bitmap.frames);
    cairo_restore(cr);
  }
  const cairo_status_t status = cairo_status(cr);
  if (status != CAIRO_STATUS_SUCCESS)
    std::fprintf(stderr, "qv-artwork: bitmap %d: %s\n", bitmap.id, cairo_status_to_string(status));
  const std::string name = folder + "/bitmap_" + std::to_string(bitmap.id);
  const bool ok = status == CAIRO_STATUS_SUCCESS &&
                  writeArtwork(surface, bitmap.frames, name + (scale == 1 ? ".qva" : "_2x.qva")) &&
                  (scale == 1 ? writeBmp(surface, name + ".bmp")
                              : cairo_surface_write_to_png(surface, (name + "_2x.png").c_str()) == CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "qv-artwork: cannot write bitmap %d\n", bitmap.id);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qv-artwork <output folder>\n");
    return 2;
  }
  const std::string folder = argv[1];
  mkdir(folder.c_str(), 0755);
  bool ok = true;
  for (const BitmapEntry& bitmap : qv::resources::kBitmapCatalog)
    for (int scale : {1, 2}) ok = drawBitmap(bitmap, folder, scale) && ok;
  return ok ? 0 : 1;
}
