// qv-artwork <output folder>: draws every bitmap of the panel and writes it as
// bitmap_<id>.bmp. Each filmstrip frame is drawn on its own, clipped to its rows.
#include <cairo.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "resources/bitmap_catalog.h"
#include "resources/generator/artwork.h"
#include "resources/generator/bmp_writer.h"

namespace {

using namespace qv::artwork;
using qv::resources::BitmapSpec;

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

bool drawBitmap(const BitmapSpec& spec, const std::string& folder) {
  Painter paint = painterFor(spec.id);
  if (!paint || spec.frames <= 0 || spec.height % spec.frames != 0) {
    std::fprintf(stderr, "qv-artwork: no picture for bitmap %d\n", spec.id);
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, spec.width, spec.height);
  cairo_t* cr = cairo_create(surface);
  const int frameHeight = spec.height / spec.frames;
  for (int frame = 0; frame < spec.frames; ++frame) {
    cairo_save(cr);
    cairo_translate(cr, 0, frame * frameHeight);
    cairo_rectangle(cr, 0, 0, spec.width, frameHeight);
    cairo_clip(cr);
    paint(cr, frame, spec.frames);
    cairo_restore(cr);
  }
  const cairo_status_t status = cairo_status(cr);
  if (status != CAIRO_STATUS_SUCCESS)
    std::fprintf(stderr, "qv-artwork: bitmap %d: %s\n", spec.id, cairo_status_to_string(status));
  const bool ok = status == CAIRO_STATUS_SUCCESS &&
                  writeBmp(surface, folder + "/bitmap_" + std::to_string(spec.id) + ".bmp");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  if (!ok) std::fprintf(stderr, "qv-artwork: cannot write bitmap %d\n", spec.id);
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
  for (const BitmapSpec& spec : qv::resources::kBitmapCatalog) ok = drawBitmap(spec, folder) && ok;
  return ok ? 0 : 1;
}
