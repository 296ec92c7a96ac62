// The fixed renders that the native build records and the Windows builds must
// reproduce: factory programs in every process mode, parameter changes between
// blocks of irregular size, both callbacks, the mono and stereo arrangements and
// three sample rates, each driven through the loaded module exactly as a host would.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/reference_file.h"
#include "tests/support/vst_host.h"

namespace qvtest {

enum class Precision { Float, Double };
enum class Arrangement { Stereo, Mono, MonoToStereo };  // 2 in 2 out, 1 in 1 out, 1 in 2 out

// A host automation step, sent through AEffect::setParameter before the block
// that contains frame `at`. An index of -1 with a program number in `value`
// sends all twelve values of that factory program (spare parameters 0.0).
struct ParameterChange {
  int at;
  int index;
  float value;
};
constexpr int kProgramChange = -1;

struct ReferenceCase {
  const char* name;
  Precision precision;
  Arrangement arrangement;
  double sampleRate;
  double seconds;
  std::vector<int> blockSizes;  // used in turn, round and round
  std::vector<ParameterChange> changes;  // in order of `at`; the first at 0 sets the start state
};

const std::vector<ReferenceCase>& referenceCases();
inline void PrintTo(const ReferenceCase& c, std::ostream* os) { *os << c.name; }

// The test signal a case processes (qvtest::makeProgrammeSignal), rounded to
// float for the 32-bit callback.
std::vector<std::vector<double>> referenceInput(const ReferenceCase& c);

// Runs the case through the effect that host has instantiated (open, rate, block
// size, arrangement, resume, the blocks, suspend) on the given two input channels
// and returns both output buffers. Output buffer 1 is filled with kUntouched
// before every block, so a mono arrangement that leaves it alone shows as a
// constant. False and a reason if the effect refuses a step.
constexpr double kUntouched = 0.125;
bool renderReferenceCase(TestHost& host, const ReferenceCase& c, const std::vector<std::vector<double>>& input,
                         std::vector<std::vector<double>>& output, std::string& error);

// A recorded case holds four channels: the input's left and right, then the outputs.
constexpr size_t kRecordedInputs = 2;

// "<dir>/<case name>.qvref"
std::string referencePath(const std::string& dir, const std::string& caseName);

}  // namespace qvtest
