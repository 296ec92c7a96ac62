// One stored program: a name of at most 24 characters and one normalised value
// per parameter.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/parameters.h"

class CProgram {
 public:
  static constexpr int kNameSize = 25;  // 24 characters and the terminating zero
  static constexpr int kNumValues = qv::kNumParameters;

  CProgram();
  virtual ~CProgram() = default;

  CProgram(const CProgram&) = delete;
  CProgram& operator=(const CProgram&) = delete;

  // Keeps the first 24 characters; the rest of the field is zero-filled. Null reads as "".
  // Any thread (hosts rename from where they like).
  virtual void setName(const char* name);
  // Copies the name with its terminating zero; out must hold 25 bytes. Any thread;
  // read while another thread renames, it is the old name, the new one or a mix
  // of the two, always terminated.
  virtual void getName(char* out);
  // An index outside 0 - kNumValues-1 is ignored; values are limited to 0.0 - 1.0, NaN reads as 0.0.
  virtual void setValue(int index, float value);
  // -1.0 for an index outside 0 - kNumValues-1.
  virtual float getValue(int index);

 private:
  // The name's bytes, four to a word, stored word by word.
  static constexpr int kNameWords = (kNameSize + 3) / 4;
  std::atomic<uint32_t> name[kNameWords];
  // Written by the parameter hook, which may run on the audio thread.
  std::atomic<float> values[kNumValues];
};
