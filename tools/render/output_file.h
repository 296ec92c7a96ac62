// Files the renderer writes besides the audio (the plot, the screenshot) and the
// checks made on every output before a render starts.
#pragma once

#include <string>
#include <vector>

namespace qvrender {

// Where an output goes. A regular file (or a name not yet taken) is written to a
// temporary file beside it and renamed over it when complete, so that it is either
// its old self or the whole new file. Anything else that exists there (a device
// such as /dev/null, a FIFO) is written straight into; it is never replaced.
struct OutputTarget {
  std::string path;        // the file to be replaced, a symbolic link resolved
  bool replaced = true;    // temporary file and rename; false: written straight into
  std::string temporary;   // path + ".partial-PID", when replaced
};
OutputTarget outputTarget(const std::string& path);

// The output can be written there: the folder of a file to be replaced exists, is a
// folder and is writable. False with a message naming `path` otherwise.
bool checkOutput(const std::string& path, std::string& error);

// Writes all of `bytes` to `path` as above. False with a message when any write,
// the flush to the disk, the close or the rename fails; an earlier file then stays
// as it was and no temporary file is left.
bool writeOutputFile(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error);

}  // namespace qvrender
