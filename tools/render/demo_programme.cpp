#include "tools/render/demo_programme.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qvrender {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBeat = 0.5;  // 120 bpm

// xorshift32: the same noise everywhere.
struct Noise {
  uint32_t state = 0x9E3779B9u;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// Two-pole resonator (band-pass) for the vowel formants and the snare body,
// scaled to about unity gain at its centre frequency.
struct Resonator {
  double a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
  void tune(double freq, double bandwidth, double rate) {
    const double r = std::exp(-kPi * bandwidth / rate);
    const double theta = 2.0 * kPi * freq / rate;
    a1 = 2.0 * r * std::cos(theta);
    a2 = -r * r;
    gain = 2.0 * (1.0 - r) * std::sin(theta);
  }
  double tick(double x) {
    const double y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct OnePole {
  double a = 0, y = 0;
  void tune(double freq, double rate) { a = std::exp(-2.0 * kPi * freq / rate); }
  double tick(double x) { return y = (1.0 - a) * x + a * y; }
};

// Section levels over time (linear gain per instrument group): quiet intro,
// loud groove, quiet vocal break, loud full mix, fade to a quiet ending.
double sectionLevel(double t) {
  struct Point {
    double time, level;
  };
  static constexpr Point kCurve[] = {{0.0, 0.08}, {4.0, 0.08}, {4.2, 0.9},  {9.8, 0.9},  {10.0, 0.15},
                                     {13.8, 0.15}, {14.0, 1.0}, {17.5, 1.0}, {19.0, 0.1}, {20.0, 0.1}};
  for (size_t i = 1; i < sizeof kCurve / sizeof kCurve[0]; ++i) {
    if (t <= kCurve[i].time) {
      const double f = (t - kCurve[i - 1].time) / (kCurve[i].time - kCurve[i - 1].time);
      return kCurve[i - 1].level + f * (kCurve[i].level - kCurve[i - 1].level);
    }
  }
  return kCurve[sizeof kCurve / sizeof kCurve[0] - 1].level;
}

bool drumsPlay(double t) { return t < 10.0 || t >= 14.0; }
bool vocalSings(double t) { return t >= 2.0; }

// Bass line: one note per beat, as semitones above A1 (55 Hz).
double bassFrequency(int beat) {
  static constexpr int kNotes[] = {0, 0, 12, 0, 3, 3, 15, 3, 5, 5, 17, 5, 7, 7, 19, 10};
  return 55.0 * std::pow(2.0, kNotes[beat % 16] / 12.0);
}

// Vocal melody: one note per two beats around A3.
double vocalFrequency(int beat) {
  static constexpr int kNotes[] = {0, 3, 5, 7, 5, 3, 0, -2};
  return 220.0 * std::pow(2.0, kNotes[(beat / 2) % 8] / 12.0);
}

// Formant pairs of a few vowels (Hz), cycled per note.
struct Vowel {
  double f1, f2, f3;
};
constexpr Vowel kVowels[] = {{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010}, {570, 840, 2410}};

}  // namespace

std::vector<float> synthesiseDemoProgramme(double rate, double seconds) {
  const int64_t frames = static_cast<int64_t>(std::llround(rate * seconds));
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  Noise noise;
  Resonator snareBody, formant1, formant2, formant3;
  snareBody.tune(190.0, 60.0, rate);
  OnePole bassTone, hatHighPass;
  bassTone.tune(900.0, rate);
  hatHighPass.tune(6000.0, rate);
  double kickPhase = 0, bassPhase = 0, vocalPhase = 0;
  int vowel = -1;

  for (int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const int beat = static_cast<int>(t / kBeat);
    const double inBeat = t - beat * kBeat;            // seconds since the beat
    const double inEighth = std::fmod(t, kBeat / 2.0);  // seconds since the eighth note
    const double level = sectionLevel(t);

    // Kick on every beat: a falling sine with a fast decay.
    double kick = 0.0, snare = 0.0, hat = 0.0;
    const double n = noise.next();
    if (drumsPlay(t)) {
      const double kickFreq = 45.0 + 90.0 * std::exp(-inBeat * 30.0);
      kickPhase += 2.0 * kPi * kickFreq / rate;
      kick = std::sin(kickPhase) * std::exp(-inBeat * 9.0);
      if (beat % 2 == 1) snare = (0.5 * n + 1.5 * snareBody.tick(n)) * std::exp(-inBeat * 18.0);
      hat = (n - hatHighPass.tick(n)) * std::exp(-inEighth * 60.0);
    } else {
      kickPhase = 0.0;
    }

    // Bass: a few harmonics, softened by a one-pole low-pass, one note per beat.
    bassPhase += 2.0 * kPi * bassFrequency(beat) / rate;
    const double bassRaw = std::sin(bassPhase) + 0.5 * std::sin(2 * bassPhase) + 0.25 * std::sin(3 * bassPhase);
    const double bassEnvelope = std::min(1.0, inBeat * 200.0) * (0.6 + 0.4 * std::exp(-inBeat * 6.0));
    const double bass = bassTone.tick(bassRaw) * bassEnvelope;

    // Vocal: a buzzy source with vibrato through three formants, a new vowel per note.
    double vocal = 0.0;
    if (vocalSings(t)) {
      const int noteVowel = (beat / 2) % 4;
      if (noteVowel != vowel) {
        vowel = noteVowel;
        formant1.tune(kVowels[vowel].f1, 80.0, rate);
        formant2.tune(kVowels[vowel].f2, 100.0, rate);
        formant3.tune(kVowels[vowel].f3, 140.0, rate);
      }
      const double vibrato = 1.0 + 0.012 * std::sin(2.0 * kPi * 5.5 * t);
      vocalPhase += 2.0 * kPi * vocalFrequency(beat) * vibrato / rate;
      const double saw = 2.0 * (vocalPhase / (2.0 * kPi) - std::floor(vocalPhase / (2.0 * kPi) + 0.5));
      const double source = saw + 0.02 * n;
      const double noteTime = t - (beat / 2) * 2 * kBeat;
      const double phrase = std::min(1.0, noteTime * 20.0) * std::min(1.0, (2 * kBeat - noteTime) * 20.0);
      vocal = (formant1.tick(source) * 1.0 + formant2.tick(source) * 0.7 + formant3.tick(source) * 0.4) * phrase;
    }

    // Mix: the vocal stays at a moderate level in the quiet break.
    const double vocalLevel = std::max(level, 0.3);
    const double centre = 0.55 * kick + 0.35 * bass;
    const double left = level * (centre + 0.30 * snare + 0.10 * hat) + vocalLevel * 1.1 * vocal;
    const double right = level * (centre + 0.22 * snare + 0.16 * hat) + vocalLevel * 1.0 * vocal;
    out[2 * i] = static_cast<float>(left);
    out[2 * i + 1] = static_cast<float>(right);
  }

  // Loudest passage to -1 dBFS.
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  if (peak > 0.0f) {
    const float scale = static_cast<float>(std::pow(10.0, -1.0 / 20.0)) / peak;
    for (float& s : out) s *= scale;
  }
  return out;
}

}  // namespace qvrender
