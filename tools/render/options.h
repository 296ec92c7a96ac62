// velmoor-render's command line.
#pragma once

#include <string>
#include <vector>

namespace qvrender {

struct Options {
  enum class Mode { Render, Info, ListPresets, GenerateDemo, Screenshot, Help };
  Mode mode = Mode::Render;
  std::string input;
  std::string output;
  std::string plot;                   // --gr-plot
  std::string screenshot;             // --screenshot: PNG of the opened panel
  std::string preset;                 // --preset, as typed
  std::string presetFile;             // --preset-file
  std::string bankFile;               // --bank
  std::string bankProgram;            // --program, as typed
  std::vector<std::string> settings;  // --set, as typed, in order
  int block = 512;
  bool useDouble = false;
  int bits = 0;  // 0: keep the input's sample format
  int scalePercent = 100;  // --scale: panel size of --screenshot
};

// False with a one-line reason for an unknown option, a missing or bad argument
// or a wrong number of files.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

std::string usageText();

// A factory program by name (any case) or number 0 - 32; -1 if there is none.
int findFactoryProgram(const std::string& nameOrNumber);

}  // namespace qvrender
