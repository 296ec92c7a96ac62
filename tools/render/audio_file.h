// Audio files through libsndfile: WAV, AIFF and FLAC in; WAV or FLAC out.
// Samples travel as interleaved doubles, full scale = 1.0.
#pragma once

#include <cstdint>
#include <string>

struct sf_private_tag;

namespace qvrender {

struct AudioFormat {
  int sampleRate = 0;
  int channels = 0;
  int format = 0;       // libsndfile major | subtype
  int64_t frames = 0;
};

// "24-bit PCM WAV", "32-bit float WAV", "16-bit FLAC" ...
std::string describeFormat(int format);

class AudioReader {
 public:
  AudioReader() = default;
  ~AudioReader();
  AudioReader(const AudioReader&) = delete;
  AudioReader& operator=(const AudioReader&) = delete;

  // Opens a WAV, AIFF or FLAC file. False with a reason for a missing or
  // unreadable file, for any other container, and for a WAV or AIFF file whose
  // header promises more audio than the file holds.
  bool open(const std::string& path, std::string& error);
  const AudioFormat& format() const { return info; }
  // Up to `frames` frames; answers how many were read (0 at the end, or at an error).
  int64_t read(double* interleaved, int64_t frames);
  // After read() answered 0: false with a reason when the decoder failed or the file
  // ended before the frames its header promised.
  bool readToTheEnd(std::string& error) const;

 private:
  sf_private_tag* file = nullptr;
  AudioFormat info;
  std::string name;
  int64_t framesRead = 0;
};

class AudioWriter {
 public:
  AudioWriter() = default;
  ~AudioWriter();  // an unfinished file is removed
  AudioWriter(const AudioWriter&) = delete;
  AudioWriter& operator=(const AudioWriter&) = delete;

  // Picks the output format from the path's extension (.wav, .flac). With bits
  // 0 the input's sample format is kept where the container allows it (FLAC
  // takes 24-bit PCM for float input); 16 or 24 ask for PCM, 32 for float (WAV).
  static bool chooseFormat(const std::string& path, const AudioFormat& input, int bits, int& format,
                           std::string& error);

  // Writes to a temporary file beside `path`, created exclusively (never through a
  // link); finish() moves it into place, so an existing file is replaced only by a
  // complete one.
  bool open(const std::string& path, int format, int sampleRate, int channels, std::string& error);
  bool write(const double* interleaved, int64_t frames);
  bool finish(std::string& error);

  // Samples beyond full scale that a PCM format had to clip.
  int64_t clippedSamples() const { return clipped; }

 private:
  sf_private_tag* file = nullptr;
  int descriptor = -1;  // of the temporary file, closed after libsndfile is done with it
  std::string finalPath;
  std::string temporaryPath;
  bool pcm = false;
  int channelCount = 0;
  int64_t clipped = 0;
};

// True when both paths name one existing file (same device and inode), however spelt.
bool sameFile(const std::string& a, const std::string& b);
// The same for paths that may not exist yet: equal folders (resolved) and equal names.
bool samePath(const std::string& a, const std::string& b);

}  // namespace qvrender
