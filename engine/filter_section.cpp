/*
 * Works out second-order filter coefficients from a stored rate, type, cut-off and q, and can run
 * the recursion four times over one input. setFrequency and setQ change just the stored values, so
 * update has to follow before they count. tuneLowPass is the audio thread's shortcut, which leaves
 * out the q reduction.
 */
#include "engine/filter_section.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

// Rates outside this range are designed as if they were 44100 Hz.
double usableRate(double fs) { return (fs < 20000.0 || fs > 200000.0) ? 44100.0 : fs; }
}  // namespace

CFilterSection::CFilterSection(double rate, int type, double freq, double quality, double gainDb)
    : sampleRate(rate), filterType(type), frequency(freq), q(quality), gain(gainDb), flipOffset(1e-14) {
  update();
}

void CFilterSection::setRate(double rate) {
  sampleRate = rate;
  const double limit = 0.499 * usableRate(rate);
  if (frequency > limit) frequency = limit;
  update();
}

void CFilterSection::update() {
  const double fs = sampleRate;
  if (frequency > 0.499 * fs) frequency = 0.499 * fs;
  const double f = frequency;

  double reducedQ;
  if (filterType == kHighPass) {
    // The cut-off is at most 0.499 fs here, so the power stays below 1 and the factor above 0:
    // about 0.98 of q is left at fs / 4, about 0.013 at the limit.
    reducedQ = q * (1.0 - std::pow(f / (0.5001 * fs), 6.0));
  } else {
    reducedQ = q * (1.0 - std::pow(f / (0.50001 * fs), 8.0));
    flipOffset = 1e-12;
  }

  design(filterType == kHighPass ? kHighPass : kLowPass, 2.0 * kPi * f / fs, reducedQ);
}

void CFilterSection::design(Type type, double omega, double qForFormula) noexcept {
  const double sn = std::sin(omega);
  const double cs = std::cos(omega);
  const double alpha = sn / (2.0 * qForFormula);
  a0 = 1.0 + alpha;
  a1 = -2.0 * cs / a0;
  a2 = (1.0 - alpha) / a0;
  if (type == kHighPass) {
    b0 = (1.0 + cs) / 2.0 / a0;
    b1 = -(1.0 + cs) / a0;
  } else {
    b0 = (1.0 - cs) / 2.0 / a0;
    b1 = (1.0 - cs) / a0;
  }
  b2 = b0;
}

void CFilterSection::clear() {
  x0 = x1 = x2 = 0.0;
  y0 = y1 = y2 = 0.0;
}

void CFilterSection::tuneLowPass(double freq) noexcept {
  frequency = freq;
  const double limit = 0.499 * sampleRate;
  // The limits apply to the design alone; frequency keeps the value asked for. 0.0005 Hz is stored
  // as such and designed as 0.001 Hz.
  double f = freq;
  if (f < 0.001)
    f = 0.001;
  else if (f > limit)
    f = limit;
  design(kLowPass, 2.0 * kPi * f / sampleRate, q);
}

double CFilterSection::tick4(double x) noexcept {
  // The offset flips once for the four passes, where four calls of tick would flip it four times
  // and end on the old sign.
  const double d = -flipOffset;
  flipOffset = d;
  const double in = x + d;
  for (int pass = 0; pass < 4; ++pass) {
    x0 = in;
    y0 = b1 * x1 + b0 * x0 + b2 * x2 - a1 * y1 - a2 * y2;
    y2 = y1;
    x2 = x1;
    x1 = x0;
    y1 = y0 + d;
  }
  return y0;
}
