/*
 * Holds one program's name and values in atomics, so threads can read and write them without a
 * lock. Relaxed order keeps each word or value whole but sets no order between them, so a reader
 * can meet a half-finished change.
 */
#include "presets/program.h"

#include <cstring>

CProgram::CProgram() {
  setName("init");
  for (int i = 0; i < kNumValues; ++i) values[i].store(qv::kParameterTable[i].defaultValue, std::memory_order_relaxed);
}

void CProgram::setName(const char* newName) {
  char bytes[kNameWords * 4] = {};
  // Stops at 24 characters, so the last bytes of the 28-byte buffer (7 words) stay zero and end
  // the name.
  const size_t n = newName ? strnlen(newName, kNameSize - 1) : 0;
  if (n) std::memcpy(bytes, newName, n);
  for (int w = 0; w < kNameWords; ++w) {
    uint32_t word;
    std::memcpy(&word, bytes + 4 * w, 4);
    name[w].store(word, std::memory_order_relaxed);
  }
}

void CProgram::getName(char* out) {
  if (!out) return;
  char bytes[kNameWords * 4];
  for (int w = 0; w < kNameWords; ++w) {
    const uint32_t word = name[w].load(std::memory_order_relaxed);
    std::memcpy(bytes + 4 * w, &word, 4);
  }
  // Ends the text even when the words come from two different names.
  bytes[kNameSize - 1] = 0;
  std::memcpy(out, bytes, kNameSize);
}

void CProgram::setValue(int index, float value) {
  if (index < 0 || index >= kNumValues) return;
  values[index].store(qv::clampNormalised(value), std::memory_order_relaxed);
}

float CProgram::getValue(int index) {
  if (index < 0 || index >= kNumValues) return -1.0f;
  return values[index].load(std::memory_order_relaxed);
}
