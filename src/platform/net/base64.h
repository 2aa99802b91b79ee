#pragma once
// Base64 (the standard alphabet, with or without padding). Decoding is strict:
// anything but the alphabet, padding and line breaks makes it fail.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::net {

std::string Base64Encode(const std::vector<uint8_t>& bytes);
std::string Base64Encode(std::string_view bytes);
// nullopt on a character outside the alphabet, misplaced padding, a dangling
// sixth bit group, or a result over maxBytes.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text,
                                                 size_t maxBytes = 8 * 1024 * 1024);

}  // namespace eng::net
