// Sample buffers in the tests: converting a signal to a host's sample type, and
// comparing two renders bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace qvtest {

// The samples of v as T (float or double buffers of a host).
template <typename T, typename U>
std::vector<T> as(const std::vector<U>& v) {
  return std::vector<T>(v.begin(), v.end());
}

// Fails (once, at the first differing sample) unless got is want exactly.
template <typename T>
void expectSameSamples(const std::vector<T>& got, const std::vector<T>& want, const char* channel) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i]) {
      ADD_FAILURE() << channel << " differs first at sample " << i << ": " << got[i] << " against " << want[i];
      return;
    }
}

}  // namespace qvtest
