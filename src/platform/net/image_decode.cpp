/*
 * Turns the bytes of a picture file into RGBA pixels with stb_image, checking the size in the
 * header before it decodes.
 */
#include "platform/net/image_decode.h"

#include <stb_image.h>

#include <climits>

namespace eng::net {

std::optional<DecodedImage> DecodeImage(const std::vector<uint8_t>& bytes, std::string& error,
                                        int maxSide) {
  // stb_image takes the length as an int, so longer data is refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "no picture data";
    return std::nullopt;
  }
  const auto* data = bytes.data();
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The header first, so an oversized picture is refused before it is decoded.
  if (!stbi_info_from_memory(data, size, &w, &h, &channels)) {
    error = std::string("not a picture: ") + stbi_failure_reason();
    return std::nullopt;
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " is larger than " +
            std::to_string(maxSide) + " on a side";
    return std::nullopt;
  }
  // The final 4 asks for RGBA whatever the file holds; channels still reports the file's own
  // count.
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) {
    error = std::string("picture does not decode: ") + stbi_failure_reason();
    return std::nullopt;
  }
  DecodedImage out;
  out.width = w;
  out.height = h;
  // The cast makes the product size_t: 2048 x 2048 x 4 is 16,777,216 bytes.
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return out;
}

}  // namespace eng::net
