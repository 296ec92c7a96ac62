// Reference renders: what one build of the effect produced for a named case,
// stored so another build (the Windows DLL under Wine) can be compared with it.
//
// File layout, all numbers little-endian:
//   "QVREF1\n"                      7 bytes
//   uint32 name length, name bytes
//   float64 sample rate
//   uint32 channels, uint32 frames
//   channels x frames float64       channel by channel
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

struct ReferenceRender {
  std::string name;
  double sampleRate = 0.0;
  std::vector<std::vector<double>> channels;  // all of the same length
};

std::vector<uint8_t> encodeReference(const ReferenceRender& render);
// False (and a reason in error) for anything that is not a complete, consistent file.
bool decodeReference(const std::vector<uint8_t>& bytes, ReferenceRender& render, std::string& error);

// Whole-file helpers; false with a reason on any failure.
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);
bool readFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

}  // namespace qvtest
