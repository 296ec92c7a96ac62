#include "presets/program.h"

#include <cstring>

#include "engine/parameters.h"

CProgram::CProgram() {
  std::memset(name, 0, sizeof name);
  std::strcpy(name, "init");
  for (auto& v : values) v.store(0.0f, std::memory_order_relaxed);
  values[0].store(1.0f, std::memory_order_relaxed);
  values[4].store(0.5f, std::memory_order_relaxed);
  values[5].store(0.5f, std::memory_order_relaxed);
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
