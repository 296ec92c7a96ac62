// Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal closed) during a render:
// the render stops after the current block and removes its unfinished output.
#pragma once

namespace qvrender {

void catchInterrupts();
bool interrupted();
// A file-size limit (ulimit -f) makes the failing write answer an error (EFBIG)
// instead of the kernel's SIGXFSZ ending the program with its output half written.
void ignoreFileSizeSignal();

}  // namespace qvrender
