#include "platform/lv2/turtle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv::lv2 {

std::string turtleString(const char* text) {
  std::string out = "\"";
  for (const char* c = text ? text : ""; *c; ++c) {
    switch (*c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(*c) < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(static_cast<unsigned char>(*c)));
          out += escape;
        } else {
          out += *c;
        }
    }
  }
  return out + "\"";
}

std::string turtleDecimal(float value) {
  char text[48];
  // The shortest of 6 - 9 significant digits that reads back as the same float.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  std::string out = text;
  // Turtle reads "2" as an integer and "1e-05" as a double; keep a decimal point in both.
  const size_t exponent = out.find_first_of("eE");
  const std::string mantissa = out.substr(0, exponent);
  if (mantissa.find('.') == std::string::npos)
    out.insert(exponent == std::string::npos ? out.size() : exponent, ".0");
  return out;
}

}  // namespace qv::lv2
