// Helpers for the renderer's tests: a scratch folder, audio files written and
// read with libsndfile, and velmoor-render run as a separate process.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qvtest {

struct AudioData {
  int sampleRate = 0;
  int channels = 0;
  int format = 0;
  std::vector<double> samples;  // interleaved
  long long frames() const { return channels ? static_cast<long long>(samples.size()) / channels : 0; }
};

// Writes interleaved samples; false if libsndfile refuses.
bool writeAudio(const std::string& path, int format, int sampleRate, int channels, const std::vector<double>& samples);
// Reads a whole file; channels 0 when it cannot be opened.
AudioData readAudio(const std::string& path);

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
// Runs the built renderer with these arguments, and these NAME=VALUE pairs added to its environment.
RunResult runRenderer(const std::vector<std::string>& args, const std::vector<std::string>& environment = {});
// The same, with `prepare` run in the renderer's process just before it starts (same
// process id): to plant files that name it, or to set limits on it.
RunResult runRendererPrepared(const std::vector<std::string>& args, const std::function<void()>& prepare);

// A fresh folder, removed with everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string path(const std::string& name) const { return dir + "/" + name; }
  const std::string& root() const { return dir; }

 private:
  std::string dir;
};

std::string readText(const std::string& path);
bool exists(const std::string& path);

}  // namespace qvtest
