// One program for every build. Built natively it renders the fixed reference
// cases through QuarnVelmoor.so and records them, with the parameter texts, in
// the native build folder. Built for Windows it runs under Wine, loads
// QuarnVelmoor.dll through VSTPluginMain, checks what the host is told and must
// reproduce the native output within 1e-6 of full scale: the two builds differ
// only in compiler and maths library, so anything more is a portability fault.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include "tests/support/reference_cases.h"
#include "tests/support/reference_file.h"
#include "tests/support/vst_host.h"

namespace qvtest {
namespace {

#if QV_RECORD_REFERENCE
// The flag picks one of two paths through the same tests. When recording, the parameter texts and
// the renders are written to the reference folder and the test returns early; otherwise the stored
// files are read, checked for belonging to the case, and compared with what this build produces.
// The recording program therefore has to run before the comparing one. Identity, known displays
// and file-format tests run the same way in both.
constexpr bool kRecording = true;
#else
constexpr bool kRecording = false;
#endif
// Can be empty, so the comparing tests look at that before they read; otherwise a path such as
// "/parameters.txt" would point at the file system root.
const std::string kReferenceDir = QV_REFERENCE_DIR;
constexpr double kTolerance = 1e-6;  // of full scale

// Returns a host that owns a fresh effect, or nullptr with the failure already recorded. ASSERT
// macros need a void function, hence ADD_FAILURE and a return; callers must test the pointer
// before using it.
std::unique_ptr<TestHost> loadEffect() {
  auto host = std::make_unique<TestHost>();
  if (!host->loadModule(QV_PLUGIN_PATH)) {
    ADD_FAILURE() << "cannot load " << QV_PLUGIN_PATH << " or it lacks VSTPluginMain";
    return nullptr;
  }
  if (!host->instantiate()) {
    ADD_FAILURE() << "VSTPluginMain returned no effect";
    return nullptr;
  }
  return host;
}

// A missing reference must fail loudly: a Windows run that compares with nothing proves nothing.
std::string missingReferenceHint() {
  // An empty folder is a configuration mistake and a missing file is a matter of run order, so
  // each gets its own advice.
  if (kReferenceDir.empty())
    return "this Windows build was configured without QV_NATIVE_REFERENCE_DIR; configure it as the Makefile "
           "does (make win32 / make win64) so it finds the native build's reference renders";
  return "no native reference in " + kReferenceDir +
         ": run the native tests first (make test-linux, or ctest in build/linux), then this one";
}

// ---- the recorded file: a damaged one is refused, never half read -------------

ReferenceRender sampleRender() {
  // Values that a careless format would lose: 1e-300 becomes zero as a float, -0.0 can lose its
  // sign, and 2.0, -1.0 and 123.456 show that nothing is clipped or scaled.
  return {"Case", 44100.0, {{0.0, -1.0, 0.5, 1e-300}, {-0.0, 2.0, -0.25, 123.456}}};
}

TEST(ReferenceFile, RoundTripKeepsEveryBit) {
  const ReferenceRender original = sampleRender();
  ReferenceRender back;
  std::string error;
  ASSERT_TRUE(decodeReference(encodeReference(original), back, error)) << error;
  EXPECT_EQ(back.name, original.name);
  EXPECT_EQ(back.sampleRate, original.sampleRate);
  // Comparing vectors treats -0.0 and 0.0 as equal, so the sign needs the separate check below.
  EXPECT_EQ(back.channels, original.channels);
  EXPECT_TRUE(std::signbit(back.channels[1][0])) << "-0.0 must stay negative";
}

TEST(ReferenceFile, DamagedFilesAreRefused) {
  const std::vector<uint8_t> good = encodeReference(sampleRender());
  // Comes to 23, the offset of the channel count that follows the rate. The damaged cases are
  // placed from it, so a change to the layout must be made here too.
  const size_t header = 7 + 4 + 4 + 8;  // magic, name length, "Case", rate
  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Changes one byte in a fresh copy, so each case has a single fault and the good bytes stay
  // intact for the next.
  auto with = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  const Damage damages[] = {
      {"empty", {}},
      {"wrong magic", with(0, 'X')},
      {"name longer than the file", with(7 + 3, 0x7f)},
      {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + header + 2)},
      {"one sample missing", std::vector<uint8_t>(good.begin(), good.end() - 8)},
      {"a byte too many", [&] { auto b = good; b.push_back(0); return b; }()},
      {"implausible channel count", with(header + 3, 0x40)},
  };
  for (const Damage& d : damages) {
    // The output starts with known content, so a decoder that writes the name before it has
    // accepted the whole file is caught.
    ReferenceRender out = sampleRender();
    out.name = "untouched";
    std::string error;
    EXPECT_FALSE(decodeReference(d.bytes, out, error)) << d.what;
    EXPECT_FALSE(error.empty()) << d.what;
    EXPECT_EQ(out.name, "untouched") << d.what;
  }
}

// ---- identity: what a host reads from the record and the dispatcher ----------

TEST(ModuleIdentity, RecordFieldsAsTheHostReadsThem) {
  auto host = loadEffect();
  ASSERT_TRUE(host);
  const AEffect* e = host->effect();
  struct Field {
    const char* what;
    VstInt32 actual, expected;
  };
  // The flag rows mask the field first: both replacing bits must be set and the three others
  // clear. Flags outside the masks are not judged.
  const Field fields[] = {
      {"magic", e->magic, kEffectMagic},
      {"uniqueID", e->uniqueID, fourCharCode('Q', 'V', 'M', 'R')},
      {"numParams", e->numParams, 12},
      {"numPrograms", e->numPrograms, 1},
      {"numInputs", e->numInputs, 2},
      {"numOutputs", e->numOutputs, 2},
      {"version", e->version, 1},
      {"initialDelay", e->initialDelay, 0},
      {"replacing flags", e->flags & (effFlagsCanReplacing | effFlagsCanDoubleReplacing),
       effFlagsCanReplacing | effFlagsCanDoubleReplacing},
      {"synth / chunk / no-sound-in-stop flags", e->flags & (effFlagsIsSynth | effFlagsProgramChunks | effFlagsNoSoundInStop), 0},
  };
  for (const Field& f : fields) EXPECT_EQ(f.actual, f.expected) << f.what;
  // The flags only announce the two callbacks; the host calls through these pointers, so they must
  // be filled in as well.
  EXPECT_TRUE(e->processReplacing != nullptr && e->processDoubleReplacing != nullptr);
}

TEST(ModuleIdentity, DispatcherAnswers) {
  auto host = loadEffect();
  ASSERT_TRUE(host);
  struct Number {
    VstInt32 opcode;
    VstIntPtr expected;
  };
  for (const Number& n : {Number{effGetVendorVersion, 1120}, Number{effGetPlugCategory, kPlugCategMastering},
                          Number{effGetVstVersion, kVstVersion}})
    EXPECT_EQ(host->dispatch(n.opcode), n.expected) << "opcode " << n.opcode;
  struct Text {
    VstInt32 opcode;
    const char* expected;
  };
  for (const Text& t : {Text{effGetEffectName, "Quarn Velmoor"}, Text{effGetVendorString, "Quarnsound"},
                        Text{effGetProductString, "Quarn Velmoor - opto compressor"}})
    EXPECT_EQ(host->dispatchString(t.opcode), t.expected) << "opcode " << t.opcode;
  // Writable arrays, because the dispatcher takes its pointer argument as non-const and a string
  // literal would not convert.
  char two[] = "2in2out";
  char midi[] = "receiveVstMidiEvent";
  EXPECT_EQ(host->dispatch(effCanDo, 0, 0, two), 1);
  EXPECT_EQ(host->dispatch(effCanDo, 0, 0, midi), 0);
}

TEST(ModuleIdentity, MainIsTheSameEntry) {
  TestHost host;
  ASSERT_TRUE(host.loadModule(QV_PLUGIN_PATH));
  ASSERT_NE(host.mainAddress(), nullptr) << "the module does not export main";
  // One function exported under both names (the module definition file on
  // Windows, an alias on Linux).
  EXPECT_EQ(host.mainAddress(), host.entryAddress());
  // Equal addresses show one function; creating an effect through main shows that the older name
  // also works as an entry.
  AEffect* e = host.instantiate(/*throughMain=*/true);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->uniqueID, fourCharCode('Q', 'V', 'M', 'R'));
}

// ---- parameters: names, labels and displays over a grid of values ------------

// One line per index and value: what getParameterName / Label / Display and
// getParameter answer after the host sets the value.
std::string parameterTexts(TestHost& host) {
  // Several values sit on either side of a rounding point. For Process, 0.2499 * 2 stays below a
  // half and gives Off, while 0.25 * 2 reaches it and gives Clear. For Ratio, 0.08 * 6 = 0.48
  // gives the first choice and 0.09 * 6 = 0.54 the second. Values beyond 0 to 1 and NaN exercise
  // the clamping.
  static const float kValues[] = {-0.2f, 0.0f,  1.0f / 60, 0.08f, 0.09f, 0.1f, 0.2499f, 0.25f, 0.3f,
                                  0.5f,  0.52f, 0.7f,      0.75f, 0.9f,  1.0f, 1.7f,    NAN};
  AEffect* e = host.effect();
  std::ostringstream out;
  // Starts at -1 and ends at 12, one index outside the twelve slots at each end, so the answers to
  // bad indices are compared too. With 17 values each, the 14 indices give 238 lines.
  for (int index = -1; index <= 12; ++index) {
    for (float v : kValues) {
      e->setParameter(e, index, v);
      char line[256];
      // Nine significant digits identify a float exactly, so equal text for a finite value means
      // an equal stored value, not merely a close one.
      std::snprintf(line, sizeof line, "%d %.9g|%s|%s|%s|%.9g\n", index, static_cast<double>(v),
                    host.dispatchString(effGetParamName, index).c_str(),
                    host.dispatchString(effGetParamLabel, index).c_str(),
                    host.dispatchString(effGetParamDisplay, index).c_str(),
                    static_cast<double>(e->getParameter(e, index)));
      out << line;
    }
  }
  return out.str();
}

TEST(ParameterTexts, KnownDisplays) {
  auto host = loadEffect();
  ASSERT_TRUE(host);
  AEffect* e = host->effect();
  struct Row {
    int index;
    float value;
    const char* name;
    const char* display;
  };
  // Traced by steps: Time 0.52 * 20 = 10.4 rounds to step 10 of 0.5 each, so 5.00; Output 1/60 is
  // one step of 0.5, so 0.50.
  const Row rows[] = {
      {0, 0.2499f, "Process", "Off"},  {0, 0.25f, "Process", "Clear"},   {0, 0.75f, "Process", "Valve"},
      {2, 0.08f, "Ratio", "1.2:1"},    {2, 0.09f, "Ratio", "1.5:1"},     {2, 1.0f, "Ratio", "10:1"},
      {4, 0.52f, "Time", "5.00"},      {4, 1.7f, "Time", "10.00"},       {5, 0.5f, "Compression", "5.00"},
      {6, 1.0f / 60, "Output", "0.50"}, {6, 1.0f, "Output", "30.00"},    {6, -0.2f, "Output", "0.00"},
      {9, 0.3f, " ", " "},
  };
  for (const Row& r : rows) {
    e->setParameter(e, r.index, r.value);
    EXPECT_EQ(host->dispatchString(effGetParamName, r.index), r.name) << r.index;
    EXPECT_EQ(host->dispatchString(effGetParamLabel, r.index), " ") << r.index;
    EXPECT_EQ(host->dispatchString(effGetParamDisplay, r.index), r.display) << r.index << " at " << r.value;
  }
}

TEST(ParameterTexts, AgreeWithTheNativeBuild) {
  auto host = loadEffect();
  ASSERT_TRUE(host);
  const std::string texts = parameterTexts(*host);
  const std::string path = kReferenceDir + "/parameters.txt";
  std::string error;
  // The recording build has nothing to compare with, so it passes once the file is written.
  if (kRecording) {
    std::filesystem::create_directories(kReferenceDir);
    ASSERT_TRUE(writeFileBytes(path, std::vector<uint8_t>(texts.begin(), texts.end()), error)) << error;
    return;
  }
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(!kReferenceDir.empty() && readFileBytes(path, bytes, error)) << missingReferenceHint();
  std::istringstream native(std::string(bytes.begin(), bytes.end()));
  std::istringstream here(texts);
  std::string expected, actual;
  int differing = 0;
  // The native file leads and lines are matched by position, so both builds must walk the same
  // grid in the same order.
  while (std::getline(native, expected)) {
    ASSERT_TRUE(static_cast<bool>(std::getline(here, actual))) << "fewer lines than the native build";
    // The count goes up for each differing line but only the first ten are printed; the final
    // check on the count still fails for any number.
    if (actual != expected && ++differing <= 10) ADD_FAILURE() << "native: " << expected << "\n  here: " << actual;
  }
  // The loop ends with the native lines, so one more read shows whether this build produced extra
  // ones.
  EXPECT_FALSE(std::getline(here, actual)) << "more lines than the native build";
  EXPECT_EQ(differing, 0);
}

// ---- the signal: fixed cases rendered through the module ---------------------

class ReferenceRenderTest : public ::testing::TestWithParam<ReferenceCase> {};

// Loads its own effect on every call, so two calls render with separate instances. The result is
// empty when loading fails, which is why callers assert two channels before they index it.
std::vector<std::vector<double>> render(const ReferenceCase& c, const std::vector<std::vector<double>>& input) {
  std::vector<std::vector<double>> output;
  auto host = loadEffect();
  if (!host) return output;
  std::string error;
  if (!renderReferenceCase(*host, c, input, output, error)) ADD_FAILURE() << c.name << ": " << error;
  return output;
}

struct Difference {
  double largest = 0.0;
  size_t channel = 0, frame = 0;
};

// Looks only at the channels and frames both sides have, so sizes are for the caller to check. The
// strict comparison keeps the first place where the largest difference occurs; identical signals
// give 0 at channel 0, frame 0.
Difference compare(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
  Difference d;
  for (size_t ch = 0; ch < a.size() && ch < b.size(); ++ch)
    for (size_t i = 0; i < a[ch].size() && i < b[ch].size(); ++i)
      if (std::fabs(a[ch][i] - b[ch][i]) > d.largest) d = {std::fabs(a[ch][i] - b[ch][i]), ch, i};
  return d;
}

TEST_P(ReferenceRenderTest, MatchesTheNativeBuild) {
  const ReferenceCase& c = GetParam();
  const std::string path = referencePath(kReferenceDir, c.name);
  std::string error;

  if (kRecording) {
    std::remove(path.c_str());  // a failed run must not leave an older render for the Windows builds
    // The input is made once and used for both renders and the file, so what is stored is exactly
    // what was processed.
    const std::vector<std::vector<double>> input = referenceInput(c);
    const std::vector<std::vector<double>> output = render(c, input);
    ASSERT_EQ(output.size(), 2u);
    for (const std::vector<double>& channel : output)
      for (size_t i = 0; i < channel.size(); ++i) ASSERT_TRUE(std::isfinite(channel[i])) << "frame " << i;
    // A second instance must give the same bits: no state shared between
    // instances, nothing read before it is written.
    ASSERT_TRUE(render(c, input) == output) << "two instances rendered " << c.name << " differently";
    // Input channels go first and the two outputs after them; the comparing path splits the list
    // at kRecordedInputs and depends on this order.
    ReferenceRender recorded{c.name, c.sampleRate, input};
    recorded.channels.insert(recorded.channels.end(), output.begin(), output.end());
    std::filesystem::create_directories(kReferenceDir);
    ASSERT_TRUE(writeFileBytes(path, encodeReference(recorded), error)) << error;
    return;
  }

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(!kReferenceDir.empty() && readFileBytes(path, bytes, error)) << missingReferenceHint();
  ReferenceRender native;
  ASSERT_TRUE(decodeReference(bytes, native, error)) << path << ": " << error;
  ASSERT_EQ(native.name, c.name) << path;
  ASSERT_EQ(native.sampleRate, c.sampleRate) << path;
  // Must stay fatal and ahead of the split below, which would step past the end of a shorter
  // channel list.
  ASSERT_EQ(native.channels.size(), kRecordedInputs + 2) << path;
  const std::vector<std::vector<double>> input(native.channels.begin(), native.channels.begin() + kRecordedInputs);
  const std::vector<std::vector<double>> nativeOutput(native.channels.begin() + kRecordedInputs, native.channels.end());

  // The recorded input is what both builds process; this build's own signal
  // generator only has to show that the file belongs to this case.
  const std::vector<std::vector<double>> generated = referenceInput(c);
  ASSERT_EQ(input[0].size(), generated[0].size())
      << path << " was recorded for a different case length: rebuild and rerun the native tests";
  // A small allowance, since the generator may round differently with another maths library, yet a
  // thousand times tighter than the tolerance on the output.
  ASSERT_LE(compare(input, generated).largest, 1e-9) << path << " holds another input: rerun the native tests";

  // Renders the recorded input, not the generated one, so rounding in the signal generator cannot
  // add to the measured difference.
  const std::vector<std::vector<double>> output = render(c, input);
  ASSERT_EQ(output.size(), 2u);
  const Difference d = compare(output, nativeOutput);
  // Printed and stored for passing cases too, so a difference creeping towards the limit can be
  // seen before it fails.
  std::printf("%s: largest difference from the native build %.3g\n", c.name, d.largest);
  RecordProperty("largest_difference", std::to_string(d.largest));
  EXPECT_LE(d.largest, kTolerance) << "output " << d.channel << ", frame " << d.frame << ": native "
                                   << nativeOutput[d.channel][d.frame] << ", here " << output[d.channel][d.frame];
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, ReferenceRenderTest, ::testing::ValuesIn(referenceCases()),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qvtest
