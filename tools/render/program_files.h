// Bank (.qnb) and preset (.qnp) files for the renderer, read with the plug-in's
// own decoder; the effect host loads them into the program store.
#pragma once

#include <string>
#include <vector>

#include "presets/preset_file_format.h"

namespace qvrender {

// False with a reason: the file is missing or unreadable, or the decoder refuses it
// (with the plug-in's own messages, such as "Not a bank file!").
bool readBankFile(const std::string& path, std::vector<qv::files::ProgramRecord>& programs, std::string& error);
bool readPresetFile(const std::string& path, qv::files::ProgramRecord& program, std::string& error);

// A bank program by number (0 - 32) or by name (any case); -1 if there is none.
int findBankProgram(const std::vector<qv::files::ProgramRecord>& programs, const std::string& nameOrNumber);

}  // namespace qvrender
