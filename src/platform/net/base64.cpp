/*
 * Converts between raw bytes and Base64 text. Encoding packs three bytes into a 24-bit number and
 * reads it as four 6-bit indexes into the alphabet, while decoding streams characters through a
 * bit accumulator and emits a byte whenever eight bits are ready.
 */
#include "platform/net/base64.h"

namespace eng::net {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n =
        (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  // One or two bytes are left over, and the missing ones count as zero bits: "M" becomes "TQ=="
  // and "Ma" becomes "TWE=".
  if (i < bytes.size()) {
    uint32_t n = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= uint8_t(bytes[i + 1]) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
  return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Empty text gives an empty vector, not nullopt, so callers must test the optional itself.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text, size_t maxBytes) {
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  uint32_t acc = 0;
  int bits = 0;
  int groupChars = 0;  // characters of the current four-character group
  int padding = 0;
  for (char c : text) {
    if (c == '\n' || c == '\r') continue;
    if (c == '=') {
      // Padding only closes a group of two or three characters.
      if (groupChars < 2 || groupChars + padding >= 4) return std::nullopt;
      ++padding;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after padding
    const int v = Value(c);
    if (v < 0) return std::nullopt;
    // Old bits may fall off the top of acc, since at most the lowest 12 are still needed.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    groupChars = (groupChars + 1) % 4;
    if (bits >= 8) {
      bits -= 8;
      // An oversized result fails as a whole and is never cut short.
      if (out.size() >= maxBytes) return std::nullopt;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
    }
  }
  // "TQ" and "TQ==" both decode to "M", but "TQ=" is refused as half-padded.
  if (padding > 0 && groupChars + padding != 4) return std::nullopt;
  if (groupChars == 1) return std::nullopt;  // six bits cannot end a byte
  return out;
}

}  // namespace eng::net
