// Ctrl-C (SIGINT), SIGTERM and SIGHUP (the terminal closed) during a render:
// the render stops after the current block and removes its unfinished output.
#pragma once

namespace qvrender {

void catchInterrupts();
bool interrupted();

}  // namespace qvrender
