// The two quick memories A and B: the live setting (twelve values and the
// selected program's name) kept in the shared settings store, so that it
// outlives the instance and can be recalled in another one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system/settings_store.h"
#include "presets/float_bytes.h"
#include "presets/preset_system_effect.h"
#include "presets/settings_paths.h"

namespace {

std::string memoPath(char which) { return qv::settingsKeyPath(which == 'A' ? "MemoA" : "MemoB"); }

// "param  0" ... "param 11"
std::string valueName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "param%3d", index);
  return name;
}

}  // namespace

void CPresetSystemEffect::storeMemo(char which) {
  if (!programs) return;
  auto key = qv::system::settingsStore().createKey(memoPath(which));
  if (!key) return;
  for (int i = 0; i < kNumParams; ++i) {
    uint8_t bytes[4];
    qv::floatToBytes(getParameter(i), bytes);
    key->setValue(valueName(i), qv::system::ValueType::Binary, bytes, 4);  // a failed write is skipped
  }
  char name[CProgram::kNameSize];
  programs[getCurrentProgram()].getName(name);
  key->setValue("name", qv::system::ValueType::String, name, std::strlen(name) + 1);
}

void CPresetSystemEffect::recallMemo(char which) {
  if (!programs) return;
  auto key = qv::system::settingsStore().openKey(memoPath(which));
  if (!key) return;  // never stored: nothing changes, nobody is told
  std::vector<uint8_t> data;
  for (int i = 0; i < kNumParams; ++i) {
    // Only a whole, finite float is applied; anything else leaves the parameter alone.
    if (!key->queryValue(valueName(i), data) || data.size() != 4) continue;
    const float v = qv::floatFromBytes(data.data());
    if (!std::isfinite(v)) continue;
    setParameterAutomated(i, v);
  }
  if (key->queryValue("name", data)) {
    // Up to the first zero, whether or not the stored name has one.
    const auto end = std::find(data.begin(), data.end(), uint8_t{0});
    const std::string name(data.begin(), end);
    setCurrentProgramName(name.c_str());
  }
  updateDisplay();
}

void CPresetSystemEffect::storeMemoA() { storeMemo('A'); }
void CPresetSystemEffect::storeMemoB() { storeMemo('B'); }
void CPresetSystemEffect::recallMemoA() { recallMemo('A'); }
void CPresetSystemEffect::recallMemoB() { recallMemo('B'); }
