/*
 * Carries out the renderer's commands, each reporting its own errors and answering an exit code.
 * Rendering is the longest path: the settings and output names are checked before an effect is
 * created, then renderLoop passes blocks from the reader through the host to the writer while it
 * gathers levels, gain reduction and plot points. The plot is written next and the audio file is
 * finished last. The other commands that need the effect create a host of their own, and the
 * settings of a render and a screenshot go through the same two functions.
 */
#include "tools/render/render_session.h"

#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/identity.h"
#include "engine/parameters.h"
#include "presets/program_count.h"
#include "tools/render/audio_file.h"
#include "tools/render/demo_programme.h"
#include "tools/render/effect_host.h"
#include "tools/render/exit_codes.h"
#include "tools/render/gr_plot.h"
#include "tools/render/interrupt.h"
#include "tools/render/output_file.h"
#include "tools/render/panel_values.h"
#include "tools/render/program_files.h"
#include "tools/render/progress_bar.h"
#include "tools/render/render_stats.h"
#include "tools/render/terminal_text.h"

namespace qvrender {

namespace {

std::string fixed(double x, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
  return buffer;
}

// "Valve, 3:1, Time 5.00, Compression 5.00, Output 0.00" - what the host's displays show.
std::string soundSettings(const EffectHost& host) {
  std::string s;
  for (int index : qv::kPublishedParameters.at) {
    if (!s.empty()) s += ", ";
    const std::string display = host.text(effGetParamDisplay, index);
    // An enumeration's text, such as "Valve", is clear alone; a bare number needs its parameter's
    // name in front.
    if (qv::isEnumeration(index))
      s += display;
    else
      s += host.text(effGetParamName, index) + " " + display;
  }
  return s;
}

// Process callbacks over the whole file with the chosen sample width.
template <typename Sample>
struct ChannelBuffers {
  // There are two channels whatever the file has. For a mono file renderLoop fills only the first,
  // so the second input stays at the zeros set here.
  std::vector<Sample> in[2], out[2];
  // These point into the vectors above, in the array-of-channels form that the process call takes.
  // A copy of the struct would still point at the storage of the original, so it is built once and
  // used in place.
  Sample* inputs[2];
  Sample* outputs[2];
  explicit ChannelBuffers(int frames) {
    for (int c = 0; c < 2; ++c) {
      in[c].assign(frames, Sample(0));
      out[c].assign(frames, Sample(0));
      inputs[c] = in[c].data();
      outputs[c] = out[c].data();
    }
  }
};

// What a render adds up for the report. The levels take the samples of both channels together, and
// frames counts what was really processed and written, which is why the duration comes from it and
// not from the count in the file's header.
struct RenderTotals {
  LevelStats input, output;
  GainReductionStats reduction;
  // Time spent inside the process call alone, without file reading, conversion or writing.
  double processSeconds = 0.0;
  int64_t frames = 0;
};

// How the loop ended. ReadFailed comes with a reason in error; WriteFailed and Interrupted do not,
// so the caller words those messages itself.
enum class LoopEnd { Done, ReadFailed, WriteFailed, Interrupted };

// Sample is only the width handed to the effect. Files are read and written as interleaved doubles
// in either case, and each block is split into separate channels before the call and joined again
// after it.
template <typename Sample>
LoopEnd renderLoop(EffectHost& host, AudioReader& reader, AudioWriter& writer, int block, RenderTotals& totals,
                RenderTrace& trace, std::string& error) {
  const AudioFormat& format = reader.format();
  const int channels = format.channels;
  ChannelBuffers<Sample> buffers(block);
  std::vector<double> inFrames(static_cast<size_t>(block) * channels);
  std::vector<double> outFrames(inFrames.size());
  // The early returns below skip finish, but the destructor then ends the line, so a later error
  // message does not land on the bar.
  ProgressBar progress(format.frames);

  for (;;) {
    // Looked at once per block, so a signal takes effect after the current block has been
    // processed and written.
    if (interrupted()) return LoopEnd::Interrupted;
    // The last block of a file is usually shorter than block; the effect gets the real count, and
    // stale samples beyond it are neither processed nor written.
    const int frames = static_cast<int>(reader.read(inFrames.data(), block));
    // A count of zero may mean the end of the file or a failed read; readToTheEnd tells them apart
    // after the loop.
    if (frames <= 0) break;
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c) {
        // Interleaved position: in a stereo file, frame 3 of the second channel is at 3 * 2 + 1 =
        // 7.
        const double x = inFrames[static_cast<size_t>(i) * channels + c];
        buffers.in[c][i] = static_cast<Sample>(x);
        // Measured before the narrowing to Sample, so the input level is that of the file and not
        // of the 32-bit copy.
        totals.input.add(x);
      }

    const auto t0 = std::chrono::steady_clock::now();
    host.process(buffers.inputs, buffers.outputs, frames);
    const auto t1 = std::chrono::steady_clock::now();
    totals.processSeconds += std::chrono::duration<double>(t1 - t0).count();
    // Read once per block, on this thread, after the call has returned.
    const double meterGain = host.meterGain();

    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channels; ++c) {
        const double y = static_cast<double>(buffers.out[c][i]);
        outFrames[static_cast<size_t>(i) * channels + c] = y;
        totals.output.add(y);
      }
    if (!writer.write(outFrames.data(), frames)) return LoopEnd::WriteFailed;

    // Raised before the statistics, which need the time at the end of this block: the first 512
    // frames at 44100 Hz end at about 0.012 s.
    totals.frames += frames;
    totals.reduction.addBlock(meterGain, frames, static_cast<double>(totals.frames) / format.sampleRate);
    trace.addBlock(inFrames.data(), outFrames.data(), frames, channels, meterGain);
    progress.update(totals.frames);
  }
  // Ends the bar's line first, so that a read error is printed on a line of its own.
  progress.finish();
  if (!reader.readToTheEnd(error)) return LoopEnd::ReadFailed;
  // Closes the last point, which may hold fewer frames than the others; without it the end of the
  // curve would be lost.
  trace.finish();
  return LoopEnd::Done;
}

// The program and settings the command line asks for, read before the effect starts.
struct ProgramChoice {
  int program = -1;  // factory program, -1: none asked for
  // Kept in the order given. They are applied in that order too, so when a name is repeated the
  // last value holds.
  std::vector<ParameterSetting> settings;
  std::vector<qv::files::ProgramRecord> bank;
  // Stays 0, the first program, when a bank is given without a choice of program.
  int bankProgram = 0;
  qv::files::ProgramRecord presetFile;
};

// Stops at the first problem, prints it and answers its code: kExitUsage for a wrong name or
// value, kExitInput for a file that cannot be loaded. On kExitOk the choice is complete and
// applyProgramChoice has nothing left to check.
int readProgramChoice(const Options& options, ProgramChoice& choice, std::ostream& err) {
  auto fail = [&](const std::string& message, int code) {
    err << "velmoor-render: " << message << "\n";
    return code;
  };
  if (!options.preset.empty()) {
    choice.program = findFactoryProgram(options.preset);
    if (choice.program < 0) return fail("unknown preset '" + options.preset + "' (see --list-presets)", kExitUsage);
  }
  for (const std::string& text : options.settings) {
    ParameterSetting setting;
    std::string error;
    if (!parseSetting(text, setting, error)) return fail(error, kExitUsage);
    choice.settings.push_back(setting);
  }

  std::string error;
  if (!options.bankFile.empty()) {
    if (!readBankFile(options.bankFile, choice.bank, error)) return fail(error, kExitInput);
    if (!options.bankProgram.empty()) {
      choice.bankProgram = findBankProgram(choice.bank, options.bankProgram);
      if (choice.bankProgram < 0)
        return fail("no program '" + options.bankProgram + "' in the bank '" + options.bankFile + "'", kExitUsage);
    }
  }
  if (!options.presetFile.empty() && !readPresetFile(options.presetFile, choice.presetFile, error))
    return fail(error, kExitInput);
  return kExitOk;
}

// Programs first, then the single settings, as a user would set them on the panel.
void applyProgramChoice(EffectHost& host, const Options& options, const ProgramChoice& choice) {
  // Each later step may replace what an earlier one set, so the order decides: factory program,
  // bank, preset file, single settings. Moved to the front, the single settings would be lost as
  // soon as a program was loaded.
  if (choice.program >= 0) host.selectProgram(choice.program);
  if (!choice.bank.empty()) host.loadBank(choice.bank, choice.bankProgram);
  if (!options.presetFile.empty()) host.loadPreset(choice.presetFile);
  for (const ParameterSetting& s : choice.settings) host.setParameter(s.index, s.normalised);
}

bool startEffect(EffectHost& host, std::ostream& err) {
  std::string error;
  if (!host.create(error)) {
    err << "velmoor-render: " << error << "\n";
    return false;
  }
  return true;
}

}  // namespace

int renderFile(const Options& options, std::ostream& out, std::ostream& err) {
  auto fail = [&](const std::string& message, int code) {
    err << "velmoor-render: " << message << "\n";
    return code;
  };

  // Settings first: a typing error should not cost a render.
  ProgramChoice choice;
  // The message has already been printed by readProgramChoice, so the code is only passed on.
  if (const int code = readProgramChoice(options, choice, err); code != kExitOk) return code;
  std::string error;

  AudioReader reader;
  if (!reader.open(options.input, error)) return fail(error, kExitInput);
  const AudioFormat& format = reader.format();

  if (sameFile(options.input, options.output))
    return fail("the output '" + options.output + "' is the input file; choose another name", kExitOutput);
  // The plot is written shortly before the audio is finished; under one name, the two would
  // compete for the same file.
  if (!options.plot.empty() && (sameFile(options.input, options.plot) || samePath(options.plot, options.output)))
    return fail("the plot '" + options.plot + "' would overwrite the input or the output", kExitOutput);
  int outputFormat = 0;
  // Settles the sample format from the name, the input's format and the bits asked for; the writer
  // and the report both use the result.
  if (!AudioWriter::chooseFormat(options.output, format, options.bits, outputFormat, error))
    return fail(error, kExitOutput);
  // Every output's folder before the render: a typing error should not cost one.
  if (!checkOutput(options.output, error)) return fail(error, kExitOutput);
  if (!options.plot.empty() && !checkOutput(options.plot, error)) return fail("the plot: " + error, kExitOutput);

  EffectHost host;
  if (!startEffect(host, err)) return kExitEffect;
  if (options.useDouble && !host.canDoubleReplacing()) return fail("the effect offers no 64-bit processing", kExitEffect);
  // The block size given here is also the most that renderLoop passes in one call, so the two must
  // stay the same value.
  if (!host.configure(format.sampleRate, options.block, format.channels, error)) return fail(error, kExitEffect);
  applyProgramChoice(host, options, choice);
  host.start();

  // A signal from here on stops the render through the loop, which removes the
  // unfinished output: caught before that output exists.
  catchInterrupts();
  AudioWriter writer;
  if (!writer.open(options.output, outputFormat, format.sampleRate, format.channels, error))
    return fail(error, kExitOutput);

  RenderTotals totals;
  // At 44100 Hz the integer division gives 220 frames, and max keeps a rate below 200 Hz from
  // giving 0. This is a minimum: points close only at block ends, so blocks of 512 frames give one
  // point per block, about 11.6 ms apart.
  RenderTrace trace(format.sampleRate, std::max(1, format.sampleRate / 200));  // 5 ms points
  const auto wall0 = std::chrono::steady_clock::now();
  const LoopEnd end = options.useDouble ? renderLoop<double>(host, reader, writer, options.block, totals, trace, error)
                                        : renderLoop<float>(host, reader, writer, options.block, totals, trace, error);
  // Stopped before the result is looked at, so that the failing ends go through it as well.
  host.stop();
  if (end == LoopEnd::Interrupted) return fail("interrupted; no output written", kExitInterrupted);
  if (end == LoopEnd::ReadFailed) return fail(error + "; no output written", kExitInput);
  if (end == LoopEnd::WriteFailed)
    return fail("cannot write '" + options.output + "': the disk refused the samples", kExitOutput);
  const double duration = static_cast<double>(totals.frames) / format.sampleRate;
  // The plot first: when it cannot be written, the audio is not put in place either.
  if (!options.plot.empty()) {
    // Asked from the host after the render, so the title shows the values as the effect itself
    // displays them, not as they were typed.
    const std::string title = "Quarn Velmoor - \"" + host.text(effGetProgramName) + "\": " + soundSettings(host);
    if (!writeGainReductionPlot(options.plot, trace.points(), duration, title, error)) return fail(error, kExitOutput);
  }
  if (!writer.finish(error)) return fail(error, kExitOutput);
  // Covers the loop, the plot and the finishing of the audio file, but not the starting of the
  // effect.
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

  const char* channelsText = format.channels == 1 ? "mono" : "stereo";
  out << options.input << " -> " << options.output << "\n";
  out << "  format          " << format.sampleRate << " Hz " << channelsText << ", " << describeFormat(format.format)
      << " -> " << describeFormat(outputFormat) << ", " << fixed(duration, 2) << " s\n";
  out << "  program         \"" << printable(host.text(effGetProgramName)) << "\": " << soundSettings(host) << "\n";
  out << "  processing      " << (options.useDouble ? "64-bit (processDoubleReplacing)" : "32-bit (processReplacing)")
      << ", blocks of " << options.block << " frames\n";
  out << "  input           " << describeLevels(totals.input) << "\n";
  out << "  output          " << describeLevels(totals.output) << "\n";
  // A render that ends within the settling time has no block that counts, so there is no maximum
  // or average to print.
  if (totals.reduction.hasValues())
    out << "  gain reduction  max " << fixed(totals.reduction.maxDb(), 2) << " dB, average "
        << fixed(totals.reduction.averageDb(), 2) << " dB (needle meter, after its first "
        << fixed(kMeterSettleSeconds, 1) << " s)\n";
  else
    out << "  gain reduction  n/a (shorter than the meter's " << fixed(kMeterSettleSeconds, 1) << " s settling)\n";
  // Guards the divisions when nothing was processed. A 60 s file with 0.5 s spent in the effect
  // shows as 120.0 x.
  if (totals.processSeconds > 0.0 && wallSeconds > 0.0)
    out << "  speed           " << fixed(duration / totals.processSeconds, 1) << " x real time (effect), "
        << fixed(duration / wallSeconds, 1) << " x with file I/O\n";
  if (writer.clippedSamples() > 0)
    out << "  warning         " << writer.clippedSamples()
        << " samples above full scale were clipped by the PCM output; use --bits 32 or less Output\n";
  if (!options.plot.empty()) out << "  plot            " << options.plot << "\n";
  return kExitOk;
}

// Follows the start of a render up to host.start, but no audio passes through: the panel is drawn
// with the chosen program and settings as they stand.
int renderScreenshot(const Options& options, std::ostream& out, std::ostream& err) {
  ProgramChoice choice;
  if (const int code = readProgramChoice(options, choice, err); code != kExitOk) return code;
  std::string checked;
  if (!checkOutput(options.screenshot, checked)) {
    err << "velmoor-render: " << checked << "\n";
    return kExitOutput;
  }
  EffectHost host;
  if (!startEffect(host, err)) return kExitEffect;
  std::string error;
  // There is no input file to take a rate or channel count from, so fixed values are used.
  if (!host.configure(44100.0, options.block, 2, error)) {
    err << "velmoor-render: " << error << "\n";
    return kExitEffect;
  }
  applyProgramChoice(host, options, choice);
  host.start();
  long width = 0, height = 0;
  if (!host.screenshot(options.screenshot, width, height, error, options.scalePercent)) {
    err << "velmoor-render: " << error << "\n";
    // The exit code is chosen by the words of the message. Changing "cannot write" where the
    // screenshot is made would turn an output error into an effect error here.
    return error.find("cannot write") != std::string::npos ? kExitOutput : kExitEffect;
  }
  out << "panel " << width << " x " << height << ", program \"" << printable(host.text(effGetProgramName))
      << "\": " << soundSettings(host) << " -> " << options.screenshot << "\n";
  return kExitOk;
}

// Only asks questions of a freshly created effect; it is neither configured nor started, so the
// parameters printed are those it begins with.
int printInfo(std::ostream& out, std::ostream& err) {
  EffectHost host;
  if (!startEffect(host, err)) return kExitEffect;
  const AEffect* e = host.record();
  const uint32_t id = static_cast<uint32_t>(e->uniqueID);
  // The ID packs four characters into one number, the highest byte first: 0x41424344 prints as
  // "ABCD". The closing 0 makes it a string.
  const char idText[5] = {static_cast<char>(id >> 24), static_cast<char>(id >> 16), static_cast<char>(id >> 8),
                          static_cast<char>(id), 0};
  out << "effect name     " << host.text(effGetEffectName) << "\n";
  out << "product         " << host.text(effGetProductString) << "\n";
  out << "vendor          " << host.text(effGetVendorString) << ", version "
      << host.dispatch(effGetVendorVersion) << "\n";
  out << "unique ID       " << idText << "\n";
  out << "release         " << qv::kIdentity.version << "\n";
  out << "VST version     " << host.dispatch(effGetVstVersion) << ", category " << host.dispatch(effGetPlugCategory)
      << "\n";
  out << "channels        " << e->numInputs << " in, " << e->numOutputs << " out; latency "
      << e->initialDelay << " samples\n";
  out << "processing      " << ((e->flags & effFlagsCanReplacing) ? "32-bit" : "")
      << ((e->flags & effFlagsCanDoubleReplacing) ? " and 64-bit" : "") << " replacing"
      << ((e->flags & effFlagsHasEditor) ? ", has an editor" : ", no editor in this build") << "\n";
  out << "kernel path     " << host.kernelPath() << "\n";
  std::string cando;
  for (const char* what : {"1in1out", "1in2out", "2in2out", "offline", "plugAsChannelInsert", "mixDryWet"}) {
    // The dispatcher's pointer argument is not const, so the text is handed over in a writable
    // copy.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s", what);
    // Only 1 is a yes in the VST interface; 0 means that the effect does not know and -1 that it
    // cannot.
    if (host.dispatch(effCanDo, 0, 0, buffer) == 1) cando += std::string(cando.empty() ? "" : ", ") + what;
  }
  out << "can do          " << cando << "\n";
  for (const bool input : {true, false}) {
    std::string pins;
    for (int i = 0;; ++i) {
      VstPinProperties pin{};
      // Pins are asked for by rising index until the effect answers something other than 1. The
      // limit on i ends the loop after 16 pins even if the effect accepts each index.
      if (host.dispatch(input ? effGetInputProperties : effGetOutputProperties, i, 0, &pin) != 1 || i > 15) break;
      // The label was filled in by the effect, and this ends it within the array even when no
      // terminator was written.
      pin.label[sizeof pin.label - 1] = 0;
      pins += std::string(pins.empty() ? "" : ", ") + "\"" + pin.label + "\"";
    }
    out << (input ? "input pins      " : "output pins     ") << pins << "\n";
  }
  out << "programs        " << e->numPrograms << " (\"" << host.text(effGetProgramName) << "\")\n";
  out << "parameters      " << e->numParams << "\n";
  for (int i = 0; i < e->numParams; ++i) {
    char line[160];
    // The last column is the raw normalised value, next to the text the effect displays for it.
    // The cast is needed because the VST callback takes a pointer that is not const.
    std::snprintf(line, sizeof line, "  %2d  %-14s %-6s  %.6f\n", i, ("\"" + host.text(effGetParamName, i) + "\"").c_str(),
                  host.text(effGetParamDisplay, i).c_str(), e->getParameter(const_cast<AEffect*>(e), i));
    out << line;
  }
  return kExitOk;
}

int listPresets(std::ostream& out, std::ostream& err) {
  EffectHost host;
  if (!startEffect(host, err)) return kExitEffect;
  char header[128];
  std::snprintf(header, sizeof header, "%3s  %-22s %-6s %-6s %6s %12s %7s\n", "no", "name", "Process", "Ratio", "Time",
                "Compression", "Output");
  out << header;
  for (int k = 0; k < qv::kNumPrograms; ++k) {
    // The name and the display texts belong to the current program, so each one is selected before
    // its row is read. This host is used for the list alone, so the changes affect nothing else.
    host.selectProgram(k);
    char line[160];
    std::snprintf(line, sizeof line, "%3d  %-22s %-7s %-6s %6s %12s %7s\n", k,
                  ("\"" + host.text(effGetProgramName) + "\"").c_str(), host.text(effGetParamDisplay, qv::kProcess).c_str(),
                  host.text(effGetParamDisplay, qv::kRatio).c_str(), host.text(effGetParamDisplay, qv::kTime).c_str(),
                  host.text(effGetParamDisplay, qv::kCompression).c_str(),
                  host.text(effGetParamDisplay, qv::kOutput).c_str());
    out << line;
  }
  return kExitOk;
}

// Needs no effect: the samples are synthesised, widened to double for the writer and saved as a
// 32-bit float WAV file.
int generateDemo(const Options& options, std::ostream& out, std::ostream& err) {
  const std::vector<float> samples = synthesiseDemoProgramme();
  std::string error;
  AudioWriter writer;
  // The || keeps open from being tried when the folder check fails, and error then holds the
  // reason from whichever step failed.
  if (!checkOutput(options.output, error) ||
      !writer.open(options.output, SF_FORMAT_WAV | SF_FORMAT_FLOAT, static_cast<int>(kDemoSampleRate), 2, error)) {
    err << "velmoor-render: " << error << "\n";
    return kExitOutput;
  }
  const std::vector<double> frames(samples.begin(), samples.end());
  // The samples are interleaved stereo and the writer counts frames, hence the half: 88200 values
  // are 44100 frames.
  if (!writer.write(frames.data(), static_cast<int64_t>(frames.size() / 2))) {
    err << "velmoor-render: cannot write '" << options.output << "': the disk refused the samples\n";
    return kExitOutput;
  }
  if (!writer.finish(error)) {
    err << "velmoor-render: " << error << "\n";
    return kExitOutput;
  }
  out << "wrote the demo programme (" << fixed(kDemoSeconds, 0) << " s, 44100 Hz stereo) to " << options.output << "\n";
  return kExitOk;
}

}  // namespace qvrender
