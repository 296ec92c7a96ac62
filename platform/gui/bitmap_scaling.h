// Pictures for the larger panel sizes: a filmstrip resampled frame by frame, so
// that no frame bleeds into its neighbour.
#pragma once

#include "platform/gui/pixel_surface.h"

namespace qv::gui {

// `source` holds `frames` frames stacked top to bottom, all source height /
// frames rows. The result holds the same frames, each targetWidth x
// targetFrameHeight, every pixel the average of the source area it covers (area
// averaging: sharp when shrinking, blocks when enlarging). An empty surface for
// nonsense sizes.
PixelSurface resampleFrames(const PixelSurface& source, long frames, long targetWidth, long targetFrameHeight);

// As above with the mapping given: target pixel i covers source pixels
// [(i + shift) * step, (i + 1 + shift) * step) along each axis, within its
// frame; where that reaches past the frame's edge, the part inside counts. A
// shift places the picture on the target's pixel grid as a panel position
// between two pixels asks for.
PixelSurface resampleFrames(const PixelSurface& source, long frames, long targetWidth, long targetFrameHeight,
                            double stepH, double stepV, double shiftH, double shiftV);

}  // namespace qv::gui
