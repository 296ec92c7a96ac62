#include "presets/program.h"

#include <cstring>

CProgram::CProgram() {
  std::memset(name, 0, sizeof name);
  std::strcpy(name, "init");
  for (int i = 0; i < kNumValues; ++i) values[i].store(qv::kParameterTable[i].defaultValue, std::memory_order_relaxed);
}

void CProgram::setName(const char* newName) {
  const size_t n = newName ? strnlen(newName, kNameSize - 1) : 0;
  std::memset(name, 0, sizeof name);
  if (n) std::memcpy(name, newName, n);
}

void CProgram::getName(char* out) {
  if (out) std::memcpy(out, name, kNameSize);
}

void CProgram::setValue(int index, float value) {
  if (index < 0 || index >= kNumValues) return;
  values[index].store(qv::clampNormalised(value), std::memory_order_relaxed);
}

float CProgram::getValue(int index) {
  if (index < 0 || index >= kNumValues) return -1.0f;
  return values[index].load(std::memory_order_relaxed);
}
