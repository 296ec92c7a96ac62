// The six filters as resume leaves them, in the engine and in the reference
// compressor alike: rate, cut-off, q and normalised coefficients at the usual
// host rates (and at 8 kHz, where the detector filters fall back to 44.1 kHz).
// The numbers were worked out apart from this code base, at 40 digits, from
// the bilinear design with its reduced Q; a cut-off or q wrong in both setups
// shows here.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/compressor_engine.h"
#include "tests/support/reference_kernel.h"

namespace {

using qv::CompressorEngine;
using qvtest::ReferenceCompressor;

// Five names cover six sections, because DetectorHighPass stands for the left and right detector
// filters together. A new enumerator needs a case in nameOf and in both filtersOf overloads,
// besides its rows in kRows.
enum class Filter { MeterSmoother, EnvelopeFilter, PowerAverageA, PowerAverageB, DetectorHighPass };

// One expected design. hostRate is what the test passes to resume, designRate is what the section
// must then report as its own rate. The two differ only in the 8 kHz rows, where MeterSmoother
// still follows the host at 8000 and the other filters expect 44100.
struct Row {
  double hostRate;
  Filter filter;
  double designRate, frequency, q;
  // Coefficients after division by a0, with the feedback terms on the denominator side: 1 + a1
  // z^-1 + a2 z^-2. That sign convention is why a1 is close to -2. In the low-pass rows b1 is 2
  // b0, in the high-pass rows it is -2 b0.
  double a1, a2, b0, b1;  // b2 equals b0 for both types
};

// clang-format off
const Row kRows[] = {
  //  host    filter                    design  Hz                  q      a1                    a2                   b0                      b1
    {44100, Filter::MeterSmoother,    44100, 2.3333333333333333, 0.583, -1.9994298227830578, 0.99942993327034699, 2.7621822299670379e-8, 5.5243644599340758e-8},
    {44100, Filter::EnvelopeFilter,   44100, 1.0,                0.1,   -1.9985762353928054, 0.99857625567772476, 5.0712298310843241e-9, 1.0142459662168648e-8},
    {44100, Filter::PowerAverageA,    44100, 5.0,                0.5,   -1.9985757486702844, 0.99857625579324691, 1.2678074063729788e-7, 2.5356148127459576e-7},
    {44100, Filter::PowerAverageB,    44100, 2.0,                0.5,   -1.9994301777528349, 0.9994302589271832,  2.0293587085270553e-8, 4.0587174170541105e-8},
    {44100, Filter::DetectorHighPass, 44100, 40.0,               0.3,   -1.9811498877125323, 0.98118206102347295, 0.99058298718400131,  -1.9811659743680026},
    {48000, Filter::MeterSmoother,    48000, 2.3333333333333333, 0.583, -1.9994761457962151, 0.99947623906086858, 2.3316163373824086e-8, 4.6632326747648172e-8},
    {48000, Filter::EnvelopeFilter,   48000, 1.0,                0.1,   -1.9986918421173422, 0.99869185924086477, 4.2808806298216246e-9, 8.5617612596432492e-9},
    {48000, Filter::PowerAverageA,    48000, 5.0,                0.5,   -1.9986914312424163, 0.99869185933046468, 1.0702201208275173e-7, 2.1404402416550345e-7},
    {48000, Filter::PowerAverageB,    48000, 2.0,                0.5,   -1.9994764697513608, 0.99947653827234112, 1.7130245077513123e-8, 3.4260490155026247e-8},
    {48000, Filter::DetectorHighPass, 48000, 40.0,               0.3,   -1.9826705985884732, 0.98269777691902662, 0.99134209387687494,  -1.9826841877537499},
    {96000, Filter::MeterSmoother,    96000, 2.3333333333333333, 0.583, -1.9997380619129827, 0.99973808523219968, 5.8298042333687932e-9, 1.1659608466737586e-8},
    {96000, Filter::EnvelopeFilter,   96000, 1.0,                0.1,   -1.9993457113627426, 0.99934571564502372, 1.0705702727531038e-9, 2.1411405455062076e-9},
    {96000, Filter::PowerAverageA,    96000, 5.0,                0.5,   -1.9993456085992047, 0.99934571565623104, 2.6764256589678468e-8, 5.3528513179356935e-8},
    {96000, Filter::PowerAverageB,    96000, 2.0,                0.5,   -1.9997382177454355, 0.99973823487792275, 4.2831218003029514e-9, 8.5662436006059028e-9},
    {96000, Filter::DetectorHighPass, 96000, 40.0,               0.3,   -1.9913044512661533, 0.99131127537841103, 0.99565393166114109,  -1.9913078633222822},
    {8000,  Filter::MeterSmoother,    8000,  2.3333333333333333, 0.583, -1.9968581924362541, 0.99686154557226508, 8.3828400274307265e-7, 1.6765680054861453e-6},
    {8000,  Filter::EnvelopeFilter,   44100, 1.0,                0.1,   -1.9985762353928054, 0.99857625567772476, 5.0712298310843241e-9, 1.0142459662168648e-8},
    {8000,  Filter::PowerAverageA,    44100, 5.0,                0.5,   -1.9985757486702844, 0.99857625579324691, 1.2678074063729788e-7, 2.5356148127459576e-7},
    {8000,  Filter::PowerAverageB,    44100, 2.0,                0.5,   -1.9994301777528349, 0.9994302589271832,  2.0293587085270553e-8, 4.0587174170541105e-8},
    {8000,  Filter::DetectorHighPass, 44100, 40.0,               0.3,   -1.9811498877125323, 0.98118206102347295, 0.99058298718400131,  -1.9811659743680026},
};
// clang-format on

// The feedback coefficients sit next to -2 and 1, where a cut-off 0.1 % off moves
// them by about 1e-11; the feed-forward ones are tiny and are compared relative
// to their size (1 - cos w loses digits in double precision).
constexpr double kFeedbackTolerance = 1e-13;
// For EnvelopeFilter at 96 kHz, b0 is about 1.07e-9, so the permitted error is about 1.07e-16. A
// low-pass b0 grows roughly with the square of the cut-off, so a cut-off 0.1 % off shifts it by
// about 0.2 %, some 20000 times this limit.
constexpr double kFeedForwardRelative = 1e-7;

// The result goes into failure messages and into the generated test names, so each string must be
// unique and hold only characters that GoogleTest accepts in a name.
const char* nameOf(Filter f) {
  switch (f) {
    case Filter::MeterSmoother: return "MeterSmoother";
    case Filter::EnvelopeFilter: return "EnvelopeFilter";
    case Filter::PowerAverageA: return "PowerAverageA";
    case Filter::PowerAverageB: return "PowerAverageB";
    case Filter::DetectorHighPass: return "DetectorHighPass";
  }
  // Reached only by a value outside the enumerators, since every case above returns.
  return "?";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Row. Without it a failing row would be printed as raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << nameOf(r.filter) << " at " << r.hostRate << " Hz"; }

// Returns pointers to the sections the getters refer to, not copies, so the engine must outlive
// the list.
std::vector<const CFilterSection*> filtersOf(const CompressorEngine& e, Filter f) {
  switch (f) {
    case Filter::MeterSmoother: return {&e.getMeterSmoother()};
    case Filter::EnvelopeFilter: return {&e.getEnvelopeFilter()};
    case Filter::PowerAverageA: return {&e.getPowerAverageA()};
    case Filter::PowerAverageB: return {&e.getPowerAverageB()};
    case Filter::DetectorHighPass: return {&e.getDetectorHighPassL(), &e.getDetectorHighPassR()};
  }
  // An empty list makes expectDesign fail at its first assertion instead of passing with nothing
  // compared.
  return {};
}

// Same mapping for the reference compressor, which exposes its sections as plain members. Keep the
// two overloads in step, or the tests would hold different filters against the same row.
std::vector<const CFilterSection*> filtersOf(const ReferenceCompressor& e, Filter f) {
  switch (f) {
    case Filter::MeterSmoother: return {&e.meterSmoother};
    case Filter::EnvelopeFilter: return {&e.envelopeFilter};
    case Filter::PowerAverageA: return {&e.powerAverageA};
    case Filter::PowerAverageB: return {&e.powerAverageB};
    case Filter::DetectorHighPass: return {&e.detectorHighPassL, &e.detectorHighPassR};
  }
  return {};
}

// Compares each listed section with the row, so both detector channels must match the one
// DetectorHighPass entry. Rate and q must be equal exactly, the cut-off may differ by a few units
// in the last place, and the coefficients use the two tolerances above.
void expectDesign(const std::vector<const CFilterSection*>& filters, const Row& r) {
  // With no sections the loop below would check nothing and the test would pass.
  ASSERT_FALSE(filters.empty());
  for (const CFilterSection* f : filters) {
    EXPECT_EQ(f->getSampleRate(), r.designRate);
    EXPECT_DOUBLE_EQ(f->getFrequency(), r.frequency);
    EXPECT_EQ(f->getQ(), r.q);
    EXPECT_NEAR(f->getA1(), r.a1, kFeedbackTolerance);
    EXPECT_NEAR(f->getA2(), r.a2, kFeedbackTolerance);
    EXPECT_NEAR(f->getB0(), r.b0, std::fabs(r.b0) * kFeedForwardRelative);
    EXPECT_NEAR(f->getB1(), r.b1, std::fabs(r.b1) * kFeedForwardRelative);
    EXPECT_NEAR(f->getB2(), r.b0, std::fabs(r.b0) * kFeedForwardRelative);
  }
}

// Holds no state of its own; it only lets both tests below run over the same rows.
class ResumedFilters : public testing::TestWithParam<Row> {};

// Each row gets a fresh engine, so no design carries over from another rate. The sections are read
// straight after resume, before any audio has run.
TEST_P(ResumedFilters, EngineDesignsThemAsWorkedOut) {
  const Row& r = GetParam();
  CompressorEngine e;
  e.suspend();
  e.resume(r.hostRate);
  expectDesign(filtersOf(e, r.filter), r);
}

// Runs the same rows and the same call order on the reference. If only one of the two tests fails
// for a row, the setup that differs is known at once.
TEST_P(ResumedFilters, ReferenceDesignsThemAsWorkedOut) {
  const Row& r = GetParam();
  ReferenceCompressor e;
  e.suspend();
  e.resume(r.hostRate);
  expectDesign(filtersOf(e, r.filter), r);
}

// Five filters at four rates make 20 rows, and each runs once per test above, 40 tests in all.
INSTANTIATE_TEST_SUITE_P(HostRates, ResumedFilters, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) {
                           // Gives names such as EnvelopeFilterAt8000. The cast to int keeps a
                           // decimal point out of the name, which GoogleTest would reject; two
                           // rates for one filter that differ only in their fraction would then
                           // collide.
                           return std::string(nameOf(info.param.filter)) + "At" +
                                  std::to_string(static_cast<int>(info.param.hostRate));
                         });

}  // namespace
