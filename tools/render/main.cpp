// velmoor-render: renders audio files through Quarn Velmoor offline.
#include <iostream>

#include "tools/render/exit_codes.h"
#include "tools/render/interrupt.h"
#include "tools/render/options.h"
#include "tools/render/render_session.h"

// The command line is parsed completely before anything runs, so a bad one ends with kExitUsage
// and no output file. After that the chosen mode's result is the exit code.
int main(int argc, char** argv) {
  using namespace qvrender;
  // Comes first so that it holds for whichever mode goes on to write a file.
  ignoreFileSizeSignal();
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::cerr << "velmoor-render: " << error << "\n";
    return kExitUsage;
  }
  switch (options.mode) {
    case Options::Mode::Help:
      std::cout << usageText();
      return kExitOk;
    case Options::Mode::Info:
      return printInfo(std::cout, std::cerr);
    case Options::Mode::ListPresets:
      return listPresets(std::cout, std::cerr);
    case Options::Mode::GenerateDemo:
      return generateDemo(options, std::cout, std::cerr);
    case Options::Mode::Screenshot:
      return renderScreenshot(options, std::cout, std::cerr);
    case Options::Mode::Render:
      break;
  }
  return renderFile(options, std::cout, std::cerr);
}
