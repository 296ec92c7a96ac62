// Where the plug-in keeps its shared settings: one product key with the two
// quick memories and the meter preferences below it.
#pragma once

#include <string>

namespace qv {

inline std::string settingsKeyPath(const char* subkey) {
  return std::string("SOFTWARE\\Quarnsound\\") + "QNVM01" + "\\" + subkey;
}

}  // namespace qv
