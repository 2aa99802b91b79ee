/*
 * Checks the two steps that turn downloaded text into a picture: Base64 to bytes, and bytes to
 * RGBA pixels. Both report bad input through an empty result, and both take a size limit. The PNG
 * is encoded in memory, so no image files are needed.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "platform/net/base64.h"
#include "platform/net/image_decode.h"

namespace eng::net {
namespace {

std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

TEST(Base64, RoundTripsAndDecodesTheUsualForms) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    auto d = Base64Decode(encoded);
    ASSERT_TRUE(d) << encoded;
    EXPECT_EQ(Text(*d), plain);
  }
  // Without padding, and wrapped over lines, as servers send it.
  EXPECT_EQ(Text(*Base64Decode("Zm9vYg")), "foob");
  // Line breaks are skipped, but a space, as in "Zm 9v" below, is refused.
  EXPECT_EQ(Text(*Base64Decode("Zm9v\r\nYmFy\n")), "foobar");
}

TEST(Base64, RefusesWhatIsNotBase64) {
  for (const char* bad : {"Zm9v!", "Z", "Zm9vY", "Zg=a", "=Zg=", "Zg===", "Zm 9v", "Zg==Zg=="})
    EXPECT_FALSE(Base64Decode(bad)) << bad;
  // The text decodes to 6 bytes, one more than the limit of 5.
  EXPECT_FALSE(Base64Decode("Zm9vYmFy", 5)) << "over the size limit";
}

// Returns an opaque red-only picture as PNG bytes. The callback appends, so it works however many
// pieces the writer delivers.
std::vector<uint8_t> Png(int w, int h) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0);
  for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = 200, pixels[i + 3] = 255;
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 4, pixels.data(), w * 4);
  return out;
}

TEST(ImageDecode, DecodesAPngAndRefusesJunkAndGiants) {
  std::string error;
  auto img = DecodeImage(Png(3, 2), error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(img->width, 3);
  EXPECT_EQ(img->height, 2);
  // 3 x 2 pixels with 4 bytes each.
  ASSERT_EQ(img->rgba.size(), 24u);
  EXPECT_EQ(img->rgba[0], 200);

  EXPECT_FALSE(DecodeImage({1, 2, 3, 4}, error));
  EXPECT_NE(error.find("not a picture"), std::string::npos);
  EXPECT_FALSE(DecodeImage({}, error));
  // Only the width exceeds 32, so one side is enough to refuse the picture.
  EXPECT_FALSE(DecodeImage(Png(40, 4), error, 32));
  EXPECT_NE(error.find("larger than 32"), std::string::npos);
}

}  // namespace
}  // namespace eng::net
