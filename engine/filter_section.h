// Second-order bilinear high-pass / low-pass in double precision (direct form I).
//
// Two additions to the textbook filter: the Q given to the formula shrinks as the
// cut-off approaches Nyquist, and a tiny offset of alternating sign is added to
// the input and to the stored output on every tick, so the recursion never
// decays into denormal numbers.
#pragma once

class CFilterSection {
 public:
  enum Type : int { kHighPass = 1, kLowPass = 8 };

  // Coefficients, history and offset, as the block kernel takes them over for one
  // block and hands them back.
  struct State {
    double b0, b1, b2, a1, a2;
    double x0, x1, x2, y0, y1, y2;
    double flipOffset;
  };

  CFilterSection(double sampleRate, int filterType, double frequency, double q, double gain);

  // Main thread (suspend / resume).
  void setRate(double sampleRate);
  void update();
  void clear();

  // Audio thread. Re-designs the low-pass for f with the stored q, unreduced; history kept.
  void tuneLowPass(double frequency) noexcept;
  // Inline: the Off path runs it once per frame on a local copy of the meter smoother.
  double tick(double x) noexcept {
    const double d = -flipOffset;
    flipOffset = d;
    x0 = x + d;
    y0 = b1 * x1 + b0 * x0 + b2 * x2 - a1 * y1 - a2 * y2;
    y2 = y1;
    x2 = x1;
    x1 = x0;
    y1 = y0 + d;
    return y0;
  }
  // The same input through the recursion four times, with one offset for all four passes.
  double tick4(double x) noexcept;

  // Audio thread. getState reads all of State; setHistory writes back the history
  // and the offset only (the coefficients stay as designed).
  State getState() const noexcept { return {b0, b1, b2, a1, a2, x0, x1, x2, y0, y1, y2, flipOffset}; }
  void setHistory(const State& s) noexcept {
    x0 = s.x0, x1 = s.x1, x2 = s.x2;
    y0 = s.y0, y1 = s.y1, y2 = s.y2;
    flipOffset = s.flipOffset;
  }

  void setFrequency(double frequency) { this->frequency = frequency; }
  void setQ(double q) { this->q = q; }

  double getSampleRate() const { return sampleRate; }
  int getFilterType() const { return filterType; }
  double getFrequency() const { return frequency; }
  double getQ() const { return q; }
  double getFlipOffset() const { return flipOffset; }
  double getA0() const { return a0; }
  double getA1() const { return a1; }
  double getA2() const { return a2; }
  double getB0() const { return b0; }
  double getB1() const { return b1; }
  double getB2() const { return b2; }
  double getLastOutput() const { return y0; }

 private:
  // Bilinear second-order coefficients for omega = 2 pi f / fs, normalised by a0.
  void design(Type type, double omega, double qForFormula) noexcept;

  double sampleRate;
  int filterType;
  double frequency;
  double q;
  double gain;  // dB; kept for completeness, neither type uses it
  double flipOffset;
  double a0 = 1.0;
  double a1 = 0.0, a2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;
  double x0 = 0.0, x1 = 0.0, x2 = 0.0;
  double y0 = 0.0, y1 = 0.0, y2 = 0.0;
};
