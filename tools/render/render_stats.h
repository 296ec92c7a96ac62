// What the summary and the plot report: peak and RMS levels of a signal, the
// gain reduction read from the needle meter, and a coarse trace over time.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace qvrender {

// Peak and RMS over every sample of every channel. NaN and infinite samples have
// no level: they are counted apart, and the levels are those of the other samples.
class LevelStats {
 public:
  void add(double sample) {
    if (!std::isfinite(sample)) {
      ++nonFinite;
      return;
    }
    const double a = sample < 0.0 ? -sample : sample;
    if (a > peak) peak = a;
    // Squares of samples beyond 1e154 overflow a double; the wider sum keeps them.
    sumSquares += static_cast<long double>(sample) * sample;
    ++count;
  }
  double peakDb() const;  // dBFS; -inf for silence
  double rmsDb() const;
  uint64_t nonFiniteSamples() const { return nonFinite; }

 private:
  double peak = 0.0;
  long double sumSquares = 0.0;
  uint64_t count = 0;
  uint64_t nonFinite = 0;
};

// The summary's words for the levels: "peak -6.02 dBFS, RMS -9.03 dBFS", or with
// NaN or infinite samples "has 4 non-finite samples (NaN or infinity); the
// others peak ..." (silence: "-inf").
std::string describeLevels(const LevelStats& stats);

// Decibels of a linear factor; -inf for 0.
double toDb(double linear);
// Gain reduction in dB shown for a meter gain: 0 at 1.0 or above, growing as the gain falls.
double gainReductionDb(double meterGain);

// After every resume the meter's smoother starts from rest and swings through
// full scale before it settles (about 0.4 s for its 7/3 Hz, q 0.583 response);
// the statistics leave that stretch out so that it does not pass for compression.
constexpr double kMeterSettleSeconds = 0.5;

class GainReductionStats {
 public:
  // One block of `frames` frames that ended at `endSeconds`, with the meter's gain after it.
  void addBlock(double meterGain, int frames, double endSeconds);
  bool hasValues() const { return weight > 0; }
  double maxDb() const { return maximum; }
  double averageDb() const { return weight > 0 ? weightedSum / weight : 0.0; }

 private:
  double maximum = 0.0;
  double weightedSum = 0.0;
  double weight = 0.0;
};

// One point of the plot: a few milliseconds of audio.
struct TracePoint {
  double startSeconds;
  double inputRmsDb;
  double outputRmsDb;
  double gainReductionDb;  // largest over the point's blocks
};

// Collects blocks into points of at least `minFrames` frames.
class RenderTrace {
 public:
  RenderTrace(double sampleRate, int minFrames) : sampleRate(sampleRate), minFrames(minFrames) {}
  // Interleaved samples of one block before and after the effect.
  void addBlock(const double* input, const double* output, int frames, int channels, double meterGain);
  void finish();
  const std::vector<TracePoint>& points() const { return trace; }

 private:
  double sampleRate;
  int minFrames;
  int64_t framesSeen = 0;
  int64_t pointStart = 0;
  int pointFrames = 0;
  int pointSamples = 0;
  double inSum = 0.0, outSum = 0.0, grMax = 0.0;
  std::vector<TracePoint> trace;
};

}  // namespace qvrender
