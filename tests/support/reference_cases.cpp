/*
 * Holds a fixed table of renders and plays a chosen one through a plug-in effect, block by block.
 * A case gives the rate, length, block sizes and timed parameter changes; referenceInput makes its
 * signal, and renderReferenceCase prepares the effect and passes control to processBlocks, which
 * sends the due changes, fills the buffers and calls the processing callback. Samples are kept as
 * double between these steps and converted to the case's sample type only around the callback.
 * Each case loads a whole program at frame 0, so its starting settings come from the table.
 */
#include "tests/support/reference_cases.h"

#include <algorithm>
#include <cmath>

#include "presets/factory_presets.h"
#include "tests/support/signals.h"

namespace qvtest {

namespace {

// Indices into the factory bank.
enum Program : int {
  // applyChange uses these numbers directly as positions in qv::kFactoryPresets, so a change in
  // the order of that table makes the cases render different programs.
  kDefault = 1,
  kFastLim = 9,
  kLeveller = 10,
  kGlue = 11,
  kHatsSmasher = 12,
  kKickFattener = 13,
  kMakeItPump = 14,
  kSnarePuncher = 15,
  kVox = 24,
  kLoudBass = 28,
  kBusComp2 = 31,
};

// The program number travels in the float value field and is cast back to int in applyChange;
// numbers this small are exact in a float.
ParameterChange program(int at, int number) { return {at, kProgramChange, static_cast<float>(number)}; }

// Every automatable parameter moves at least once, Process runs through all three
// modes (Off in the middle, so the kernel resumes from a copied stretch) and three
// programs are loaded on top of the edits. Frames at 44.1 kHz.
std::vector<ParameterChange> automationSchedule() {
  // Entries must stay sorted by frame, since processBlocks walks them with a single index and
  // stops at the first one that is not yet due. The cases using this list last 132300 frames, so
  // the last change at 121275 is still followed by 11025 frames or a quarter of a second.
  return {
      program(0, kDefault),
      {4410, 2, 0.0f},        // Ratio 1.2:1
      {13230, 5, 0.9f},       // Compression up
      {19845, 2, 1.0f},       // Ratio 10:1
      {22050, 4, 0.0f},       // fastest Time
      {26460, 0, 0.5f},       // Clear
      {30870, 6, 0.7f},       // Output +21 dB
      {35280, 0, 0.0f},       // Off
      {39690, 0, 1.0f},       // Valve again
      {39690, 4, 1.0f},       // slowest Time
      program(44100, kFastLim),
      {52920, 5, 0.05f},      // Compression almost off
      {57330, 2, 0.25f},      // Ratio 2:1
      program(61740, kMakeItPump),
      {70560, 3, 0.8f},       // a spare parameter: no audible change
      program(79380, kLoudBass),
      {88200, 6, 1.0f},       // Output +30 dB
      {99225, 0, 0.5f},       // Clear
      {110250, 2, 0.5f},      // Ratio 3:1
      {121275, 4, 0.52f},     // Time between display steps
  };
}

// Blocks of 1 and 7 frames cross every parameter step at an odd place.
const std::vector<int> kIrregularBlocks = {1, 7, 128, 333, 1024, 4096, 64, 2};

}  // namespace

// Built on the first call and kept for the rest of the program, so the returned reference stays
// valid. Changes at the same frame apply in list order: ProcessOffDouble loads its program first
// and then sets parameter 0 to 0.0, and the reverse order would let the program overwrite that
// setting.
const std::vector<ReferenceCase>& referenceCases() {
  static const std::vector<ReferenceCase> cases = {
      // name                         precision          arrangement               rate     s    blocks           changes
      {"DefaultStereoFloat",          Precision::Float,  Arrangement::Stereo,       44100.0, 3.0, {512},          {program(0, kDefault)}},
      {"DefaultStereoDouble",         Precision::Double, Arrangement::Stereo,       44100.0, 3.0, {512},          {program(0, kDefault)}},
      {"VoxClearFloat",               Precision::Float,  Arrangement::Stereo,       44100.0, 3.0, {256},          {program(0, kVox)}},
      {"BusComp2ClearDouble",         Precision::Double, Arrangement::Stereo,       44100.0, 3.0, {1024},         {program(0, kBusComp2)}},
      {"HatsSmasherValveFloat",       Precision::Float,  Arrangement::Stereo,       44100.0, 3.0, {64, 333},      {program(0, kHatsSmasher)}},
      {"ProcessOffDouble",            Precision::Double, Arrangement::Stereo,       44100.0, 2.0, {512},          {program(0, kDefault), {0, 0, 0.0f}}},
      {"LevellerMonoFloat",           Precision::Float,  Arrangement::Mono,         44100.0, 3.0, {512},          {program(0, kLeveller)}},
      {"KickFattenerMonoToStereoDouble", Precision::Double, Arrangement::MonoToStereo, 44100.0, 3.0, {441},       {program(0, kKickFattener)}},
      {"AutomationFloat",             Precision::Float,  Arrangement::Stereo,       44100.0, 3.0, kIrregularBlocks, automationSchedule()},
      {"AutomationDouble",            Precision::Double, Arrangement::Stereo,       44100.0, 3.0, kIrregularBlocks, automationSchedule()},
      {"SnarePuncher96kDouble",       Precision::Double, Arrangement::Stereo,       96000.0, 2.0, {480},          {program(0, kSnarePuncher)}},
      {"Glue8kFloat",                 Precision::Float,  Arrangement::Stereo,        8000.0, 3.0, {100},          {program(0, kGlue)}},
  };
  return cases;
}

std::vector<std::vector<double>> referenceInput(const ReferenceCase& c) {
  // Rounds to the nearest frame, so 3.0 s at 44100 Hz gives 132300 and 2.0 s at 96000 Hz gives
  // 192000.
  const int frames = static_cast<int>(std::lround(c.sampleRate * c.seconds));
  StereoSignal s = makeProgrammeSignal(frames, c.sampleRate, 1);
  std::vector<std::vector<double>> in = {std::move(s.left), std::move(s.right)};
  // The rounded values are stored as double again, which is exact. The later cast to float in
  // processBlocks therefore loses nothing, and the returned input is precisely what the effect
  // receives.
  if (c.precision == Precision::Float)
    for (std::vector<double>& channel : in)
      for (double& x : channel) x = static_cast<float>(x);
  return in;
}

namespace {

void applyChange(AEffect* effect, const ParameterChange& change) {
  if (change.index != kProgramChange) {
    effect->setParameter(effect, change.index, change.value);
    return;
  }
  // A program is sent as twelve separate parameter calls, not as a program-change opcode, and it
  // replaces all earlier edits to those parameters. The number must be a valid position in the
  // preset table, as it is not checked here.
  const qv::FactoryPreset& p = qv::kFactoryPresets[static_cast<int>(change.value)];
  for (int i = 0; i < 12; ++i) effect->setParameter(effect, i, p.values[i]);
}

// Meant for one or two channels: anything other than 1 is given the stereo type.
VstSpeakerArrangement arrangementOf(int channels) {
  VstSpeakerArrangement a{};
  a.type = channels == 1 ? 0 : 1;  // mono, stereo
  a.numChannels = channels;
  return a;
}

// Sample selects both the buffer type and the callback. Block sizes must be positive, because the
// loop advances by the size of the block just processed.
template <typename Sample>
void processBlocks(AEffect* effect, const ReferenceCase& c, const std::vector<std::vector<double>>& in,
                   std::vector<std::vector<double>>& out) {
  const int frames = static_cast<int>(in[0].size());
  // The buffers are sized once for the largest block and reused, so the pointers handed to the
  // effect stay the same for the whole render.
  const int maxBlock = *std::max_element(c.blockSizes.begin(), c.blockSizes.end());
  std::vector<Sample> inL(maxBlock), inR(maxBlock), outL(maxBlock), outR(maxBlock);
  Sample* inputs[2] = {inL.data(), inR.data()};
  Sample* outputs[2] = {outL.data(), outR.data()};
  out.assign(2, std::vector<double>(frames));
  size_t nextChange = 0;
  size_t nextBlock = 0;
  for (int start = 0; start < frames;) {
    // The final block is cut to what remains: 132300 frames in blocks of 512 end with one of 204.
    // Changes falling anywhere inside a block are sent before it starts. With the irregular sizes,
    // the change at frame 4410 takes effect at 1493, where the 4096-frame block containing it
    // begins.
    const int n = std::min(c.blockSizes[nextBlock++ % c.blockSizes.size()], frames - start);
    while (nextChange < c.changes.size() && c.changes[nextChange].at < start + n) applyChange(effect, c.changes[nextChange++]);
    for (int i = 0; i < n; ++i) {
      inL[i] = static_cast<Sample>(in[0][start + i]);
      inR[i] = static_cast<Sample>(in[1][start + i]);
      outL[i] = 0;
      // 0.125 is a power of two and so exact in both sample types; an untouched channel compares
      // equal to kUntouched in either precision.
      outR[i] = static_cast<Sample>(kUntouched);
    }
    // The choice has to be made at compile time, since the buffer pointers fit only the callback
    // of their own sample type.
    if constexpr (sizeof(Sample) == sizeof(float))
      effect->processReplacing(effect, inputs, outputs, n);
    else
      effect->processDoubleReplacing(effect, inputs, outputs, n);
    for (int i = 0; i < n; ++i) {
      out[0][start + i] = outL[i];
      out[1][start + i] = outR[i];
    }
    start += n;
  }
}

}  // namespace

bool renderReferenceCase(TestHost& host, const ReferenceCase& c, const std::vector<std::vector<double>>& input,
                         std::vector<std::vector<double>>& output, std::string& error) {
  AEffect* effect = host.effect();
  if (!effect) {
    error = "no effect instantiated";
    return false;
  }
  // Two channels are needed even for the mono cases, because processBlocks reads both and passes
  // two input pointers every time. The equal lengths matter because it takes the frame count from
  // the first channel alone.
  if (input.size() != 2 || input[0].size() != input[1].size() || input[0].empty()) {
    error = "the input needs two channels of equal, non-zero length";
    return false;
  }
  // The same maximum that processBlocks uses for its buffers, so no block exceeds the size
  // announced to the effect.
  const int maxBlock = *std::max_element(c.blockSizes.begin(), c.blockSizes.end());
  host.dispatch(effOpen);
  host.dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(c.sampleRate));
  host.dispatch(effSetBlockSize, 0, maxBlock);
  // Stereo cases send no arrangement and run with the one the effect already has. The other two
  // both have a mono input and differ only in the output.
  if (c.arrangement != Arrangement::Stereo) {
    VstSpeakerArrangement in = arrangementOf(1);
    VstSpeakerArrangement out = arrangementOf(c.arrangement == Arrangement::Mono ? 1 : 2);
    // The input arrangement travels as an integer in the value argument and the output one as the
    // pointer argument. Any answer but 1 counts as a refusal, and the effect is then never
    // resumed.
    if (host.dispatch(effSetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&in), &out) != 1) {
      error = "the effect refused the speaker arrangement";
      return false;
    }
  }
  host.dispatch(effMainsChanged, 0, 1);
  if (c.precision == Precision::Float)
    processBlocks<float>(effect, c, input, output);
  else
    processBlocks<double>(effect, c, input, output);
  host.dispatch(effMainsChanged, 0, 0);
  return true;
}

// The directory is joined as given, so an empty dir yields a path starting with a slash.
std::string referencePath(const std::string& dir, const std::string& caseName) {
  return dir + "/" + caseName + ".qvref";
}

}  // namespace qvtest
