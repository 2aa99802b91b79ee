#pragma once
// Pictures decoded from memory (PNG, JPEG, BMP, GIF first frame) into RGBA8.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng::net {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, top row first
};

// nullopt, with the reason in error, for data that is not a picture or is larger
// than maxSide pixels on a side.
std::optional<DecodedImage> DecodeImage(const std::vector<uint8_t>& bytes, std::string& error,
                                        int maxSide = 2048);

}  // namespace eng::net
