// Writing Turtle text: string literals with the escapes Turtle requires, and
// numbers in a form every parser reads back to the same float.
#pragma once

#include <string>

namespace qv::lv2 {

// "..." with backslash, quote and control characters escaped.
std::string turtleString(const char* text);
// A decimal with a fractional part ("2.0", "0.35", "-1.5e-05"), round-tripping the float.
std::string turtleDecimal(float value);

}  // namespace qv::lv2
