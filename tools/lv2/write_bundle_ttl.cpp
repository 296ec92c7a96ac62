// Writes the LV2 bundle's descriptions from the parameter table, the port table
// and the factory bank: manifest.ttl, QuarnVelmoor.ttl (both plug-ins and the UI)
// and presets.ttl (factory programs 1 - 32).
//   velmoor-lv2-ttl OUTPUT_FOLDER VERSION        (VERSION: major.minor.micro)
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/identity.h"
#include "engine/parameters.h"
#include "platform/lv2/turtle.h"
#include "plugin/lv2/lv2_ports.h"
#include "plugin/lv2/lv2_uris.h"
#include "presets/factory_presets.h"

namespace {

using qv::lv2::turtleDecimal;
using qv::lv2::turtleString;

// Turtle prefixes hold for one document only, so each of the three builders below starts its text
// with this block. A term whose prefix is not declared makes the file unparsable for a host.
const char* const kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

std::string uri(const char* text) { return std::string("<") + text + ">"; }

// Program 5 gives the prefix followed by "05", program 32 by "32". manifest() and presets() both
// take the URI from here, because a preset is found only if its subject is spelt the same in both
// files. The prefix must leave room for the digits in 96 bytes, or snprintf cuts them off.
std::string presetUri(int program) {
  char text[96];
  std::snprintf(text, sizeof text, "%s%02d", qv::lv2::kPresetUriPrefix, program);
  return uri(text);
}

struct Plugin {
  const char* uri;
  const char* name;
  int channels;
};
// Exactly two entries: manifest() indexes both, and presets() picks its separator by testing for
// the first one. A third would need both changed.
const Plugin kPlugins[] = {
    {qv::lv2::kStereoUri, qv::kIdentity.name, 2},
    {qv::lv2::kMonoUri, "Quarn Velmoor Mono", 1},
};

// Writes only the inside of a port's brackets. The last property carries no semicolon, since the
// caller closes the bracket.
void writeAudioPort(std::ostream& out, int index, bool input, const char* symbol, const char* name) {
  out << "    a lv2:AudioPort , " << (input ? "lv2:InputPort" : "lv2:OutputPort") << " ;\n"
      << "    lv2:index " << index << " ;\n"
      << "    lv2:symbol " << turtleString(symbol) << " ;\n"
      << "    lv2:name " << turtleString(name) << "\n";
}

void writeControlPort(std::ostream& out, int index, const qv::lv2::ControlPort& port) {
  const qv::ParameterIndex p = port.parameter;
  // Factory program 0 supplies the defaults. It holds normalised values, which are converted to
  // the port's own units so that default, minimum and maximum share one scale.
  const float defaultValue = qv::lv2::portFromNormalised(p, qv::kFactoryPresets[0].values[p]);
  out << "    a lv2:InputPort , lv2:ControlPort ;\n"
      << "    lv2:index " << index << " ;\n"
      << "    lv2:symbol " << turtleString(port.symbol) << " ;\n"
      << "    lv2:name " << turtleString(qv::kParameterTable[p].name) << " ;\n"
      << "    lv2:default " << turtleDecimal(defaultValue) << " ;\n"
      << "    lv2:minimum " << turtleDecimal(qv::lv2::portMinimum(p)) << " ;\n"
      << "    lv2:maximum " << turtleDecimal(qv::lv2::portMaximum(p));
  // The maximum above is left without a terminator. Each optional property therefore begins with
  // its own " ;", and a port with none of them still ends correctly. A null unit writes nothing.
  if (const char* unit = qv::lv2::lv2Unit(p)) out << " ;\n    units:unit units:" << unit;
  if (p == qv::kProcess) {
    out << " ;\n    lv2:portProperty lv2:integer , lv2:enumeration";
    // The mode number itself is the port value, so the modes from kProcessOff to kProcessValve
    // must stay consecutive; a gap would be written out as a choice too.
    for (int mode = qv::kProcessOff; mode <= qv::kProcessValve; ++mode)
      out << " ;\n    lv2:scalePoint [ rdfs:label " << turtleString(qv::processModeText(mode)) << " ; rdf:value "
          << turtleDecimal(static_cast<float>(mode)) << " ]";
  } else if (p == qv::kRatio) {
    // The scale points carry ratioValue(i) and not the index i, so this port is an enumeration
    // without the lv2:integer property.
    out << " ;\n    lv2:portProperty lv2:enumeration";
    for (int i = 0; i < qv::kNumRatios; ++i)
      out << " ;\n    lv2:scalePoint [ rdfs:label " << turtleString(qv::ratioText(i)) << " ; rdf:value "
          << turtleDecimal(qv::lv2::ratioValue(i)) << " ]";
  }
  out << "\n";
}

// The UI's ui:portNotification entries name this port by the symbol "gain_reduction"; change it in
// both places or the meter in the UI gets no updates.
void writeMeterPort(std::ostream& out, int index) {
  out << "    a lv2:OutputPort , lv2:ControlPort ;\n"
      << "    lv2:index " << index << " ;\n"
      << "    lv2:symbol \"gain_reduction\" ;\n"
      << "    lv2:name \"Gain reduction\" ;\n"
      << "    lv2:default 0.0 ;\n"
      << "    lv2:minimum 0.0 ;\n"
      << "    lv2:maximum " << turtleDecimal(qv::lv2::kMaximumGainReduction) << " ;\n"
      << "    units:unit units:db\n";
}

std::string pluginDescription(const std::string& version, int minor, int micro) {
  std::ostringstream out;
  // The scale points written by writeControlPort() use rdf:value, which the shared prefixes do not
  // cover.
  out << kPrefixes << "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n\n";
  for (const Plugin& plugin : kPlugins) {
    // The layout turns the channel count into port indices. Hosts connect ports by lv2:index and
    // not by their order in the text, so these numbers must match the ones the plug-in's binary
    // uses.
    const qv::lv2::PortLayout layout{plugin.channels};
    out << uri(plugin.uri) << "\n"
        << "  a lv2:Plugin , lv2:CompressorPlugin , doap:Project ;\n"
        << "  doap:name " << turtleString(plugin.name) << " ;\n"
        << "  doap:maintainer [ foaf:name " << turtleString(qv::kIdentity.vendor) << " ] ;\n"
        << "  lv2:minorVersion " << minor << " ;\n"
        << "  lv2:microVersion " << micro << " ;\n"
        << "  doap:release [ a doap:Version ; doap:revision " << turtleString(version.c_str()) << " ] ;\n"
        << "  lv2:optionalFeature lv2:hardRTCapable , urid:map ;\n"
        << "  lv2:extensionData state:interface ;\n"
        << "  ui:ui " << uri(qv::lv2::kUiUri) << " ;\n";
    static const char* const kChannelNames[2][2] = {{"in", "In"}, {"out", "Out"}};
    for (int direction = 0; direction < 2; ++direction) {
      for (int c = 0; c < plugin.channels; ++c) {
        std::string symbol = kChannelNames[direction][0], name = kChannelNames[direction][1];
        // Stereo gives in_l, in_r, out_l and out_r; mono gives plain in and out. Hosts may store
        // symbols, so renaming one can break saved sessions.
        if (plugin.channels == 2) {
          symbol += c == 0 ? "_l" : "_r";
          name += c == 0 ? " L" : " R";
        }
        out << "  lv2:port [\n";
        writeAudioPort(out, direction == 0 ? layout.audioIn(c) : layout.audioOut(c), direction == 0, symbol.c_str(),
                       name.c_str());
        out << "  ] ;\n";
      }
    }
    for (int k = 0; k < qv::lv2::kNumControlPorts; ++k) {
      out << "  lv2:port [\n";
      writeControlPort(out, layout.control(k), qv::lv2::kControlPorts[k]);
      out << "  ] ;\n";
    }
    // The meter has to be written last: its closing "] ." ends the plug-in's statement, while the
    // ports before it end in "] ;" to keep it open.
    out << "  lv2:port [\n";
    writeMeterPort(out, layout.meter());
    out << "  ] .\n\n";
  }
  out << uri(qv::lv2::kUiUri) << "\n"
      << "  a ui:X11UI ;\n"
      << "  lv2:requiredFeature <http://lv2plug.in/ns/ext/instance-access> , ui:idleInterface , ui:parent ;\n"
      << "  lv2:optionalFeature ui:resize , ui:touch , ui:noUserResize ;\n"
      << "  lv2:extensionData ui:idleInterface";
  // One notification per plug-in, because both share this UI. Each begins with " ;" and the final
  // full stop follows the loop.
  for (const Plugin& plugin : kPlugins)
    out << " ;\n  ui:portNotification [ ui:plugin " << uri(plugin.uri)
        << " ; lv2:symbol \"gain_reduction\" ; ui:notifyType ui:floatProtocol ]";
  out << " .\n";
  return out.str();
}

std::string presets() {
  std::ostringstream out;
  out << kPrefixes;
  // Starts at 1 because program 0 is already described by the port defaults.
  for (int program = 1; program < qv::kNumPrograms; ++program) {
    const qv::FactoryPreset& row = qv::kFactoryPresets[program];
    out << presetUri(program) << "\n  a pset:Preset ;\n  lv2:appliesTo ";
    // The address test finds the first plug-in, which is followed by a comma; the second closes
    // the list with a semicolon.
    for (const Plugin& plugin : kPlugins) out << uri(plugin.uri) << (&plugin == &kPlugins[0] ? " , " : " ;\n");
    out << "  rdfs:label " << turtleString(row.name);
    // Each preset sets all the control ports, so loading one leaves no value over from the preset
    // before. Values go through the same conversion as the port defaults.
    for (const qv::lv2::ControlPort& port : qv::lv2::kControlPorts)
      out << " ;\n  lv2:port [ lv2:symbol " << turtleString(port.symbol) << " ; pset:value "
          << turtleDecimal(qv::lv2::portFromNormalised(port.parameter, row.values[port.parameter])) << " ]";
    out << " .\n\n";
  }
  return out.str();
}

// Hosts read the manifest first and follow rdfs:seeAlso for the details. Presets are listed here
// with their plug-ins so that a host can find them without loading presets.ttl.
std::string manifest() {
  std::ostringstream out;
  out << kPrefixes;
  for (const Plugin& plugin : kPlugins)
    out << uri(plugin.uri) << "\n  a lv2:Plugin ;\n  lv2:binary <" << qv::lv2::kDspBinary
        << "> ;\n  rdfs:seeAlso <QuarnVelmoor.ttl> .\n\n";
  out << uri(qv::lv2::kUiUri) << "\n  a ui:X11UI ;\n  ui:binary <" << qv::lv2::kUiBinary
      << "> ;\n  rdfs:seeAlso <QuarnVelmoor.ttl> .\n\n";
  for (int program = 1; program < qv::kNumPrograms; ++program)
    out << presetUri(program) << "\n  a pset:Preset ;\n  lv2:appliesTo " << uri(kPlugins[0].uri) << " , "
        << uri(kPlugins[1].uri) << " ;\n  rdfs:seeAlso <presets.ttl> .\n\n";
  return out.str();
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffer, and stream errors stick. One test after it thus catches a failed
  // open, a short write and a full disk alike.
  file.close();
  if (!file) std::fprintf(stderr, "velmoor-lv2-ttl: cannot write %s\n", path.c_str());
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmoor-lv2-ttl OUTPUT_FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const qv::Identity& id = qv::kIdentity;
  const std::string description = pluginDescription(id.version, id.versionMinor, id.versionMicro);
  // The chain stops at the first failure, so later files are not written, while the ones already
  // written stay in the folder. The exit code is then 1; wrong usage gives 2.
  const bool ok = writeFile(folder + "/manifest.ttl", manifest()) &&
                  writeFile(folder + "/QuarnVelmoor.ttl", description) &&
                  writeFile(folder + "/presets.ttl", presets());
  return ok ? 0 : 1;
}
