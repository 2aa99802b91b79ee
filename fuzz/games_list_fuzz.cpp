// The games list the menu downloads: any body is checked without a crash, and each
// game's icon (Base64 text of a picture) is decoded within the menu's bounds.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "menus/more_games.h"
#include "platform/net/base64.h"
#include "platform/net/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Start();
  std::string error;
  std::vector<std::string> skipped;
  const auto list = golf::ParseGamesList(fuzz::Text(data, size), error, &skipped);
  if (!list) return 0;
  for (const auto& game : list->moreGameElementsData) {
    if (game.name.empty()) __builtin_trap();
    const auto bytes = eng::net::Base64Decode(game.icon, golf::MoreGames::kMaxIconBytes);
    if (!bytes) continue;
    if (bytes->size() > golf::MoreGames::kMaxIconBytes) __builtin_trap();
    const auto image = eng::net::DecodeImage(*bytes, error, golf::MoreGames::kMaxIconSide);
    if (image && (image->width > golf::MoreGames::kMaxIconSide ||
                  image->height > golf::MoreGames::kMaxIconSide ||
                  image->rgba.size() != size_t(image->width) * size_t(image->height) * 4))
      __builtin_trap();
  }
  return 0;
}
