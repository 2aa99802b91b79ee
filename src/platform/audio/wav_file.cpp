/*
 * Encodes float samples into a complete RIFF image in memory and parses such images back, so that
 * the disk sees one write or one read of the whole file. Both directions go through the byte
 * helpers, which fix the order as low byte first on any host. Writing fills a temporary file,
 * closes it and renames it over the target. Reading walks the chunks in order, remembers the
 * format chunk and returns at the first data chunk.
 */
#include "platform/audio/wav_file.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }
uint32_t Get32(const uint8_t* p) {
  // The top byte is widened first because shifting it by 24 as an int could reach the sign bit.
  // The caller must have four readable bytes at p.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

namespace {
// A name of this writer's own beside the file: processes sharing a cache may write
// the same file at once, and each renames a whole file into place.
[[gnu::noinline]] fs::path TemporaryName(const fs::path& path) {
  // The process id separates processes and the atomic serial separates calls within one, so two
  // threads writing the same path still get different names.
  static std::atomic<unsigned> serial{0};
  return path.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}
}  // namespace

bool WriteWav(const fs::path& path, std::span<const float> x, int channels, int frequency,
              WavFormat format) {
  const bool isFloat = format == WavFormat::Float32;
  const uint16_t bytesPer = isFloat ? 4 : 2;
  const uint32_t dataBytes = uint32_t(x.size()) * bytesPer;
  std::vector<uint8_t> b;
  b.reserve(44 + dataBytes);
  PutTag(b, "RIFF");
  // The RIFF size leaves out its own 8-byte tag and size: 44 header bytes minus 8 gives 36, plus
  // the samples.
  Put32(b, 36 + dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 16);
  Put16(b, isFloat ? 3 : 1);
  Put16(b, uint16_t(channels));
  Put32(b, uint32_t(frequency));
  // Bytes per second: 48000 Hz in 16-bit stereo gives 48000 * 2 * 2 = 192000.
  Put32(b, uint32_t(frequency) * channels * bytesPer);
  Put16(b, uint16_t(channels * bytesPer));
  Put16(b, uint16_t(bytesPer * 8));
  PutTag(b, "data");
  Put32(b, dataBytes);
  for (float s : x) {
    if (isFloat) {
      uint32_t bits;
      std::memcpy(&bits, &s, 4);
      Put32(b, bits);
    } else {
      // NaN and infinities become silence before the clamp, since they have no integer value to
      // round to. The float branch stores the bits unchanged.
      const float c = std::clamp(std::isfinite(s) ? s : 0.f, -1.f, 1.f);
      Put16(b, uint16_t(int16_t(std::lrint(c * 32767.f))));
    }
  }
  std::error_code ec;
  // An error here is not checked, because opening the temporary file then fails and is reported
  // below.
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  const fs::path tmp = TemporaryName(path);
  {
    // The inner scope closes the stream before the rename, so buffered bytes reach the file first.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()))) {
      Log::Warning("audio", "could not write ", path.string());
      fs::remove(tmp, ec);
      return false;
    }
  }
  fs::rename(tmp, path, ec);
  if (ec) {
    Log::Warning("audio", "could not write ", path.string(), ": ", ec.message());
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<WavData> ReadWav(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that can't be opened gives nothing without a log line; the other failures go through
  // bad().
  if (!in) return std::nullopt;
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto bad = [&](const char* why) {
    Log::Warning("audio", "ignoring ", path.string(), ": ", why);
    return std::nullopt;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4))
    return bad("not a WAV file");
  int format = 0, bits = 0;
  WavData out;
  bool haveFmt = false;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint32_t size = Get32(&b[at + 4]);
    const size_t body = at + 8;
    // The loop condition keeps body within the buffer, so this subtraction can't wrap, whereas
    // body + size could on a 32-bit size_t.
    if (size > b.size() - body) return bad("truncated chunk");
    if (!std::memcmp(&b[at], "fmt ", 4) && size >= 16) {
      format = Get16(&b[body]);
      out.channels = Get16(&b[body + 2]);
      out.frequency = int(Get32(&b[body + 4]));
      bits = Get16(&b[body + 14]);
      haveFmt = true;
    } else if (!std::memcmp(&b[at], "data", 4)) {
      if (!haveFmt) return bad("data before format");
      if (out.channels < 1 || out.channels > 2) return bad("unsupported channel count");
      if (out.frequency < 8000 || out.frequency > 192000) return bad("unsupported sample rate");
      if (format == 3 && bits == 32) {
        out.samples.resize(size / 4);
        for (size_t i = 0; i < out.samples.size(); ++i) {
          const uint32_t v = Get32(&b[body + 4 * i]);
          std::memcpy(&out.samples[i], &v, 4);
          // One NaN or infinity rejects the whole file, so callers can rely on finite samples.
          if (!std::isfinite(out.samples[i])) return bad("samples are not finite");
        }
      } else if (format == 1 && bits == 16) {
        out.samples.resize(size / 2);
        for (size_t i = 0; i < out.samples.size(); ++i)
          out.samples[i] = float(int16_t(Get16(&b[body + 2 * i]))) / 32768.f;
      } else {
        return bad("only 16-bit PCM and 32-bit float are read");
      }
      // Drops a trailing partial frame: 5 samples in stereo become 4.
      out.samples.resize(out.samples.size() - out.samples.size() % size_t(out.channels));
      return out;
    }
    // Chunks are padded to an even length that the size field doesn't count, so a 5-byte chunk
    // advances by 6.
    at = body + size + (size & 1);
  }
  return bad("no sample data");
}

}  // namespace eng
