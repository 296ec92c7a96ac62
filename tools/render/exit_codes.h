// Exit codes of velmoor-render, one per kind of failure.
#pragma once

namespace qvrender {

enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 2,   // bad option, unknown preset or parameter, value out of range or off the grid
  kExitInput = 3,   // input missing, unreadable, not WAV/AIFF/FLAC, more than two channels
  kExitOutput = 4,  // output not .wav/.flac, the input itself, or not writable; plot or screenshot not
                    // writable; any write, flush or rename of an output failing (a full disk)
  kExitEffect = 5,  // the effect refused to start or refused the channel configuration
  kExitInterrupted = 130,  // Ctrl-C, SIGTERM or SIGHUP during the render; the unfinished output is removed
};

}  // namespace qvrender
