// A one-line progress bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstdint>

namespace qvrender {

class ProgressBar {
 public:
  // total = frames expected; 0 when unknown (no bar then).
  explicit ProgressBar(int64_t total);
  ~ProgressBar();
  void update(int64_t done);
  void finish();

 private:
  int64_t total;
  int lastPercent = -1;
  bool enabled;
  bool drawn = false;
};

}  // namespace qvrender
