// The process's private memory (Linux: /proc/self/smaps_rollup, the pages no
// other process shares, clean and dirty), in KiB; 0 where it cannot be read.
#pragma once

#include <cstdio>
#include <cstring>

namespace qv::bench {

inline long privateKiB() {
  std::FILE* file = std::fopen("/proc/self/smaps_rollup", "r");
  if (!file) return 0;
  long total = 0;
  char line[256];
  while (std::fgets(line, sizeof line, file)) {
    long kib = 0;
    if (std::sscanf(line, "Private_Clean: %ld kB", &kib) == 1 || std::sscanf(line, "Private_Dirty: %ld kB", &kib) == 1)
      total += kib;
  }
  std::fclose(file);
  return total;
}

}  // namespace qv::bench
