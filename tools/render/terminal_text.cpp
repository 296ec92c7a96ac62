/*
 * Masks control bytes one for one in a copy, keeping its length.
 */
#include "tools/render/terminal_text.h"

namespace qvrender {

std::string printable(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // As a signed char, 0xe9 would be negative and become '?'.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || (byte >= 0x7f && byte <= 0x9f)) c = '?';
  }
  return out;
}

}  // namespace qvrender
