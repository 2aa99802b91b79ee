#pragma once
// The catalogue's pictures, drawn by the game from the records themselves: a kit's
// card shows its own ball and club models in their materials (and a dimmed copy
// while locked), a trail shows its ribbon, sparkles and colours behind a ball, a
// coin offer a pile of coins that grows with the offer. Every picture name a record
// holds under "Catalogue/Pictures/" is made this way the first time it is asked for
// (eng::Sprite::Get, an image's sprite name) and kept as a PNG in the cache
// directory (<cache>/pictures, see eng::Application::cachePath), named after what
// it shows, so a changed record draws afresh.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace eng {
class Texture;
}

namespace golf {
class Kit;
class Trail;
}  // namespace golf

namespace golf::catalogue_pictures {

inline constexpr const char* kPrefix = "Catalogue/Pictures/";
inline constexpr int kCardSize = 320;  // pixels of a card picture
inline constexpr int kIconSize = 128;  // a trail's icon

std::filesystem::path CacheDirectory();

// The picture of that name, from the cache when it holds it; null (logged) when no
// catalogue record names it.
std::shared_ptr<eng::Texture> Make(const std::string& name);
// The same, always drawn afresh, without touching the cache.
std::shared_ptr<eng::Texture> Draw(const std::string& name);

// Every picture name the loaded catalogue holds, kits first.
std::vector<std::string> Names();

// The drawings themselves, for any record.
std::shared_ptr<eng::Texture> DrawKitPicture(const Kit& kit, bool locked);
std::shared_ptr<eng::Texture> DrawTrailPicture(const Trail& trail, int size);

}  // namespace golf::catalogue_pictures

namespace golf {

// Asks for every catalogue picture, one a frame, while the menu is idle, so the
// store opens at once even on the first visit after an installation (when the
// pictures are not in the cache yet).
class CataloguePicturesWarmUp : public eng::Component {
 public:
  void Start() override;

 private:
  eng::Routine WarmUp();
};

}  // namespace golf
