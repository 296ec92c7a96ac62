/*
 * Turns samples and meter readings into the decibel figures of the report and the points of the
 * plot. LevelStats covers the whole render, GainReductionStats the blocks after the meter has
 * settled, and RenderTrace short stretches that it closes one after another. The last two take one
 * meter gain per block and convert it with gainReductionDb.
 */
#include "tools/render/render_stats.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace qvrender {

double toDb(double linear) {
  // Written as a negation so that NaN takes this way too, along with silence and negative values.
  if (!(linear > 0.0)) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(linear);
}

double gainReductionDb(double meterGain) {
  // A gain above 1 is no reduction and counts as 0 dB, not as a negative figure.
  if (meterGain >= 1.0) return 0.0;
  // A meter gain at or below zero would be a reduction without bound; show a large finite one.
  if (!(meterGain > 1e-12)) return 240.0;
  // A gain of 0.5 gives 6.02 dB. At 1e-12 the formula reaches 240, so the limit above joins it
  // without a jump.
  return -20.0 * std::log10(meterGain);
}

double LevelStats::peakDb() const { return toDb(peak); }

double LevelStats::rmsDb() const {
  return count ? toDb(static_cast<double>(std::sqrt(sumSquares / static_cast<long double>(count)))) : toDb(0.0);
}

namespace {
std::string formatDb(double db) {
  if (!std::isfinite(db)) return db < 0 ? "-inf" : "+inf";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", db);
  return buffer;
}
}  // namespace

std::string describeLevels(const LevelStats& stats) {
  const std::string levels = "peak " + formatDb(stats.peakDb()) + " dBFS, RMS " + formatDb(stats.rmsDb()) + " dBFS";
  const uint64_t odd = stats.nonFiniteSamples();
  if (odd == 0) return levels;
  return "has " + std::to_string(odd) + " non-finite sample" + (odd == 1 ? "" : "s") +
         " (NaN or infinity); the others " + levels;
}

void GainReductionStats::addBlock(double meterGain, int frames, double endSeconds) {
  // The end of the block decides: one that begins during settling but ends after it counts in
  // full.
  if (endSeconds <= kMeterSettleSeconds || frames <= 0) return;
  const double gr = gainReductionDb(meterGain);
  if (gr > maximum) maximum = gr;
  // Weighted by length, so a short last block counts for less: 6 dB over 512 frames and 0 dB over
  // 256 average 4 dB.
  weightedSum += gr * frames;
  weight += frames;
}

void RenderTrace::addBlock(const double* input, const double* output, int frames, int channels,
                           double meterGain) {
  const int n = frames * channels;
  for (int i = 0; i < n; ++i) {
    inSum += input[i] * input[i];
    outSum += output[i] * output[i];
  }
  pointFrames += frames;
  pointSamples += n;
  const double gr = gainReductionDb(meterGain);
  // A point keeps the highest reduction of its blocks, while its levels are RMS values over them.
  if (gr > grMax) grMax = gr;
  framesSeen += frames;
  if (pointFrames >= minFrames) finish();
}

void RenderTrace::finish() {
  // Nothing collected means no point, so a call right after a block has closed one adds no empty
  // entry.
  if (pointFrames == 0) return;
  const double count = pointSamples > 0 ? pointSamples : 1;
  trace.push_back({static_cast<double>(pointStart) / sampleRate, toDb(std::sqrt(inSum / count)),
                   toDb(std::sqrt(outSum / count)), grMax});
  pointStart = framesSeen;
  pointFrames = 0;
  pointSamples = 0;
  inSum = outSum = grMax = 0.0;
}

}  // namespace qvrender
