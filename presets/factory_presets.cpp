/*
 * Holds the factory bank as a table fixed at compile time and has the compiler check its spare
 * columns. Each row is a name and twelve normalised values whose position is the parameter index,
 * so the order of the columns carries meaning. The header's extern declaration must be seen before
 * the definition: a constexpr variable at namespace scope would otherwise be local to this source,
 * and other code could not link to the bank. Being constexpr here is what lets the static_assert
 * at the end read the values.
 */
#include "presets/factory_presets.h"

namespace qv {

namespace {
// Ratio steps k/6 show "1.2:1", "1.5:1", "2:1", "3:1", "4:1", "6:1", "10:1".
constexpr float kRatio1_2 = 0.0f;
// The float operands matter: 1 / 6 in integers would be 0, the same value as the 1.2:1 step.
constexpr float kRatio1_5 = 1.0f / 6.0f;
constexpr float kRatio2 = 2.0f / 6.0f;
// Step 3 of 6, the middle of the range: 3 / 6 = 0.5, shown as "3:1". Programs 0 and 1 both use it.
constexpr float kRatio3 = 0.5f;
constexpr float kRatio4 = 4.0f / 6.0f;
constexpr float kRatio6 = 5.0f / 6.0f;
// The last step, 6 / 6. With seven ratios there are six intervals, so the divisor is 6 and not 7.
constexpr float kRatio10 = 1.0f;
constexpr float kValve = 1.0f;
constexpr float kClear = 0.5f;
}  // namespace

// clang-format off
constexpr FactoryPreset kFactoryPresets[kNumPrograms] = {
//   name                     Process  -     Ratio      -     Time   Compr.  Output  spare 7 - 11
//   index                    0        1     2          3     4      5       6       7     8     9     10    11
    {"Current",               {kValve,  0.0f, kRatio3,   0.0f, 0.5f,  0.5f,   0.0f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Default",               {kValve,  0.0f, kRatio3,   0.0f, 0.5f,  0.5f,   0.0f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"CompressLite1",         {kValve,  0.0f, kRatio1_2, 0.0f, 0.5f,  0.5f,   0.15f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"CompressLite2",         {kValve,  0.0f, kRatio1_5, 0.0f, 0.5f,  0.5f,   0.15f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"CompressMed1",          {kValve,  0.0f, kRatio2,   0.0f, 0.5f,  0.5f,   0.15f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"CompressMed2",          {kValve,  0.0f, kRatio3,   0.0f, 0.5f,  0.5f,   0.15f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"CompressHeavy1",        {kValve,  0.0f, kRatio4,   0.0f, 0.5f,  0.5f,   0.15f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"CompressHeavy2",        {kValve,  0.0f, kRatio6,   0.0f, 0.5f,  0.5f,   0.15f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"SlowLim",               {kValve,  0.0f, kRatio10,  0.0f, 0.5f,  0.5f,   0.1f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"FastLim",               {kValve,  0.0f, kRatio10,  0.0f, 0.2f,  0.5f,   0.1f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Leveller",              {kValve,  0.0f, kRatio3,   0.0f, 0.8f,  0.75f,  0.3f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Glue Things Together",  {kValve,  0.0f, kRatio3,   0.0f, 0.6f,  0.375f, 0.133f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Hats Smasher",          {kValve,  0.0f, kRatio10,  0.0f, 0.0f,  0.775f, 0.425f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Kick Fattener",         {kValve,  0.0f, kRatio6,   0.0f, 0.15f, 0.5f,   0.25f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Make it Pump",          {kValve,  0.0f, kRatio2,   0.0f, 0.0f,  0.65f,  0.183f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Snare Puncher",         {kValve,  0.0f, kRatio6,   0.0f, 0.35f, 0.375f, 0.166f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Kick",                  {kValve,  0.0f, kRatio3,   0.0f, 0.3f,  0.5f,   0.133f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Pop Rock Vocal",        {kValve,  0.0f, kRatio3,   0.0f, 0.8f,  0.75f,  0.3f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Room Ambience",         {kValve,  0.0f, kRatio4,   0.0f, 0.7f,  0.275f, 0.166f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Snare Bottom",          {kValve,  0.0f, kRatio3,   0.0f, 0.35f, 0.225f, 0.133f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Snare Piccolo Top 1",   {kValve,  0.0f, kRatio4,   0.0f, 0.6f,  0.3f,   0.183f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Snare Piccolo Top 2",   {kValve,  0.0f, kRatio3,   0.0f, 0.4f,  0.5f,   0.216f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Stereo Drums Over",     {kValve,  0.0f, kRatio4,   0.0f, 0.55f, 0.6f,   0.233f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Stereo Toms",           {kValve,  0.0f, kRatio4,   0.0f, 0.5f,  0.625f, 0.233f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Vox",                   {kClear,  0.0f, kRatio3,   0.0f, 0.35f, 0.5f,   0.1f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Genty Wips",            {kValve,  0.0f, kRatio1_2, 0.0f, 0.1f,  0.325f, 0.0f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Punchy Kick",           {kValve,  0.0f, kRatio10,  0.0f, 0.45f, 0.575f, 0.15f,  0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Kick 2",                {kValve,  0.0f, kRatio6,   0.0f, 0.35f, 0.4f,   0.133f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Loud Bass",             {kValve,  0.0f, kRatio3,   0.0f, 0.15f, 0.675f, 0.2f,   0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"4k",                    {kValve,  0.0f, kRatio2,   0.0f, 0.35f, 0.575f, 0.083f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Bus Comp 1",            {kClear,  0.0f, kRatio2,   0.0f, 0.4f,  0.525f, 0.116f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Bus Comp 2",            {kClear,  0.0f, kRatio6,   0.0f, 0.25f, 0.525f, 0.083f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Bus Comp 3",            {kValve,  0.0f, kRatio2,   0.0f, 0.15f, 0.625f, 0.083f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
};
// clang-format on

namespace {
// Compares each unpublished column of each program with the parameter table's default. The column
// comes from p.index, not from the row's place in the table. For "Vox", column 0 is published and
// skipped, while column 1 is a spare and its 0.0f has to equal the default exactly.
constexpr bool sparesKeepTheNewProgramValue() {
  for (int k = 0; k < kNumPrograms; ++k)
    for (const ParameterInfo& p : kParameterTable)
      if (!p.published && kFactoryPresets[k].values[p.index] != p.defaultValue) return false;
  return true;
}
}  // namespace
// Stops the build when a value slips into a spare column, for example after a row is shifted by
// one. It does not count the rows: a row too many fails to compile by itself, but a missing one is
// filled with a null name and zeros, so change the table and kNumPrograms together.
static_assert(sparesKeepTheNewProgramValue(), "a factory program sets only the published parameters");

}  // namespace qv
