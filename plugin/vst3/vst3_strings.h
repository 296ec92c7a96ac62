// Plain text <-> the zero-terminated UTF-16 fields of the VST 3 records.
#pragma once

#include <string>

namespace qv::vst3ed {

// Copies at most capacity - 1 units and the terminating zero; characters beyond
// ASCII become '?'.
inline void toUtf16(const std::string& text, char16_t* out, size_t capacity) {
  if (!out || capacity == 0) return;
  size_t n = 0;
  for (; n + 1 < capacity && n < text.size(); ++n) {
    const unsigned char c = static_cast<unsigned char>(text[n]);
    out[n] = c < 0x80 ? char16_t(c) : u'?';
  }
  out[n] = 0;
}

// False for a null pointer, a character beyond ASCII or no terminator within limit units.
inline bool fromUtf16(const char16_t* in, std::string& text, size_t limit = 128) {
  text.clear();
  if (!in) return false;
  for (size_t n = 0; n < limit; ++n) {
    if (in[n] == 0) return true;
    if (in[n] >= 0x80) return false;
    text += static_cast<char>(in[n]);
  }
  return false;
}

// A char8 field filled from text, cut to its size with the terminating zero.
template <size_t N>
void copyField(char (&field)[N], const char* text) {
  size_t n = 0;
  for (; text && text[n] && n + 1 < N; ++n) field[n] = text[n];
  for (; n < N; ++n) field[n] = 0;
}

}  // namespace qv::vst3ed
