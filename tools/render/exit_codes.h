// Exit codes of velmoor-render, one per kind of failure.
#pragma once

namespace qvrender {

enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 2,   // bad option, unknown preset or parameter, value out of range or off the grid
  kExitInput = 3,   // input missing, unreadable, not WAV/AIFF/FLAC, more than two channels; cut short or
                    // damaged (found before or during the render; nothing is written then)
  kExitOutput = 4,  // output not .wav/.flac, the input itself, or not writable; plot or screenshot not
                    // writable; any write, flush or rename of an output failing (a full disk, a
                    // file-size limit, something already at the temporary file's name)
  kExitEffect = 5,  // the effect refused to start or refused the channel configuration
  kExitInterrupted = 130,  // Ctrl-C, SIGTERM or SIGHUP during the render; the unfinished output is removed
};

}  // namespace qvrender
