// --bank, --program and --preset-file: files written with the plug-in's own
// encoder load into the program store as the preset bar loads them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>

#include "presets/preset_file_format.h"
#include "tests/tools/render/render_fixture.h"

namespace {

using qv::files::ProgramRecord;

// Encodes banks and presets into a scratch folder, renders a generated signal through them and
// compares the result with a render that sets the same values by --set. ProgramFiles prepares the
// folder, the input and the good files for each test, and ProgramFileErrors reuses them for
// command lines that must be refused. The stream here closes on return, so a file is complete
// before the renderer opens it.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A program that differs from every factory program: Clear, 10:1, Time 1, Compression 8, Output 6.
ProgramRecord customProgram(const std::string& name) {
  // Values are normalised grid positions: 2 / 20 of Time's 0 to 10 is 1, 32 / 40 of Compression's
  // 0 to 10 is 8, and 12 / 60 of Output's 0 to 30 is 6. Entries not set here keep what a new
  // ProgramRecord holds.
  ProgramRecord r;
  r.name = name;
  r.values[0] = 0.5f;
  r.values[2] = 1.0f;
  r.values[4] = static_cast<float>(2.0 / 20.0);
  r.values[5] = static_cast<float>(32.0 / 40.0);
  r.values[6] = static_cast<float>(12.0 / 60.0);
  return r;
}
// Has to stay in step with customProgram: the tests below require renders made from either to
// match sample for sample.
const std::vector<std::string> kSameAsSettings = {"--set", "Process=Clear", "--set", "Ratio=10:1", "--set", "Time=1",
                                                  "--set", "Compression=8", "--set", "Output=6"};

class ProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<double> s(44100 * 2);
    // One second of interleaved stereo with the same sine in both channels, i / 2 being the frame.
    // The level changes every 8820 samples, which is 4410 frames or 0.1 s, between 0.06 and 0.6,
    // so the compressor has something to react to.
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.6 * std::sin(0.03 * static_cast<double>(i / 2)) * ((i / 8820) % 2 ? 1.0 : 0.1);
    input = dir.path("in.wav");
    ASSERT_TRUE(qvtest::writeAudio(input, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, s));

    std::vector<ProgramRecord> bank(qv::files::kBankPrograms);
    for (int k = 0; k < qv::files::kBankPrograms; ++k) bank[k].name = "Plain " + std::to_string(k);
    // Index 7 counts from 0, as --program does. The neighbours are named "Plain k", so picking the
    // wrong slot shows in the summary.
    bank[7] = customProgram("My Squash");
    writeBytes(dir.path("mine.qnb"), qv::files::encodeBank(bank));
    writeBytes(dir.path("mine.qnp"), qv::files::encodePreset(customProgram("One Squash")));
    writeBytes(dir.path("text.qnp"), {'h', 'e', 'l', 'l', 'o', '\n'});
  }

  // Takes `args` by value because it appends the input and output paths, which come last on the
  // command line. It checks the exit code with EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  std::vector<double> render(std::vector<std::string> args, const std::string& out, std::string* summary = nullptr) {
    args.push_back(input);
    args.push_back(dir.path(out));
    const qvtest::RunResult r = qvtest::runRenderer(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    if (summary) *summary = r.out;
    return qvtest::readAudio(dir.path(out)).samples;
  }

  qvtest::ScratchDir dir;
  std::string input;
};

TEST_F(ProgramFiles, BankProgramSoundsLikeItsValues) {
  std::string summary;
  const std::vector<double> fromBank = render({"--bank", dir.path("mine.qnb"), "--program", "7"}, "bank.wav", &summary);
  EXPECT_NE(summary.find("\"My Squash\": Clear, 10:1, Time 1.00, Compression 8.00, Output 6.00"), std::string::npos)
      << summary;
  const std::vector<double> bySettings = render(kSameAsSettings, "set.wav");
  // Two empty renders would compare equal, so the next check means something only once this one
  // holds.
  ASSERT_FALSE(fromBank.empty());
  EXPECT_EQ(fromBank, bySettings);
  // By name, too; and without --program the bank's program 0 is selected.
  EXPECT_EQ(render({"--bank", dir.path("mine.qnb"), "--program", "my squash"}, "byname.wav"), fromBank);
  render({"--bank", dir.path("mine.qnb")}, "first.wav", &summary);
  EXPECT_NE(summary.find("\"Plain 0\""), std::string::npos) << summary;
}

TEST_F(ProgramFiles, PresetFileLoadsIntoTheSelectedProgram) {
  std::string summary;
  // Vox is selected first, so the name and sound checked below show that the file replaced its
  // values.
  const std::vector<double> fromPreset =
      render({"--preset", "Vox", "--preset-file", dir.path("mine.qnp")}, "preset.wav", &summary);
  EXPECT_NE(summary.find("\"One Squash\": Clear, 10:1"), std::string::npos) << summary;
  EXPECT_EQ(fromPreset, render(kSameAsSettings, "set.wav"));
  // --set still applies on top of a loaded program.
  render({"--preset-file", dir.path("mine.qnp"), "--set", "Output=0"}, "over.wav", &summary);
  EXPECT_NE(summary.find("Output 0.00"), std::string::npos) << summary;
}

// Program names come from files anyone may send: their control characters (escape
// sequences that set a terminal's title or colours) are not passed to the terminal.
TEST_F(ProgramFiles, NamesFromFilesReachTheTerminalWithoutControlCharacters) {
  // The literal is split after \x9b because a hex escape takes every hex digit that follows and
  // would swallow the 2.
  const std::string hostile = "\x1b]0;owned\x07Red\x1b[31mX\x9b" "2J\x7f\n";  // 23 characters
  ASSERT_LE(hostile.size(), 24u);
  std::vector<ProgramRecord> bank(qv::files::kBankPrograms);
  bank[0] = customProgram(hostile);
  writeBytes(dir.path("hostile.qnb"), qv::files::encodeBank(bank));
  writeBytes(dir.path("hostile.qnp"), qv::files::encodePreset(customProgram(hostile)));
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  // The three ways a name from a file reaches standard output. The screenshot case passes no audio
  // files.
  const Case cases[] = {
      {"bank", {"--bank", dir.path("hostile.qnb"), input, dir.path("a.wav")}},
      {"preset file", {"--preset-file", dir.path("hostile.qnp"), input, dir.path("b.wav")}},
      {"screenshot", {"--preset-file", dir.path("hostile.qnp"), "--screenshot", dir.path("shot.png")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qvtest::RunResult r = qvtest::runRenderer(c.args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char ch : r.out) {
      // Where char is signed, 0x9b reads as -101 and the 0x7f to 0x9f test could never match.
      // Newline is let through because the summary has lines of its own; the name's own newline is
      // covered by the exact text searched for below.
      const auto byte = static_cast<unsigned char>(ch);
      EXPECT_FALSE((byte < 0x20 && byte != '\n') || (byte >= 0x7f && byte <= 0x9f))
          << "control character " << int(byte) << " in: " << r.out;
    }
    // The printable rest of the name is still there, each control character shown as one '?'.
    EXPECT_NE(r.out.find("\"?]0;owned?Red?[31mX?2J??\""), std::string::npos) << r.out;
  }
}

struct FileError {
  const char* what;
  std::vector<std::string> args;  // "@x" names a file in the scratch folder
  int exitCode;
  const char* message;
};
void PrintTo(const FileError& c, std::ostream* os) { *os << c.what; }

// Adds the parameter through WithParamInterface because ProgramFiles already derives from Test;
// TestWithParam would bring in a second Test base.
class ProgramFileErrors : public ProgramFiles, public ::testing::WithParamInterface<FileError> {};

TEST_P(ProgramFileErrors, Refused) {
  std::vector<std::string> args;
  // A lone "@" leaves an empty name and so gives the scratch folder itself, which FolderAsBank
  // relies on.
  for (const std::string& a : GetParam().args) args.push_back(a[0] == '@' ? dir.path(a.substr(1)) : a);
  args.push_back(input);
  args.push_back(dir.path("out.wav"));
  const qvtest::RunResult r = qvtest::runRenderer(args);
  EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.err;
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_FALSE(qvtest::exists(dir.path("out.wav")));
}

// A file that cannot be used exits with 3, a choice that makes no sense on the command line with
// 2. The first member doubles as the test's name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramFileErrors,
    ::testing::Values(FileError{"PresetAsBank", {"--bank", "@mine.qnp"}, 3, "Not a bank file!"},
                      FileError{"BankAsPreset", {"--preset-file", "@mine.qnb"}, 3, "Error #02: Not a preset file!"},
                      FileError{"TextAsPreset", {"--preset-file", "@text.qnp"}, 3, "Error #01: Invalid preset file!"},
                      FileError{"MissingBank", {"--bank", "@none.qnb"}, 3, "cannot open"},
                      FileError{"FolderAsBank", {"--bank", "@"}, 3, "Error #01: Invalid preset file!"},
                      FileError{"ProgramPastTheBank", {"--bank", "@mine.qnb", "--program", "33"}, 2, "no program '33'"},
                      FileError{"UnknownProgramName", {"--bank", "@mine.qnb", "--program", "Loud"}, 2, "no program 'Loud'"},
                      FileError{"ProgramWithoutBank", {"--program", "3"}, 2, "--program chooses a program of a --bank"},
                      FileError{"PresetAndBank", {"--preset", "Vox", "--bank", "@mine.qnb"}, 2, "--preset and --bank"}),
    [](const ::testing::TestParamInfo<FileError>& info) { return std::string(info.param.what); });

}  // namespace
