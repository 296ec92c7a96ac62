// The renderer's commands: render a file, show the effect as a host sees it,
// list the factory programs, write the demo programme. Each answers an exit code
// and writes its messages itself (results to `out`, errors to `err`).
#pragma once

#include <ostream>

#include "tools/render/options.h"

namespace qvrender {

int renderFile(const Options& options, std::ostream& out, std::ostream& err);
// The panel opened on the window-less back end, drawn once and saved as a PNG.
int renderScreenshot(const Options& options, std::ostream& out, std::ostream& err);
int printInfo(std::ostream& out, std::ostream& err);
int listPresets(std::ostream& out, std::ostream& err);
int generateDemo(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace qvrender
