#pragma once
// Small clips for audio tests.

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace audio_test {

// A constant level: every sample `level` (easy to check in the mix).
inline eng::AudioClipPtr Dc(const std::string& name, float seconds, float level = 0.5f,
                            int rate = 48000, int channels = 1) {
  return eng::AudioClip::Create(
      name, channels, rate, std::vector<float>(size_t(seconds * rate) * size_t(channels), level));
}

inline eng::AudioClipPtr Sine(const std::string& name, float seconds, float hz = 440.f,
                              int rate = 48000) {
  std::vector<float> s(size_t(seconds * rate));
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = 0.5f * std::sin(6.2831853f * hz * float(i) / float(rate));
  return eng::AudioClip::Create(name, 1, rate, std::move(s));
}

}  // namespace audio_test
