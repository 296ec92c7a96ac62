/*
 * Draws a progress line on stderr and redraws it in place through the leading carriage return.
 * finish, also called by the destructor, ends the line once if anything was drawn.
 */
#include "tools/render/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace qvrender {

ProgressBar::ProgressBar(int64_t total) : total(total), enabled(total > 0 && isatty(STDERR_FILENO)) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(int64_t done) {
  if (!enabled) return;
  const int percent = static_cast<int>(done >= total ? 100 : done * 100 / total);
  // Many small blocks share a percentage, and this spares the terminal the repeated drawing.
  if (percent == lastPercent) return;
  lastPercent = percent;
  constexpr int kWidth = 40;
  char bar[kWidth + 1];
  // Integer division rounds down: 37% fills 14 of the 40 places.
  const int filled = percent * kWidth / 100;
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = 0;
  std::fprintf(stderr, "\r[%s] %3d%%", bar, percent);
  std::fflush(stderr);
  drawn = true;
}

void ProgressBar::finish() {
  if (!drawn) return;
  std::fputc('\n', stderr);
  drawn = false;
}

}  // namespace qvrender
