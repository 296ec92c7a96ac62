/*
 * Records redraw requests and answers mouse queries from fields the program sets; the factory
 * returns such a window whatever parent it is given.
 */
#include "platform/gui/headless/headless_window.h"

// Areas add up to one bounding rectangle until clearInvalid.
void HeadlessWindow::invalidate(const CRect& area) {
  ++invalidations;
  invalidArea.unite(area);
}

bool HeadlessWindow::getMousePosition(CPoint& where) {
  if (!mouseInside) return false;
  where = mousePosition;
  return true;
}

std::unique_ptr<IPlatformWindow> createPlatformWindow(void* /*parent*/, const PixelSurface& /*surface*/,
                                                      IPlatformWindowEvents& /*events*/) {
  return std::make_unique<HeadlessWindow>();
}

double queryScreenScale(void* /*parent*/) { return 0.0; }
