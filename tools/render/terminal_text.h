// Text from files (program names) on its way to a terminal.
#pragma once

#include <string>

namespace qvrender {

// The text with every control character (C0, DEL and the C1 range of the panel's
// Latin-1) shown as '?', so that a name cannot send escape sequences to the terminal.
std::string printable(const std::string& text);

}  // namespace qvrender
