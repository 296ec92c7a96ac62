/*
 * The signal handler only sets a flag, which interrupted() reads, because very little else may be
 * done inside a handler.
 */
#include "tools/render/interrupt.h"

#include <csignal>

namespace qvrender {

namespace {
volatile std::sig_atomic_t stopRequested = 0;
extern "C" void onSignal(int) { stopRequested = 1; }
}  // namespace

void catchInterrupts() {
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGHUP, onSignal);  // the terminal closed
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

bool interrupted() { return stopRequested != 0; }

}  // namespace qvrender
