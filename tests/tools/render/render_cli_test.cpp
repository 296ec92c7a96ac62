// velmoor-render as a user runs it: error cases with their messages and exit
// codes, the formats it reads and writes, the summary's numbers and the plot.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <regex>

#include "tests/tools/render/render_fixture.h"

namespace {

using qvtest::readAudio;
using qvtest::runRenderer;
using qvtest::writeAudio;

// Runs the renderer with real files and judges it by exit code, printed text and the audio or PNG
// it leaves behind. testSignal supplies the material, RendererCli holds a scratch folder with a
// two-second input, and the tables of ErrorCase and FormatCase drive one test body each.
// summaryNumber and reductionPixelsBelowZero turn the printed summary and the plot into numbers
// that can be compared.
constexpr double kTwoPi = 6.283185307179586;

// A sine burst pattern: loud enough to compress, with a quiet stretch.
std::vector<double> testSignal(int frames, int channels, double rate, double amplitude = 0.5) {
  // Samples are interleaved. Widening `frames` before the multiplication keeps the product out of
  // int arithmetic.
  std::vector<double> s(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // The level switches every quarter second, quiet stretch first: at 44100 Hz, frames 0 to 11024
    // have amplitude 0.025 and the next 11025 have 0.5, a step of 26 dB. The rate must be at least
    // 4, or the divisor becomes 0. Channels carry 220, 330 and 440 Hz, so swapped or merged
    // channels would differ.
    const double level = (i / static_cast<int>(rate * 0.25)) % 2 ? amplitude : amplitude * 0.05;
    for (int c = 0; c < channels; ++c) s[static_cast<size_t>(i) * channels + c] = level * std::sin(kTwoPi * (220.0 + 110.0 * c) * i / rate);
  }
  return s;
}

class RendererCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test before any path is built on an empty root.
    ASSERT_FALSE(dir.root().empty());
    input = dir.path("in.wav");
    ASSERT_TRUE(writeAudio(input, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, testSignal(88200, 2, 44100)));  // 2 s
  }
  qvtest::ScratchDir dir;
  std::string input;
};

// ---- errors ------------------------------------------------------------------

struct ErrorCase {
  const char* what;
  std::vector<std::string> args;  // "@in" is the good input, "@dir/x" a path in the scratch folder
  int exitCode;
  const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.what; }

// Combines the fixture with a parameter through WithParamInterface, as RendererCli is already a
// Test.
class RendererErrors : public RendererCli, public ::testing::WithParamInterface<ErrorCase> {
 protected:
  // Rows are built before any scratch folder exists, so they hold placeholders that are resolved
  // here per test. rfind from position 0 can match only at the start, which makes it a prefix
  // test. "@dir/" with nothing after it stands for the folder itself.
  std::vector<std::string> expand(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& a : args) {
      if (a == "@in")
        out.push_back(input);
      else if (a.rfind("@dir/", 0) == 0)
        out.push_back(dir.path(a.substr(5)));
      else
        out.push_back(a);
    }
    return out;
  }
};

TEST_P(RendererErrors, FailWithMessageAndExitCode) {
  // Each row runs in its own fixture, so these files are made anew for every case, whether or not
  // the row uses them.
  const ErrorCase& c = GetParam();
  // Files some cases need: a text file posing as a WAV, a three-channel WAV, an AU file.
  std::FILE* junk = std::fopen(dir.path("junk.wav").c_str(), "w");
  ASSERT_TRUE(junk);
  // Has a .wav name but no audio inside, so the refusal has to come from the content.
  std::fputs("this is not audio\n", junk);
  std::fclose(junk);
  ASSERT_TRUE(writeAudio(dir.path("three.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 3, testSignal(1000, 3, 44100)));
  // A sound AU file that libsndfile can write and read, so its refusal tests the renderer's own
  // list of containers.
  ASSERT_TRUE(writeAudio(dir.path("sound.au"), SF_FORMAT_AU | SF_FORMAT_PCM_16, 44100, 1, testSignal(1000, 1, 44100)));

  const qvtest::RunResult r = runRenderer(expand(c.args));
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;  // no summary for a failed render
  // A refused run must not leave an empty or partial output behind.
  EXPECT_FALSE(qvtest::exists(dir.path("out.wav")));
}

// Exit code 2 is for the command line, 3 for the input and 4 for anything about the outputs,
// including a format the output cannot hold such as 32-bit float in FLAC. Preset 33 is the first
// number past the list, which ends at 32. MissingValue puts --preset last so that no argument is
// left for it to take.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererErrors,
    ::testing::Values(
        ErrorCase{"MissingInput", {"@dir/nothere.wav", "@dir/out.wav"}, 3, "cannot open"},
        ErrorCase{"NotAudio", {"@dir/junk.wav", "@dir/out.wav"}, 3, "not a WAV, AIFF or FLAC file"},
        ErrorCase{"OtherContainer", {"@dir/sound.au", "@dir/out.wav"}, 3, "WAV, AIFF and FLAC are supported"},
        ErrorCase{"ThreeChannels", {"@dir/three.wav", "@dir/out.wav"}, 3, "has 3 channels"},
        ErrorCase{"InputIsAFolder", {"@dir/", "@dir/out.wav"}, 3, "is a directory"},
        ErrorCase{"UnknownPresetName", {"--preset", "Nope", "@in", "@dir/out.wav"}, 2, "unknown preset 'Nope'"},
        ErrorCase{"PresetNumberPastTheBank", {"--preset", "33", "@in", "@dir/out.wav"}, 2, "unknown preset '33'"},
        ErrorCase{"UnknownParameter", {"--set", "Attack=3", "@in", "@dir/out.wav"}, 2, "unknown parameter 'Attack'"},
        ErrorCase{"ValueOutOfRange", {"--set", "Output=31", "@in", "@dir/out.wav"}, 2, "out of range (0 to 30)"},
        ErrorCase{"ValueOffTheGrid", {"--set", "Time=5.3", "@in", "@dir/out.wav"}, 2, "steps of 0.5"},
        ErrorCase{"BadBlock", {"--block", "0", "@in", "@dir/out.wav"}, 2, "--block"},
        ErrorCase{"BadBits", {"--bits", "20", "@in", "@dir/out.wav"}, 2, "--bits"},
        ErrorCase{"UnknownOption", {"--frobnicate", "@in", "@dir/out.wav"}, 2, "unknown option '--frobnicate'"},
        ErrorCase{"MissingValue", {"@in", "@dir/out.wav", "--preset"}, 2, "--preset needs a value"},
        ErrorCase{"NoOutput", {"@in"}, 2, "no output file"},
        ErrorCase{"OutputNotWavOrFlac", {"@in", "@dir/out.mp3"}, 4, "must be a .wav or .flac"},
        ErrorCase{"FloatFlac", {"--bits", "32", "@in", "@dir/out.flac"}, 4, "FLAC holds no float"},
        ErrorCase{"OutputFolderMissing", {"@in", "@dir/no/such/out.wav"}, 4, "cannot write"},
        ErrorCase{"OutputIsTheInput", {"@in", "@in"}, 4, "is the input file"},
        ErrorCase{"PlotOverInput", {"--gr-plot", "@in", "@in", "@dir/out.wav"}, 4, "would overwrite"},
        ErrorCase{"PlotOverOutput", {"--gr-plot", "@dir/./out.wav", "@in", "@dir/out.wav"}, 4, "would overwrite"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.what); });

// The input survives every spelling of itself as the output.
TEST_F(RendererCli, NeverOverwritesItsInput) {
  const std::string before = qvtest::readText(input);
  // A hard link is a second name for the same file. No tidying of the path reveals that, so only a
  // comparison of the files themselves can catch it.
  ASSERT_EQ(link(input.c_str(), dir.path("hard.wav").c_str()), 0);
  ASSERT_EQ(symlink(input.c_str(), dir.path("soft.wav").c_str()), 0);
  // The second spelling leaves the folder and comes back: a root of /tmp/x gives
  // /tmp/x/../x/in.wav.
  const std::string spellings[] = {dir.root() + "/./in.wav", dir.root() + "/../" +
                                       dir.root().substr(dir.root().find_last_of('/') + 1) + "/in.wav",
                                   dir.path("hard.wav"), dir.path("soft.wav")};
  for (const std::string& output : spellings) {
    const qvtest::RunResult r = runRenderer({input, output});
    EXPECT_EQ(r.exitCode, 4) << output;
    EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
  }
  // Compares the bytes as well, because a run could truncate the file on opening it and still exit
  // with 4.
  EXPECT_EQ(qvtest::readText(input), before);
}

// An offline render leaves the machine's shared settings (meter preferences, memories) alone.
TEST_F(RendererCli, LeavesTheSharedSettingsAlone) {
  // The folder is named but never created, so its existence after the run would mean something was
  // written to it.
  const std::string settings = dir.path("settings");
  const qvtest::RunResult r = runRenderer({input, dir.path("out.wav")},
                                          {"QUARN_SETTINGS_DIR=" + settings, "XDG_CONFIG_HOME=" + settings});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(qvtest::exists(settings));
}

// ---- formats -------------------------------------------------------------------

struct FormatCase {
  const char* what;
  int inFormat;
  const char* inName;
  int rate;
  int channels;
  const char* outName;
  std::vector<std::string> extra;
  // libsndfile's container and sample type combined, so both are checked by one comparison.
  int expectedOutFormat;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.what; }

class RendererFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RendererFormats, KeepRateAndChannels) {
  const FormatCase& c = GetParam();
  qvtest::ScratchDir dir;
  // Half a second covers one quiet and one loud stretch of testSignal.
  const int frames = c.rate / 2;
  const std::vector<double> signal = testSignal(frames, c.channels, c.rate);
  const std::string in = dir.path(c.inName), out = dir.path(c.outName);
  ASSERT_TRUE(writeAudio(in, c.inFormat, c.rate, c.channels, signal));

  std::vector<std::string> args = c.extra;
  args.push_back(in);
  args.push_back(out);
  const qvtest::RunResult r = runRenderer(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;

  const qvtest::AudioData rendered = readAudio(out);
  EXPECT_EQ(rendered.sampleRate, c.rate);
  EXPECT_EQ(rendered.channels, c.channels);
  EXPECT_EQ(rendered.format, c.expectedOutFormat);
  EXPECT_EQ(rendered.frames(), frames);
  // The effect ran: the default program compresses and colours the signal.
  double difference = 0.0, energy = 0.0;
  // Compares sample i with sample i, so the largest difference is taken without any shift in time.
  for (size_t i = 0; i < signal.size(); ++i) {
    difference = std::max(difference, std::fabs(rendered.samples[i] - signal[i]));
    energy += rendered.samples[i] * rendered.samples[i];
  }
  // A silent output would also differ from the input, by up to 0.5, so the energy check is what
  // rules it out. The smallest input here, 22050 Hz mono, has an energy of about 689, far above
  // the limit of 1.
  EXPECT_GT(difference, 1e-3);
  EXPECT_GT(energy, 1.0);
  EXPECT_NE(r.out.find(std::to_string(c.rate) + " Hz " + (c.channels == 1 ? "mono" : "stereo")), std::string::npos)
      << r.out;
}

// Without --bits the output keeps the input's sample type, except that float going to FLAC becomes
// 24-bit. A block of 1000 frames is not a power of two, and --double is exercised on the same
// file.
INSTANTIATE_TEST_SUITE_P(
    Files, RendererFormats,
    ::testing::Values(
        FormatCase{"Wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, "in.wav", 44100, 2, "out.wav", {},
                   SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        FormatCase{"MonoFlac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "in.flac", 48000, 1, "out.flac", {},
                   SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        FormatCase{"Aiff96k", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, "in.aiff", 96000, 2, "out.wav", {},
                   SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        FormatCase{"Flac96kToWavDouble", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, "in.flac", 96000, 2, "out.wav",
                   {"--double", "--block", "1000"}, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        FormatCase{"FloatWavToFlac", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "in.wav", 44100, 2, "out.flac", {},
                   SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        FormatCase{"MonoWavTo16Bit", SF_FORMAT_WAV | SF_FORMAT_FLOAT, "in.wav", 22050, 1, "out.wav", {"--bits", "16"},
                   SF_FORMAT_WAV | SF_FORMAT_PCM_16}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.what); });

// ---- summary -------------------------------------------------------------------

double summaryNumber(const std::string& summary, const std::string& pattern) {
  std::smatch m;
  // NaN makes each comparison used below false, so a summary line that is absent or reworded fails
  // the check instead of throwing.
  if (!std::regex_search(summary, m, std::regex(pattern))) return NAN;
  return std::stod(m[1]);
}

TEST_F(RendererCli, SummaryOfAnUnchangedSignal) {
  // A steady sine of amplitude 0.5 with Process Off passes unchanged.
  const int rate = 44100;
  std::vector<double> sine(static_cast<size_t>(rate) * 2);
  // Both channels carry the same 1000 whole cycles, so the RMS has no error from a partial cycle.
  for (int i = 0; i < rate; ++i) sine[2 * i] = sine[2 * i + 1] = 0.5 * std::sin(kTwoPi * 1000.0 * i / rate);
  const std::string in = dir.path("sine.wav");
  ASSERT_TRUE(writeAudio(in, SF_FORMAT_WAV | SF_FORMAT_FLOAT, rate, 2, sine));
  const qvtest::RunResult r = runRenderer({"--set", "Process=Off", in, dir.path("out.wav")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Amplitude 0.5 is 20 log10(0.5) = -6.02 dBFS, and a sine's RMS lies 3.01 dB lower, at -9.03.
  // The tolerance of 0.006 leaves room for rounding to two decimals.
  EXPECT_NEAR(summaryNumber(r.out, "input +peak (-?[0-9.]+) dBFS"), -6.02, 0.006) << r.out;
  // In this regex syntax a dot does not match a line break, so the search stays on the input line
  // and cannot pick up the output's RMS.
  EXPECT_NEAR(summaryNumber(r.out, "input .*RMS (-?[0-9.]+) dBFS"), -9.03, 0.006);
  EXPECT_NEAR(summaryNumber(r.out, "output +peak (-?[0-9.]+) dBFS"), -6.02, 0.006);
  EXPECT_NEAR(summaryNumber(r.out, "output .*RMS (-?[0-9.]+) dBFS"), -9.03, 0.006);
  EXPECT_EQ(summaryNumber(r.out, "gain reduction +max ([0-9.]+) dB"), 0.0);
  EXPECT_NE(r.out.find("\"Current\": Off, 3:1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("x real time"), std::string::npos);
  // Exact equality is possible because a float input gives a float output; a PCM output would
  // round the samples.
  EXPECT_EQ(qvtest::readAudio(dir.path("out.wav")).samples, qvtest::readAudio(in).samples);
}

TEST_F(RendererCli, SummaryOfACompressedSignal) {
  // The preset is named in lower case and still found, and --set replaces its Compression alone:
  // the ratio, time and output in the expected line come from FastLim.
  const qvtest::RunResult r = runRenderer({"--preset", "fastlim", "--set", "Compression=10", input, dir.path("out.wav")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"FastLim\": Valve, 10:1, Time 2.00, Compression 10.00, Output 3.00"), std::string::npos)
      << r.out;
  const double maxGr = summaryNumber(r.out, "gain reduction +max ([0-9.]+) dB");
  const double averageGr = summaryNumber(r.out, "average ([0-9.]+) dB");
  EXPECT_GT(maxGr, 6.0) << r.out;
  EXPECT_GT(averageGr, 0.5);
  // The quiet stretches need less reduction than the loud ones, so the average has to stay under
  // the maximum.
  EXPECT_LT(averageGr, maxGr);
  // Limiting pulls the peak below the input's even with 3 dB of make-up gain.
  EXPECT_LT(summaryNumber(r.out, "output +peak (-?[0-9.]+) dBFS"), summaryNumber(r.out, "input +peak (-?[0-9.]+) dBFS"));
}

TEST_F(RendererCli, ClippingOfAPcmOutputIsReported) {
  // 30 dB is a gain of about 31.6, which drives the loud stretches past full scale. 16-bit samples
  // cannot hold that, while the float render below keeps values above 1.0 and so has nothing to
  // report.
  const qvtest::RunResult loud = runRenderer({"--set", "Output=30", "--bits", "16", input, dir.path("loud.wav")});
  ASSERT_EQ(loud.exitCode, 0) << loud.err;
  EXPECT_NE(loud.out.find("were clipped"), std::string::npos) << loud.out;
  const qvtest::RunResult asFloat = runRenderer({"--set", "Output=30", input, dir.path("float.wav")});
  EXPECT_EQ(asFloat.out.find("clipped"), std::string::npos) << asFloat.out;
}

// ---- plot, listings ------------------------------------------------------------

// Counts red trace pixels (the gain-reduction line) below the panel's 0 dB line.
int reductionPixelsBelowZero(const std::string& png) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
  // cairo reports a file it cannot read through the surface's status, not a null pointer. The -1
  // fails both callers' checks, including the one that expects exactly 0.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return -1;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  int count = 0;
  // The 2 s input's first 0.5 s (the meter's settling) take the plot's first quarter.
  for (int y = 400; y < h; ++y)
    for (int x = 400; x < w; ++x) {
      // cairo stores a pixel as a native-endian 32-bit word with red in bits 16 to 23, so the
      // shifts hold on any byte order. Rows start `stride` bytes apart, which need not equal 4 *
      // w.
      const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // White and grey fail on green and blue, dark pixels on red, so only clearly red ones count.
      if (r > 180 && g < 110 && b < 110) ++count;
    }
  cairo_surface_destroy(s);
  return count;
}

TEST_F(RendererCli, PlotShowsGainReductionOnlyWhenThereIsSome) {
  ASSERT_EQ(runRenderer({"--preset", "FastLim", "--gr-plot", dir.path("on.png"), input, dir.path("a.wav")}).exitCode, 0);
  // With Process off there is no reduction, so the trace stays on the 0 dB line and the count must
  // be exactly 0.
  ASSERT_EQ(runRenderer({"--set", "Process=Off", "--gr-plot", dir.path("off.png"), input, dir.path("b.wav")}).exitCode, 0);
  cairo_surface_t* s = cairo_image_surface_create_from_png(dir.path("on.png").c_str());
  EXPECT_EQ(cairo_image_surface_get_width(s), 1200);
  EXPECT_EQ(cairo_image_surface_get_height(s), 600);
  cairo_surface_destroy(s);
  EXPECT_GT(reductionPixelsBelowZero(dir.path("on.png")), 200);
  EXPECT_EQ(reductionPixelsBelowZero(dir.path("off.png")), 0);
}

TEST(RendererListings, PresetsAndIdentityAsTheHostSeesThem) {
  const qvtest::RunResult list = runRenderer({"--list-presets"});
  ASSERT_EQ(list.exitCode, 0);
  EXPECT_NE(list.out.find("12  \"Hats Smasher\""), std::string::npos) << list.out;
  // The run of spaces is part of the match, so this also fixes the column where the values start.
  EXPECT_NE(list.out.find("\"Vox\"                  Clear"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("32  \"Bus Comp 3\""), std::string::npos);

  const qvtest::RunResult info = runRenderer({"--info"});
  ASSERT_EQ(info.exitCode, 0);
  // The release entry joins the build's version macro, a string literal, to a line break, so a
  // version with anything after it does not match.
  for (const char* line : {"effect name     Quarn Velmoor", "product         Quarn Velmoor - opto compressor",
                           "unique ID       QVMR", "version 1120", "category 4", "parameters      12",
                           "\"Compression\"  5.00", "release         " QV_PROJECT_VERSION "\n"})
    EXPECT_NE(info.out.find(line), std::string::npos) << line << "\n" << info.out;
}

}  // namespace
