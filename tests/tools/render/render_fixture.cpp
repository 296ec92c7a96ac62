/*
 * Runs the renderer as a child process and gives tests the audio, text and folder helpers to check
 * it with. Both public runners go through run(), which forks, sends the child's output to files in
 * a ScratchDir of its own, waits for the child, then reads those files into a RunResult. Failures
 * come back as values, such as false, channels 0, an empty root or exit code -1, and the asserting
 * is left to the tests.
 */
#include "tests/tools/render/render_fixture.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qvtest {

bool writeAudio(const std::string& path, int format, int sampleRate, int channels, const std::vector<double>& samples) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = format;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // Counts whole frames: 7 samples in 2 channels give 3 frames, and the last sample is left out.
  // channels must not be 0.
  const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
  const bool ok = sf_writef_double(file, samples.data(), frames) == frames;
  // sf_close stands first so that the file is closed even after a short write.
  return sf_close(file) == 0 && ok;
}

AudioData readAudio(const std::string& path) {
  AudioData data;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return data;
  data.sampleRate = info.samplerate;
  data.channels = info.channels;
  data.format = info.format;
  data.samples.resize(static_cast<size_t>(info.frames) * info.channels);
  sf_readf_double(file, data.samples.data(), info.frames);
  sf_close(file);
  return data;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

namespace {

RunResult run(const std::vector<std::string>& args, const std::vector<std::string>& environment,
              const std::function<void()>& prepare) {
  ScratchDir capture;
  const std::string outPath = capture.path("stdout"), errPath = capture.path("stderr");
  RunResult result;
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // putenv keeps the pointer, not a copy; the strings stay alive in this process until execv.
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    if (prepare) prepare();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(QV_RENDERER_PATH));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QV_RENDERER_PATH, argv.data());
    // Reached only if execv fails. _exit skips the destructors and exit handlers inherited from
    // the parent, so the child does not remove the capture folder.
    _exit(127);
  }
  int status = 0;
  // A child ended by a signal fails WIFEXITED, so exitCode stays -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = readText(outPath);
  result.err = readText(errPath);
  return result;
}

}  // namespace

RunResult runRenderer(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  return run(args, environment, {});
}

RunResult runRendererPrepared(const std::vector<std::string>& args, const std::function<void()>& prepare) {
  return run(args, {}, prepare);
}

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/qv-render-XXXXXX";
  // mkdtemp fills in the X's in place, so it needs a writable, terminated copy. If it fails, dir
  // stays empty and the destructor does nothing.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  if (mkdtemp(buffer.data())) dir = buffer.data();
}

ScratchDir::~ScratchDir() {
  if (dir.empty()) return;
  const std::string command = "rm -rf '" + dir + "'";
  if (std::system(command.c_str()) != 0) {
    // Leftovers in the temporary folder are harmless.
  }
}

}  // namespace qvtest
