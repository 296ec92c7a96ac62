/*
 * Stores a render as a compact binary file and reads it back bit for bit. The layout is a magic
 * string, the name's length and bytes, the sample rate, the channel and frame counts, then the
 * samples of one channel after another as 64-bit floats. Numbers are written lowest byte first
 * whatever the machine's own order, so files can move between platforms. Encoding and decoding
 * work purely in memory, and two separate functions move the bytes to and from disk.
 */
#include "tests/support/reference_file.h"

#include <cstdio>
#include <cstring>

namespace qvtest {

namespace {
constexpr char kMagic[] = "QVREF1\n";
// Leaves out the terminating zero, so 7 bytes are written and compared.
constexpr size_t kMagicSize = sizeof kMagic - 1;
// A render is a few seconds of audio; anything far beyond is a corrupt header.
constexpr uint32_t kMaxChannels = 16;
constexpr uint32_t kMaxFrames = 1u << 26;
constexpr uint32_t kMaxName = 4096;

// Shifting the value makes the order independent of the machine: 0x01020304 is stored as 04 03 02
// 01.
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copies the bit pattern instead of converting the number, so every double survives the round trip
// unchanged.
void putF64(std::vector<uint8_t>& out, double d) {
  uint64_t v;
  std::memcpy(&v, &d, sizeof v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A cursor over the encoded bytes. pos must never pass the end, or the subtraction in has() would
// wrap; the reads keep to this by advancing only after a successful check, and a failed read
// leaves pos where it was.
struct Reader {
  const std::vector<uint8_t>& bytes;
  size_t pos = 0;

  bool has(size_t n) const { return n <= bytes.size() - pos; }
  bool u32(uint32_t& v) {
    if (!has(4)) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes[pos + i]) << (8 * i);
    pos += 4;
    return true;
  }
  bool f64(double& d) {
    if (!has(8)) return false;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(bytes[pos + i]) << (8 * i);
    std::memcpy(&d, &v, sizeof d);
    pos += 8;
    return true;
  }
};
}  // namespace

std::vector<uint8_t> encodeReference(const ReferenceRender& render) {
  std::vector<uint8_t> out(kMagic, kMagic + kMagicSize);
  putU32(out, static_cast<uint32_t>(render.name.size()));
  out.insert(out.end(), render.name.begin(), render.name.end());
  putF64(out, render.sampleRate);
  // Channel 0 sets the frame count for all. A shorter channel is padded with zeros and a longer
  // one is cut, which keeps the data size equal to channels x frames x 8.
  const size_t frames = render.channels.empty() ? 0 : render.channels[0].size();
  putU32(out, static_cast<uint32_t>(render.channels.size()));
  putU32(out, static_cast<uint32_t>(frames));
  for (const std::vector<double>& channel : render.channels)
    for (size_t i = 0; i < frames; ++i) putF64(out, i < channel.size() ? channel[i] : 0.0);
  return out;
}

bool decodeReference(const std::vector<uint8_t>& bytes, ReferenceRender& render, std::string& error) {
  if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
    error = "not a reference render (bad magic)";
    return false;
  }
  Reader in{bytes, kMagicSize};
  uint32_t nameSize = 0;
  // The order of the tests matters: the length is read first, then limited, then compared with the
  // bytes left before the name is copied.
  if (!in.u32(nameSize) || nameSize > kMaxName || !in.has(nameSize)) {
    error = "truncated or corrupt name";
    return false;
  }
  ReferenceRender r;
  r.name.assign(reinterpret_cast<const char*>(bytes.data() + in.pos), nameSize);
  in.pos += nameSize;
  uint32_t channels = 0, frames = 0;
  if (!in.f64(r.sampleRate) || !in.u32(channels) || !in.u32(frames)) {
    error = "truncated header";
    return false;
  }
  if (channels > kMaxChannels || frames > kMaxFrames) {
    error = "implausible size: " + std::to_string(channels) + " channels x " + std::to_string(frames) + " frames";
    return false;
  }
  // Tested before the sample buffers are allocated, and exact, so missing or trailing bytes are
  // both refused. Four channels of 132300 frames need 4233600 bytes.
  if (bytes.size() - in.pos != static_cast<size_t>(channels) * frames * 8) {
    error = "sample data does not match the header (" + std::to_string(bytes.size() - in.pos) + " bytes for " +
            std::to_string(channels) + " x " + std::to_string(frames) + " samples)";
    return false;
  }
  r.channels.assign(channels, std::vector<double>(frames));
  for (std::vector<double>& channel : r.channels)
    for (double& sample : channel) in.f64(sample);
  // Assigned last, so a failed decode leaves the caller's render untouched.
  render = std::move(r);
  return true;
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  // Binary mode matters on Windows, where text mode would expand the newline in the magic string.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot create " + path;
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered data may reach the disk only on closing, so a failure here counts as a failed write.
  // The file is closed even when fwrite fell short, and an incomplete file is not removed.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) error = "cannot write " + path;
  return written && closed;
}

bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  // Cleared only once the file is open: a failed open keeps the old contents, while a failed read
  // leaves what arrived before the error.
  bytes.clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  // fread returns 0 at the end of the file and on an error alike, so the error flag has to tell
  // them apart, and it must be read before the file is closed.
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) error = "cannot read " + path;
  return ok;
}

}  // namespace qvtest
