#pragma once
// WAV files: writes 16-bit PCM (for listening) or 32-bit float (exact, for
// caches); reads both back. A file that is not a WAV this code understands is
// reported in the log and nothing is returned.

#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace eng {

struct WavData {
  int channels = 1;
  int frequency = 48000;
  std::vector<float> samples;  // interleaved
};

enum class WavFormat { Pcm16, Float32 };

// Writes through a temporary file and a rename, so a crash never leaves half a file.
bool WriteWav(const std::filesystem::path& path, std::span<const float> interleaved, int channels,
              int frequency, WavFormat format);
std::optional<WavData> ReadWav(const std::filesystem::path& path);

}  // namespace eng
