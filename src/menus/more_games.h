#pragma once
// The panel of our other games: the list is downloaded from the services server
// and kept on the device as "MoreGamesList.json", so it shows at once, and without
// a connection, the next time. Each entry shows the game's icon and name, and a
// button that opens the game's page when it is published (a "coming soon" marker
// when not).
//
// An answer is read and checked before it is kept: an answer that is not a list
// leaves the cached list and the entries as they were. The cache is replaced in one
// step. Icons are bounded in size; an icon that does not decode is left out (the
// entry shows without it). Only web addresses are opened.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/net/http_client.h"

namespace eng {
class Texture;
}

namespace golf {

class MenuAudio;

struct MoreGameElementData {
  std::string name;
  std::string icon;  // Base64 of a PNG or JPEG
  bool published = false;
  std::string url;
};

struct MoreGameElement {
  std::vector<MoreGameElementData> moreGameElementsData;
};

// The list in `text`, or nullopt (with the reason) when it is not one. Entries that
// are not well formed are left out and named in `skipped`.
std::optional<MoreGameElement> ParseGamesList(const std::string& text, std::string& error,
                                              std::vector<std::string>* skipped = nullptr);

// A game's icon as a texture; null (logged) when it is missing, larger than
// MoreGames::kMaxIconBytes or kMaxIconSide, or not a picture.
std::shared_ptr<eng::Texture> GameIconTexture(const MoreGameElementData& game);
// The list kept on the device, when there is a usable one.
std::optional<MoreGameElement> ReadCachedGamesList();

class MoreGames : public eng::Component {
 public:
  static constexpr const char* kCacheFile = "MoreGamesList.json";
  static constexpr size_t kMaxIconBytes = 512 * 1024;
  static constexpr int kMaxIconSide = 512;

  // An entry: icon image (first child), name text (second), the open button
  // (third), the "coming soon" marker (fourth) and the button's frame (fifth).
  eng::Ref<eng::GameObject> gameElement;
  eng::Ref<eng::GameObject> elementParent, noGamesImage, waitImage;
  std::string urlToFetch;
  eng::Ref<MenuAudio> menuAudio;
  bool isUpdating = false;
  std::vector<eng::Ref<eng::GameObject>> elementList;

  void OnEnable() override;
  void OnDisable() override;
  // A refresh that keeps the entries shown until a new list arrives.
  void BeginProcess();

  static std::string CachePath();

 private:
  void ClearEntries();
  void ConnectionStep();
  void ShowCached();
  void StartDownload();
  void OnAnswer(const eng::net::HttpResponse& response);
  void CreateEntries(const MoreGameElement& list);
  eng::net::RequestHandle requestCoroutine;
};

}  // namespace golf
