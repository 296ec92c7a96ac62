/*
 * Turns the argument list into an Options record in one pass from left to right, then checks that
 * the choices fit together. Scale, block size and bit depth are converted and checked during the
 * pass; presets, programs and settings are kept as typed. findFactoryProgram turns such a preset
 * text into a program number, with the same strict number parser as the options. When parsing
 * fails, the record may already be partly filled, so only the error text is meaningful.
 */
#include "tools/render/options.h"

#include <strings.h>

#include <cerrno>
#include <cstdlib>

#include "editor/panel_size.h"
#include "presets/factory_presets.h"

namespace qvrender {

namespace {

// Succeeds only if the text is a decimal number up to its last character and within low to high,
// both included. On failure `out` keeps its value.
bool parseInt(const std::string& text, long low, long high, int& out) {
  if (text.empty()) return false;
  // strtol reports overflow through errno but does not clear it on success, so an old error would
  // look like a new one.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // For "512k" strtol stops at the k, so end is not the end of the text and the value is refused.
  if (errno != 0 || end != text.c_str() + text.size() || v < low || v > high) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

// A single-value option given twice keeps the last value, and the last mode option decides the
// mode; only --set collects its values.
bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Options that take a value accept "--opt VALUE" and "--opt=VALUE".
    std::string name = arg, value;
    bool hasValue = false;
    // Splits at the first '=' only, so "--set=Ratio=4:1" becomes the name "--set" and the value
    // "Ratio=4:1". Arguments without the leading "--" stay whole, so a file name may contain '='.
    if (arg.rfind("--", 0) == 0 && arg.find('=') != std::string::npos) {
      name = arg.substr(0, arg.find('='));
      value = arg.substr(arg.find('=') + 1);
      hasValue = true;
    }
    // A value given after '=' is used even if it is empty. Otherwise the next argument is taken,
    // whatever it looks like, and i moves past it so that the loop does not read it again as an
    // option or file.
    auto takeValue = [&](std::string& out) {
      if (hasValue) {
        out = value;
        return true;
      }
      if (i + 1 >= argc) {
        error = name + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (name == "--help" || name == "-h") {
      options.mode = Options::Mode::Help;
    } else if (name == "--info") {
      options.mode = Options::Mode::Info;
    } else if (name == "--list-presets") {
      options.mode = Options::Mode::ListPresets;
    } else if (name == "--double") {
      options.useDouble = true;
    } else if (name == "--generate-demo") {
      options.mode = Options::Mode::GenerateDemo;
      if (!takeValue(options.output)) return false;
    } else if (name == "--screenshot") {
      options.mode = Options::Mode::Screenshot;
      if (!takeValue(options.screenshot)) return false;
    } else if (name == "--scale") {
      std::string s;
      if (!takeValue(s)) return false;
      options.scalePercent = qv::editor::parsePanelScale(s.c_str());
      // Zero is the parser's answer for a text that is no panel size.
      if (!options.scalePercent) {
        error = "--scale: '" + s + "' is not a panel size (1, 1.25, 1.5, 1.75 or 2)";
        return false;
      }
    } else if (name == "--preset") {
      if (!takeValue(options.preset)) return false;
    } else if (name == "--preset-file") {
      if (!takeValue(options.presetFile)) return false;
    } else if (name == "--bank") {
      if (!takeValue(options.bankFile)) return false;
    } else if (name == "--program") {
      if (!takeValue(options.bankProgram)) return false;
    } else if (name == "--set") {
      std::string s;
      if (!takeValue(s)) return false;
      options.settings.push_back(s);
    } else if (name == "--gr-plot") {
      if (!takeValue(options.plot)) return false;
    } else if (name == "--block") {
      std::string s;
      if (!takeValue(s)) return false;
      if (!parseInt(s, 1, 65536, options.block)) {
        error = "--block: '" + s + "' is not a block size from 1 to 65536 frames";
        return false;
      }
    } else if (name == "--bits") {
      std::string s;
      if (!takeValue(s)) return false;
      // parseInt only bounds the number, so 20 passes it and is stopped by the comparisons after
      // it.
      if (!parseInt(s, 16, 32, options.bits) || (options.bits != 16 && options.bits != 24 && options.bits != 32)) {
        error = "--bits: '" + s + "' is not 16, 24 or 32 (float)";
        return false;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not come here; it counts as a file name.
      error = "unknown option '" + arg + "' (see --help)";
      return false;
    } else {
      files.push_back(arg);
    }
  }
  if (options.mode != Options::Mode::Render) {
    if (!files.empty()) {
      error = "unexpected file '" + files.front() + "'";
      return false;
    }
    // The other modes are complete at this point. A screenshot also loads programs, so it goes on
    // to the preset and bank checks below.
    if (options.mode != Options::Mode::Screenshot) return true;
  } else if (files.size() != 2) {
    error = files.empty() ? "no input and output file given (see --help)"
                          : files.size() == 1 ? "no output file given" : "more than one input and one output file";
    return false;
  }
  // An empty string stands for an option that was not given.
  if (!options.bankProgram.empty() && options.bankFile.empty()) {
    error = "--program chooses a program of a --bank file (for the factory bank use --preset)";
    return false;
  }
  if (!options.preset.empty() && !options.bankFile.empty()) {
    error = "--preset and --bank both choose the bank; use --bank FILE --program N";
    return false;
  }
  // Must come before the file names are read: in this mode `files` is empty and files[0] would be
  // out of bounds.
  if (options.mode == Options::Mode::Screenshot) return true;
  options.input = files[0];
  options.output = files[1];
  return true;
}

// The number is tried first, so "7" is program 7 even if a program had that name. A text that is
// no number in range, such as "99", is then compared with the names, and the first match wins.
int findFactoryProgram(const std::string& nameOrNumber) {
  int number = -1;
  if (parseInt(nameOrNumber, 0, qv::kNumPrograms - 1, number)) return number;
  for (int k = 0; k < qv::kNumPrograms; ++k)
    if (strcasecmp(nameOrNumber.c_str(), qv::kFactoryPresets[k].name) == 0) return k;
  return -1;
}

// The ranges, defaults and exit codes here are plain text: a change to the defaults in Options, to
// the limits in parseOptions or to ExitCode has to be repeated by hand.
std::string usageText() {
  return "usage: velmoor-render [options] INPUT OUTPUT\n"
         "       velmoor-render --info | --list-presets | --generate-demo FILE.wav\n"
         "       velmoor-render --screenshot FILE.png [--scale S] [--preset N] [--set NAME=VALUE ...]\n"
         "\n"
         "Renders INPUT (WAV, AIFF or FLAC; mono or stereo) through Quarn Velmoor into\n"
         "OUTPUT (.wav or .flac, same rate and channels), driving the effect as a host does.\n"
         "\n"
         "  --preset NAME|NUMBER  factory program to start from (0 - 32; see --list-presets)\n"
         "  --bank FILE.qnb       load a bank file, as the preset bar does, and select\n"
         "  --program NAME|N      its program N (default 0)\n"
         "  --preset-file FILE.qnp  load a preset file into the selected program\n"
         "  --set NAME=VALUE      a control in the panel's units, applied after the programs:\n"
         "                        Process=Off|Clear|Valve  Ratio=1.2:1 .. 10:1\n"
         "                        Time=0..10 (steps of 0.5)  Compression=0..10 (0.25)\n"
         "                        Output=0..30 (0.5); may be given several times\n"
         "  --block N             frames per process call (default 512)\n"
         "  --double              use the 64-bit process callback\n"
         "  --bits 16|24|32       output sample format (32 = float, WAV only);\n"
         "                        default: the input's\n"
         "  --gr-plot FILE.png    picture of input level, output level and gain reduction\n"
         "  --info                the effect's identity and parameters as a host sees them\n"
         "  --list-presets        the factory programs with their settings\n"
         "  --generate-demo FILE  write the built-in 20 s test programme\n"
         "  --screenshot FILE.png the opened panel (400 x 309) as a PNG, showing the program\n"
         "                        and settings chosen with --preset, --bank, --preset-file, --set\n"
         "  --scale S             panel size of --screenshot: 1 (default), 1.25, 1.5, 1.75 or 2\n"
         "                        (2: 800 x 618)\n"
         "\n"
         "Exit codes: 0 done, 2 bad option or value, 3 input problem, 4 output problem,\n"
         "5 the effect refused, 130 interrupted (no output left behind).\n";
}

}  // namespace qvrender
