#include "presets/factory_presets.h"

namespace qv {

namespace {
// Ratio steps k/6 show "1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1".
constexpr float kRatio1_2 = 0.0f;
constexpr float kRatio1_5 = 1.0f / 6.0f;
constexpr float kRatio2 = 2.0f / 6.0f;
constexpr float kRatio3 = 0.5f;
constexpr float kRatio4 = 4.0f / 6.0f;
constexpr float kRatio6 = 5.0f / 6.0f;
constexpr float kRatio10 = 1.0f;
constexpr float kValve = 1.0f;
constexpr float kClear = 0.5f;
}  // namespace

const FactoryPreset kFactoryPresets[kNumFactoryPrograms] = {
    // name                    Process  Ratio      Time   Compr.  Output
    {"Current",                kValve,  kRatio3,   0.5f,  0.5f,   0.0f},
    {"Default",                kValve,  kRatio3,   0.5f,  0.5f,   0.0f},
    {"CompressLite1",          kValve,  kRatio1_2, 0.5f,  0.5f,   0.15f},
    {"CompressLite2",          kValve,  kRatio1_5, 0.5f,  0.5f,   0.15f},
    {"CompressMed1",           kValve,  kRatio2,   0.5f,  0.5f,   0.15f},
    {"CompressMed2",           kValve,  kRatio3,   0.5f,  0.5f,   0.15f},
    {"CompressHeavy1",         kValve,  kRatio4,   0.5f,  0.5f,   0.15f},
    {"CompressHeavy2",         kValve,  kRatio6,   0.5f,  0.5f,   0.15f},
    {"SlowLim",                kValve,  kRatio10,  0.5f,  0.5f,   0.1f},
    {"FastLim",                kValve,  kRatio10,  0.2f,  0.5f,   0.1f},
    {"Leveller",               kValve,  kRatio3,   0.8f,  0.75f,  0.3f},
    {"Glue Things Together",   kValve,  kRatio3,   0.6f,  0.375f, 0.133f},
    {"Hats Smasher",           kValve,  kRatio10,  0.0f,  0.775f, 0.425f},
    {"Kick Fattener",          kValve,  kRatio6,   0.15f, 0.5f,   0.25f},
    {"Make it Pump",           kValve,  kRatio2,   0.0f,  0.65f,  0.183f},
    {"Snare Puncher",          kValve,  kRatio6,   0.35f, 0.375f, 0.166f},
    {"Kick",                   kValve,  kRatio3,   0.3f,  0.5f,   0.133f},
    {"Pop Rock Vocal",         kValve,  kRatio3,   0.8f,  0.75f,  0.3f},
    {"Room Ambience",          kValve,  kRatio4,   0.7f,  0.275f, 0.166f},
    {"Snare Bottom",           kValve,  kRatio3,   0.35f, 0.225f, 0.133f},
    {"Snare Piccolo Top 1",    kValve,  kRatio4,   0.6f,  0.3f,   0.183f},
    {"Snare Piccolo Top 2",    kValve,  kRatio3,   0.4f,  0.5f,   0.216f},
    {"Stereo Drums Over",      kValve,  kRatio4,   0.55f, 0.6f,   0.233f},
    {"Stereo Toms",            kValve,  kRatio4,   0.5f,  0.625f, 0.233f},
    {"Vox",                    kClear,  kRatio3,   0.35f, 0.5f,   0.1f},
    {"Genty Wips",             kValve,  kRatio1_2, 0.1f,  0.325f, 0.0f},
    {"Punchy Kick",            kValve,  kRatio10,  0.45f, 0.575f, 0.15f},
    {"Kick 2",                 kValve,  kRatio6,   0.35f, 0.4f,   0.133f},
    {"Loud Bass",              kValve,  kRatio3,   0.15f, 0.675f, 0.2f},
    {"4k",                     kValve,  kRatio2,   0.35f, 0.575f, 0.083f},
    {"Bus Comp 1",             kClear,  kRatio2,   0.4f,  0.525f, 0.116f},
    {"Bus Comp 2",             kClear,  kRatio6,   0.25f, 0.525f, 0.083f},
    {"Bus Comp 3",             kValve,  kRatio2,   0.15f, 0.625f, 0.083f},
};

}  // namespace qv
