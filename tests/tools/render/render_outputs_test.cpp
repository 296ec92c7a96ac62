// What velmoor-render writes when writing goes wrong: a full device for each of
// its three outputs, output folders that are missing, a render stopped by a
// signal, a file-size limit, a link planted where the unfinished output goes; input
// that is cut short; and what its summary says of input that holds no numbers.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/render/render_fixture.h"

namespace {

using qvtest::runRenderer;
using qvtest::writeAudio;

// Names in a folder that start with `prefix`.
std::vector<std::string> entries(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name).rfind(prefix, 0) == 0) found.push_back(e->d_name);
    closedir(d);
  }
  return found;
}

class RendererOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.root().empty());
    input = dir.path("in.wav");
    std::vector<double> tone(2 * 44100);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5 * std::sin(0.05 * double(i / 2));
    ASSERT_TRUE(writeAudio(input, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, tone));
  }
  qvtest::ScratchDir dir;
  std::string input;
};

TEST_F(RendererOutputs, AFullDeviceFailsEachOutputWithExitCodeFour) {
  struct stat st;
  ASSERT_EQ(stat("/dev/full", &st), 0);
  ASSERT_TRUE(S_ISCHR(st.st_mode));
  // The audio output must end in .wav: a link of that name to the device.
  ASSERT_EQ(symlink("/dev/full", dir.path("full.wav").c_str()), 0);
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"audio", {input, dir.path("full.wav")}},
      {"plot", {"--gr-plot", "/dev/full", input, dir.path("out.wav")}},
      {"screenshot", {"--screenshot", "/dev/full"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qvtest::RunResult r = runRenderer(c.args);
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    // The device is written into, never replaced, and nothing is left beside it.
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(entries("/dev", "full.").empty());
    struct stat link;
    ASSERT_EQ(lstat(dir.path("full.wav").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_FALSE(qvtest::exists(dir.path("out.wav"))) << "audio put in place beside a failed plot";
    EXPECT_TRUE(entries(dir.root(), "out.wav.partial").empty());
  }
}

TEST_F(RendererOutputs, DevicesThatTakeTheBytesAreWrittenInto) {
  ASSERT_EQ(symlink("/dev/null", dir.path("null.wav").c_str()), 0);
  EXPECT_EQ(runRenderer({input, dir.path("null.wav")}).exitCode, 0);
  EXPECT_EQ(runRenderer({"--gr-plot", "/dev/null", input, dir.path("out.wav")}).exitCode, 0);
  EXPECT_TRUE(qvtest::exists(dir.path("out.wav")));
  EXPECT_EQ(runRenderer({"--screenshot", "/dev/null"}).exitCode, 0);
  struct stat link;
  ASSERT_EQ(lstat(dir.path("null.wav").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(RendererOutputs, OutputFoldersAreCheckedBeforeTheRender) {
  ASSERT_EQ(mkdir(dir.path("locked").c_str(), 0500), 0);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {"plot folder missing", {"--gr-plot", dir.path("none/plot.png"), input, dir.path("out.wav")}, "does not exist"},
      {"plot folder is a file", {"--gr-plot", input + "/plot.png", input, dir.path("out.wav")}, "not a folder"},
      {"screenshot folder missing", {"--screenshot", dir.path("none/shot.png")}, "does not exist"},
      {"demo folder missing", {"--generate-demo", dir.path("none/demo.wav")}, "does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto start = std::chrono::steady_clock::now();
    const qvtest::RunResult r = runRenderer(c.args);
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(qvtest::exists(dir.path("out.wav"))) << "rendered before the plot's folder was checked";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
  if (geteuid() != 0) {  // root writes anywhere
    const qvtest::RunResult r = runRenderer({"--gr-plot", dir.path("locked/plot.png"), input, dir.path("out.wav")});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_NE(r.err.find("not writable"), std::string::npos) << r.err;
  }
}

TEST_F(RendererOutputs, ASignalStopsTheRenderAndRemovesItsUnfinishedOutput) {
  // A long input, so that the render is still running when the signal comes.
  const std::string longInput = dir.path("long.wav");
  std::vector<double> noise(2 * 44100 * 120);
  uint32_t x = 1;
  for (double& s : noise) s = ((x = x * 1664525u + 1013904223u) >> 8) / double(1 << 24) - 0.5;
  ASSERT_TRUE(writeAudio(longInput, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, noise));
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    const std::string output = dir.path("out.wav");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const qvtest::RunResult r = runRenderer({"--set", "Time=1", longInput, output});
      _exit(r.exitCode < 0 ? 255 : r.exitCode);
    }
    // Wait for the unfinished output, then stop the renderer (the child's child).
    const std::string partial = "out.wav.partial-";
    bool started = false;
    for (int i = 0; i < 2000 && !started; ++i) {
      started = !entries(dir.root(), partial).empty();
      if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(started) << "the render did not start";
    const std::string name = entries(dir.root(), partial).front();
    const pid_t renderer = pid_t(std::stol(name.substr(partial.size())));
    ASSERT_EQ(kill(renderer, signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_TRUE(entries(dir.root(), partial).empty()) << "left behind: " << name;
    EXPECT_FALSE(qvtest::exists(output));
  }
}

// A file whose header promises more audio than the file holds (a copy that was
// cut off) is an input problem: nothing is written, not even the part that is there.
TEST_F(RendererOutputs, InputCutShortIsRefused) {
  struct Case {
    const char* name;
    int format;
    const char* message;
  };
  const Case cases[] = {
      {"cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "the file is cut short"},
      {"cut.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "the file is cut short"},
      {"cut-rf64.wav", SF_FORMAT_RF64 | SF_FORMAT_PCM_16, "the file is cut short"},
      {"cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "cannot read"},
  };
  std::vector<double> tone(2 * 88200);  // 2 s of stereo
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.4 * std::sin(0.01 * double(i / 2)) + 0.1 * std::sin(0.37 * double(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = dir.path(c.name);
    ASSERT_TRUE(writeAudio(in, c.format, 44100, 2, tone));
    struct stat st;
    ASSERT_EQ(stat(in.c_str(), &st), 0);
    ASSERT_EQ(truncate(in.c_str(), st.st_size / 2), 0);
    for (const char* output : {"out.wav", "out.flac"}) {
      const qvtest::RunResult r = runRenderer({in, dir.path(output)});
      EXPECT_EQ(r.exitCode, 3) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.name), std::string::npos) << r.err;
      EXPECT_TRUE(r.out.empty()) << r.out;
      EXPECT_FALSE(qvtest::exists(dir.path(output)));
      EXPECT_TRUE(entries(dir.root(), "out.").empty());
    }
  }
  // The whole files still render, every frame of them.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("whole ") + c.name);
    const std::string whole = dir.path(std::string("whole-") + c.name);
    ASSERT_TRUE(writeAudio(whole, c.format, 44100, 2, tone));
    const qvtest::RunResult r = runRenderer({whole, dir.path("out.wav")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(qvtest::readAudio(dir.path("out.wav")).frames(), 88200);
  }
}

// Under a file-size limit (ulimit -f) the write fails instead of the kernel's
// signal ending the renderer: exit code 4 and the unfinished output removed.
TEST_F(RendererOutputs, AFileSizeLimitIsAnOutputProblem) {
  const auto limited = [] {
    const rlimit limit{64 * 1024, 64 * 1024};  // a fifth of the rendered audio
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it
  };
  // Noise, which FLAC cannot pack below the limit either.
  const std::string noise = dir.path("noise.wav");
  std::vector<double> samples(2 * 44100);
  uint32_t x = 7;
  for (double& s : samples) s = ((x = x * 1664525u + 1013904223u) >> 8) / double(1 << 24) - 0.5;
  ASSERT_TRUE(writeAudio(noise, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, samples));
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"wav", {noise, dir.path("out.wav")}},
      {"flac", {noise, dir.path("out.flac")}},
      {"screenshot", {"--screenshot", dir.path("shot.png")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qvtest::RunResult r = qvtest::runRendererPrepared(c.args, limited);
    EXPECT_EQ(r.exitCode, 4) << "killed by the limit's signal shows as -1; stderr: " << r.err;
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    for (const char* prefix : {"out.", "shot."})
      EXPECT_TRUE(entries(dir.root(), prefix).empty()) << "left behind: " << entries(dir.root(), prefix).front();
  }
}

// A link planted at the name of the unfinished output (it carries the renderer's
// process id, which others can guess) must not receive the audio.
TEST_F(RendererOutputs, ALinkAtTheUnfinishedOutputIsNotFollowed) {
  const std::string victim = dir.path("victim.txt"), output = dir.path("out.wav");
  std::FILE* f = std::fopen(victim.c_str(), "w");
  ASSERT_TRUE(f);
  std::fputs("keep me\n", f);
  std::fclose(f);
  struct Case {
    const char* what;
    std::string target;  // of the planted link
  };
  const Case cases[] = {{"to a file", victim}, {"to a missing file", dir.path("created.wav")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qvtest::RunResult r = qvtest::runRendererPrepared({input, output}, [&] {
      const std::string partial = output + ".partial-" + std::to_string(getpid());
      if (symlink(c.target.c_str(), partial.c_str()) != 0) _exit(120);
    });
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    EXPECT_EQ(qvtest::readText(victim), "keep me\n");
    EXPECT_FALSE(qvtest::exists(dir.path("created.wav")));
    EXPECT_FALSE(qvtest::exists(output));
    // The planted link is not ours to remove; the test clears it for the next case.
    for (const std::string& name : entries(dir.root(), "out.wav.partial-")) {
      struct stat st;
      ASSERT_EQ(lstat(dir.path(name).c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      unlink(dir.path(name).c_str());
    }
  }
}

TEST_F(RendererOutputs, SummarySaysWhatTheLevelsCannot) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int format;
    std::vector<double> odd;  // written over the first samples
    const char* expected;     // in the summary's input line
  };
  const Case cases[] = {
      {"NaN", SF_FORMAT_FLOAT, {kNaN}, "input           has 1 non-finite sample (NaN or infinity); the others peak -6.02"},
      {"infinities", SF_FORMAT_FLOAT, {kInf, -kInf, kInf}, "input           has 3 non-finite samples"},
      {"beyond the float range", SF_FORMAT_DOUBLE, {1e200}, "input           peak 4000.00 dBFS, RMS 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string in = dir.path("odd.wav");
    std::vector<double> s(2 * 4410, 0.5);
    for (size_t i = 0; i < c.odd.size(); ++i) s[i] = c.odd[i];
    ASSERT_TRUE(writeAudio(in, SF_FORMAT_WAV | c.format, 44100, 2, s));
    const qvtest::RunResult r = runRenderer({in, dir.path("odd-out.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.expected), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("-inf"), std::string::npos) << r.out;
  }
}

}  // namespace
