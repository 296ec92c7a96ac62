/*
 * Reads and writes sound files through libsndfile and tells whether two paths lead to the same
 * file. A reader is opened, read until it answers 0, then asked by readToTheEnd() whether that was
 * the real end. A writer gets its format from chooseFormat(), then goes through open(), write()
 * and finish(). Where the target is to be replaced, the samples go to a temporary file that takes
 * the final name only in finish(); if that step is not reached, the destructor removes it. Both
 * classes use a null handle to mean that nothing is open.
 */
#include "tools/render/audio_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/render/output_file.h"

namespace qvrender {

namespace {

struct NamedFormat {
  int code;
  const char* name;
};

// This table also decides what may be read: AudioReader::open() refuses a container that is not
// listed, so adding a row widens the accepted input.
constexpr NamedFormat kContainers[] = {
    {SF_FORMAT_WAV, "WAV"}, {SF_FORMAT_WAVEX, "WAV"}, {SF_FORMAT_RF64, "WAV (RF64)"},
    {SF_FORMAT_AIFF, "AIFF"}, {SF_FORMAT_FLAC, "FLAC"},
};

constexpr NamedFormat kSubtypes[] = {
    {SF_FORMAT_PCM_S8, "8-bit PCM"},   {SF_FORMAT_PCM_U8, "8-bit PCM"},   {SF_FORMAT_PCM_16, "16-bit PCM"},
    {SF_FORMAT_PCM_24, "24-bit PCM"},  {SF_FORMAT_PCM_32, "32-bit PCM"},  {SF_FORMAT_FLOAT, "32-bit float"},
    {SF_FORMAT_DOUBLE, "64-bit float"}, {SF_FORMAT_ULAW, "u-law"},        {SF_FORMAT_ALAW, "A-law"},
};

const char* containerName(int format) {
  for (const NamedFormat& c : kContainers)
    if ((format & SF_FORMAT_TYPEMASK) == c.code) return c.name;
  return nullptr;
}

bool isFloatSubtype(int subtype) { return subtype == SF_FORMAT_FLOAT || subtype == SF_FORMAT_DOUBLE; }

std::string lowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "takes.v2/mix" has no extension, while
  // "takes.v2/mix.WAV" gives "wav".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot + 1);
  // tolower() is undefined for negative values, which a plain char can hold for non-ASCII bytes.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Built byte by byte, so the host's byte order and alignment do not matter. Each byte is widened
// before its shift, since p[3] << 24 could overflow an int. The bytes 10 00 00 00 (hex) give 16
// here and 268435456 in bigEndian32().
uint32_t littleEndian32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint32_t bigEndian32(const unsigned char* p) {
  return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

uint64_t littleEndian64(const unsigned char* p) {
  return uint64_t(littleEndian32(p)) | uint64_t(littleEndian32(p + 4)) << 32;
}

// WAV (RF64 too) and AIFF: whether the chunk of sound data runs past the end of the
// file. The reader quietly shortens such a file to what is there (a copy that was
// cut off). A WAV data size of 0 or 0xFFFFFFFF (without an RF64 size) is the "length
// unknown" of a recording that was streamed, not a promise.
bool soundDataCutShort(const std::string& path) {
  // Uses a handle of its own, so libsndfile's read position is not disturbed. A file that cannot
  // be opened or recognised here counts as not cut short.
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  bool cutShort = false;
  unsigned char head[12] = {};
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long long size = ftello(f);
    const bool read = std::fseek(f, 0, SEEK_SET) == 0 && std::fread(head, 1, 12, f) == 12;
    const bool rf64 = read && std::memcmp(head, "RF64", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool riff = rf64 || (read && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0);
    const bool aiff = read && !riff && std::memcmp(head, "FORM", 4) == 0 &&
                      (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0);
    // The first chunk follows the 12-byte head: form id, size and form type.
    long long at = 12;
    long long rf64DataSize = -1;  // from the ds64 chunk
    unsigned char chunk[8];
    unsigned char sizes[16];  // of the ds64 chunk: the RIFF size, then the data size
    // Seeking to each chunk makes the walk independent of what the ds64 branch has read. It ends
    // when fewer than 8 bytes remain for a chunk header.
    while ((riff || aiff) && at + 8 <= size && fseeko(f, at, SEEK_SET) == 0 && std::fread(chunk, 1, 8, f) == 8) {
      long long length = riff ? littleEndian32(chunk + 4) : bigEndian32(chunk + 4);
      // Clearing the top bit keeps the size from turning negative, as -1 means that no ds64 size
      // was seen.
      if (rf64 && std::memcmp(chunk, "ds64", 4) == 0 && length >= 16 && std::fread(sizes, 1, 16, f) == 16)
        rf64DataSize = static_cast<long long>(littleEndian64(sizes + 8) & 0x7FFFFFFFFFFFFFFFull);
      if (std::memcmp(chunk, riff ? "data" : "SSND", 4) == 0) {
        // In RF64 the 32-bit field is all ones and the real size comes from ds64, which therefore
        // has to precede the data chunk.
        if (rf64 && length == 0xFFFFFFFFll && rf64DataSize >= 0)
          length = rf64DataSize;
        else if (riff && (length == 0 || length == 0xFFFFFFFFll))
          break;
        // A chunk at 36 with a length of 1000 needs 36 + 8 + 1000 = 1044 bytes: a file of 1044
        // passes, one of 900 is cut short.
        cutShort = at + 8 + length > size;
        break;
      }
      // Chunks are padded to an even length, and the pad byte is not counted in the length: 5
      // bytes of content advance by 8 + 5 + 1 = 14.
      at += 8 + length + (length & 1);
    }
  }
  std::fclose(f);
  return cutShort;
}

}  // namespace

std::string describeFormat(int format) {
  std::string subtype = "unknown";
  for (const NamedFormat& s : kSubtypes)
    if ((format & SF_FORMAT_SUBMASK) == s.code) subtype = s.name;
  const char* container = containerName(format);
  return subtype + " " + (container ? container : "file");
}

// ---- reading ------------------------------------------------------------------

AudioReader::~AudioReader() {
  if (file) sf_close(file);
}

// Each refusal after sf_open() closes the handle and sets it to null, so read() then answers 0 and
// the destructor does not close it twice. The info is filled in only once all checks have passed.
bool AudioReader::open(const std::string& path, std::string& error) {
  struct stat st {};
  // Asked before libsndfile, so that a missing file or a directory gets its own plain message.
  if (stat(path.c_str(), &st) != 0) {
    error = "cannot open '" + path + "': " + std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "cannot open '" + path + "': it is a directory";
    return false;
  }
  SF_INFO sf{};
  file = sf_open(path.c_str(), SFM_READ, &sf);
  if (!file) {
    error = "cannot read '" + path + "': not a WAV, AIFF or FLAC file the reader understands (" +
            sf_strerror(nullptr) + ")";
    return false;
  }
  if (!containerName(sf.format)) {
    SF_FORMAT_INFO fi{};
    fi.format = sf.format & SF_FORMAT_TYPEMASK;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &fi, sizeof fi);
    error = "cannot read '" + path + "': it is " + (fi.name ? std::string(fi.name) : "an unsupported format") +
            "; WAV, AIFF and FLAC are supported";
    sf_close(file);
    file = nullptr;
    return false;
  }
  if (sf.channels < 1 || sf.channels > 2) {
    error = "cannot render '" + path + "': it has " + std::to_string(sf.channels) +
            " channels; only mono and stereo files are supported";
    sf_close(file);
    file = nullptr;
    return false;
  }
  if (sf.samplerate <= 0) {
    error = "cannot render '" + path + "': it gives no valid sample rate";
    sf_close(file);
    file = nullptr;
    return false;
  }
  // Covers WAV and AIFF only. A FLAC file that ends early shows up in readToTheEnd(), after
  // decoding.
  if (soundDataCutShort(path)) {
    error = "cannot read '" + path + "': the file is cut short (its header promises more audio than it holds)";
    sf_close(file);
    file = nullptr;
    return false;
  }
  info.sampleRate = sf.samplerate;
  info.channels = sf.channels;
  info.format = sf.format;
  info.frames = sf.frames;
  name = path;
  return true;
}

// The buffer must hold frames times channels doubles. The running total is what readToTheEnd()
// compares with the header.
int64_t AudioReader::read(double* interleaved, int64_t frames) {
  const int64_t n = file ? sf_readf_double(file, interleaved, frames) : 0;
  if (n > 0) framesRead += n;
  return n;
}

bool AudioReader::readToTheEnd(std::string& error) const {
  if (!file) return false;
  if (sf_error(file) != SF_ERR_NO_ERROR) {
    error = "cannot read '" + name + "': the file is damaged after " + std::to_string(framesRead) + " of its " +
            std::to_string(info.frames) + " frames (" + sf_strerror(file) + ")";
    return false;
  }
  // A decoder that stops early without an error (FLAC's total is in its header).
  if (info.frames != SF_COUNT_MAX && framesRead < info.frames) {
    error = "cannot read '" + name + "': the file ends after " + std::to_string(framesRead) + " of its " +
            std::to_string(info.frames) + " frames";
    return false;
  }
  return true;
}

// ---- writing ------------------------------------------------------------------

bool AudioWriter::chooseFormat(const std::string& path, const AudioFormat& input, int bits, int& format,
                               std::string& error) {
  const std::string ext = lowerExtension(path);
  const int inSubtype = input.format & SF_FORMAT_SUBMASK;
  if (ext == "wav") {
    // Any other value of bits keeps the input's subtype. Signed 8-bit, as AIFF has it, does not
    // exist in WAV and ends in the float fallback below.
    int subtype = inSubtype;
    if (bits == 16) subtype = SF_FORMAT_PCM_16;
    if (bits == 24) subtype = SF_FORMAT_PCM_24;
    if (bits == 32) subtype = SF_FORMAT_FLOAT;
    format = SF_FORMAT_WAV | subtype;
  } else if (ext == "flac") {
    if (bits == 32) {
      error = "FLAC holds no float samples: use --bits 16 or 24, or a .wav output";
      return false;
    }
    // 8-bit input is widened to 16; everything else, float and 32-bit PCM included, becomes
    // 24-bit. An explicit bits value overrides this below.
    int subtype = (inSubtype == SF_FORMAT_PCM_16 || inSubtype == SF_FORMAT_PCM_S8 || inSubtype == SF_FORMAT_PCM_U8)
                      ? SF_FORMAT_PCM_16
                      : SF_FORMAT_PCM_24;
    if (bits == 16) subtype = SF_FORMAT_PCM_16;
    if (bits == 24) subtype = SF_FORMAT_PCM_24;
    format = SF_FORMAT_FLAC | subtype;
  } else {
    error = "cannot write '" + path + "': the output must be a .wav or .flac file";
    return false;
  }
  SF_INFO probe{};
  probe.samplerate = input.sampleRate;
  probe.channels = input.channels;
  probe.format = format;
  if (!sf_format_check(&probe)) {
    // e.g. a u-law input: fall back to float WAV.
    format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  }
  return true;
}

// The order matters: sf_close() may still write through the descriptor, so that is closed after
// it, and the file is removed last. A path still set here means that the output was not completed.
AudioWriter::~AudioWriter() {
  if (file) sf_close(file);
  if (descriptor >= 0) ::close(descriptor);
  if (!temporaryPath.empty()) std::remove(temporaryPath.c_str());
}

bool AudioWriter::open(const std::string& path, int format, int sampleRate, int channels, std::string& error) {
  // A device or FIFO is written straight into (see output_file.h).
  const OutputTarget target = outputTarget(path);
  finalPath = target.path;
  temporaryPath = target.temporary;
  SF_INFO sf{};
  sf.samplerate = sampleRate;
  sf.channels = channels;
  sf.format = format;
  if (target.replaced) {
    // Created here and only here: whatever sits at that name already (a link planted
    // by someone who guessed the process id) is left alone and refused.
    descriptor = ::open(temporaryPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      error = "cannot write '" + path + "': cannot create '" + temporaryPath + "': " + std::strerror(errno);
      temporaryPath.clear();  // not ours
      return false;
    }
    // SF_FALSE leaves the descriptor open after sf_close(), because finish() still has to sync it.
    file = sf_open_fd(descriptor, SFM_WRITE, &sf, SF_FALSE);
  } else {
    file = sf_open(path.c_str(), SFM_WRITE, &sf);
  }
  if (!file) {
    error = "cannot write '" + path + "': " + sf_strerror(nullptr);
    return false;  // the destructor removes what was created
  }
  pcm = !isFloatSubtype(format & SF_FORMAT_SUBMASK);
  channelCount = channels;
  // Float to PCM conversion clips instead of wrapping around.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return true;
}

bool AudioWriter::write(const double* interleaved, int64_t frames) {
  if (!file) return false;
  // Only PCM clips; float formats keep values beyond full scale. Samples are counted, not frames,
  // so a stereo frame of 1.2 and -1.5 adds 2, while exactly 1.0 adds nothing.
  if (pcm) {
    const int64_t n = frames * channelCount;
    for (int64_t i = 0; i < n; ++i)
      if (std::fabs(interleaved[i]) > 1.0) ++clipped;
  }
  return sf_writef_double(file, interleaved, frames) == frames;
}

// Works once: the handle is null afterwards and a second call answers false. On an error
// temporaryPath stays set, so the destructor removes the partial file and an existing output stays
// as it was.
bool AudioWriter::finish(std::string& error) {
  if (!file) return false;
  // Has to come before the sync, since closing writes the final sizes into the header.
  const int closed = sf_close(file);
  file = nullptr;
  if (closed != 0) {
    error = "cannot write '" + finalPath + "': " + sf_error_number(closed);
    return false;
  }
  if (descriptor >= 0) {
    // The samples reach the disk before the file takes the output's name.
    const bool synced = ::fsync(descriptor) == 0;
    // Saved because close() may overwrite errno; the message then gives the reason of the call
    // that failed first.
    const int why = errno;
    const bool released = ::close(descriptor) == 0;
    // Reset even after a failure, so the destructor does not close a number that may by then
    // belong to another file.
    descriptor = -1;
    if (!synced || !released) {
      error = "cannot write '" + finalPath + "': " + std::strerror(synced ? errno : why);
      return false;
    }
  }
  // Without a temporary file the samples went straight into the target, and nothing is left to
  // rename.
  if (temporaryPath.empty()) return true;
  if (std::rename(temporaryPath.c_str(), finalPath.c_str()) != 0) {
    error = "cannot write '" + finalPath + "': " + std::strerror(errno);
    return false;
  }
  temporaryPath.clear();
  return true;
}

// stat() follows symbolic links, so a link and its target count as the same file. If either path
// does not exist, the answer is false.
bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace qvrender

namespace qvrender {

namespace {
// The resolved folder of a path and its last component; empty when the folder does not exist.
std::string resolved(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // "mix.wav" gives ".", "/mix.wav" gives "/" and "out/mix.wav" gives "out".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char buffer[PATH_MAX];
  // Only the folder is resolved, because realpath() fails on a file that does not exist yet.
  if (!realpath(folder.c_str(), buffer)) return "";
  return std::string(buffer) + "/" + name;
}
}  // namespace

bool samePath(const std::string& a, const std::string& b) {
  if (sameFile(a, b)) return true;
  const std::string ra = resolved(a), rb = resolved(b);
  // Without the test for empty, two paths in missing folders would compare as equal.
  return !ra.empty() && ra == rb;
}

}  // namespace qvrender
