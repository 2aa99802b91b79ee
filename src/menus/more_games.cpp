/*
 * Fills a panel with a downloaded list of games, showing the copy cached on the device while the
 * request runs. Enabling the panel or calling BeginProcess leads to ConnectionStep, which starts
 * the download and then shows the cache. OnAnswer checks the reply, and only a valid list replaces
 * both the cache file and the entries. isUpdating marks a request under way: it blocks a second
 * one and decides between the waiting picture and the "no games" picture.
 */
#include "menus/more_games.h"

#include <nlohmann/json.hpp>

#include "audio/menu_audio.h"
#include "platform/core/application.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/net/base64.h"
#include "platform/net/image_decode.h"
#include "platform/render/texture.h"
#include "platform/storage/data_files.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "services/remote_config/connection_detector.h"

namespace golf {

namespace {
constexpr const char* kLog = "more-games";
constexpr size_t kMaxNameLength = 80;

eng::TypeRegistration<MoreGames> reg("MoreGames", [](auto& t) {
  t.Field("urlToFetch", &MoreGames::urlToFetch);
  t.Field("isUpdating", &MoreGames::isUpdating);
  t.Method("BeginProcess", &MoreGames::BeginProcess);
});

// Null when the entry has fewer children, so a template may leave out its later parts.
eng::GameObject* Child(eng::GameObject& go, int i) {
  if (go.transform().childCount() <= i) return nullptr;
  return &go.transform().GetChild(i)->gameObject();
}

void Show(const eng::Ref<eng::GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

std::shared_ptr<eng::Texture> GameIconTexture(const MoreGameElementData& game) {
  if (game.icon.empty()) return nullptr;
  // Two limits apply in turn: the byte limit while the Base64 is decoded, then the side limit on
  // the picture itself. A failure at either gives null with a warning, and the entry is still
  // made.
  auto bytes = eng::net::Base64Decode(game.icon, MoreGames::kMaxIconBytes);
  if (!bytes) {
    eng::Log::Warning(kLog, "the icon of '", game.name, "' is not Base64 or larger than ",
                      MoreGames::kMaxIconBytes, " bytes; shown without it");
    return nullptr;
  }
  std::string error;
  auto image = eng::net::DecodeImage(*bytes, error, MoreGames::kMaxIconSide);
  if (!image) {
    eng::Log::Warning(kLog, "the icon of '", game.name, "' cannot be shown: ", error);
    return nullptr;
  }
  return eng::Texture::Create(image->width, image->height, image->rgba.data(),
                              eng::RowOrder::TopDown);
}

std::optional<MoreGameElement> ReadCachedGamesList() {
  const auto text = eng::DataFiles::ReadText(MoreGames::CachePath());
  if (!text) return std::nullopt;
  std::string error;
  // The reason for a failure is dropped here; a missing file and an unusable one both come back as
  // nullopt.
  return ParseGamesList(*text, error);
}

std::optional<MoreGameElement> ParseGamesList(const std::string& text, std::string& error,
                                              std::vector<std::string>* skipped) {
  // The last argument turns exceptions off, so malformed text yields a discarded value that the
  // next check catches.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not JSON";
    return std::nullopt;
  }
  // The order matters: the key may be looked up only in an object, and reading a missing key from
  // a const value is undefined.
  if (!j.is_object() || !j.contains("moreGameElementsData") ||
      !j["moreGameElementsData"].is_array()) {
    error = "no \"moreGameElementsData\" list";
    return std::nullopt;
  }
  MoreGameElement list;
  int n = 0;
  for (const nlohmann::json& e : j["moreGameElementsData"]) {
    // Counts skipped entries too, so a reported "entry 3" is the third one in the received list.
    ++n;
    auto skip = [&](const std::string& why) {
      if (skipped) skipped->push_back("entry " + std::to_string(n) + ": " + why);
    };
    if (!e.is_object()) {
      skip("not an object");
      continue;
    }
    MoreGameElementData g;
    // The name is the only required part. Any other part that is missing or of the wrong type
    // keeps its default, so the game appears as not published or without an icon.
    if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty()) {
      skip("no name");
      continue;
    }
    g.name = e["name"].get<std::string>();
    if (g.name.size() > kMaxNameLength) g.name.resize(kMaxNameLength);
    if (e.contains("icon") && e["icon"].is_string()) g.icon = e["icon"].get<std::string>();
    if (e.contains("published") && e["published"].is_boolean())
      g.published = e["published"].get<bool>();
    if (e.contains("url") && e["url"].is_string()) g.url = e["url"].get<std::string>();
    list.moreGameElementsData.push_back(std::move(g));
  }
  return list;
}

std::string MoreGames::CachePath() {
  return (eng::Application::persistentDataPath() / kCacheFile).string();
}

void MoreGames::OnEnable() {
  ClearEntries();
  Show(noGamesImage, false);
  Show(waitImage, true);
  ConnectionStep();
}

void MoreGames::OnDisable() {
  requestCoroutine.Cancel();
  requestCoroutine = {};
  // Cancelling must also clear the flag, or StartDownload would return at once the next time the
  // panel is enabled.
  isUpdating = false;
}

void MoreGames::BeginProcess() {
  Show(noGamesImage, false);
  Show(waitImage, true);
  ConnectionStep();
}

void MoreGames::ClearEntries() {
  for (auto& e : elementList)
    if (e) eng::Destroy(e.get());
  elementList.clear();
}

// The download is started first because ShowCached reads isUpdating to choose which picture to
// show.
void MoreGames::ConnectionStep() {
  if (ConnectionDetector::InternetReachable())
    StartDownload();
  else
    Show(noGamesImage, false);
  ShowCached();
}

void MoreGames::ShowCached() {
  const auto text = eng::DataFiles::ReadText(CachePath());
  std::optional<MoreGameElement> list;
  if (text) {
    std::string error;
    list = ParseGamesList(*text, error);
    if (!list)
      eng::Log::Warning(kLog, "the cached games list is not usable (", error,
                        "); waiting for a new one");
  }
  if (list && !list->moreGameElementsData.empty()) {
    Show(noGamesImage, false);
    // Entries already on the panel, as during a refresh, are not built a second time.
    if (elementList.empty()) CreateEntries(*list);
  } else if (!isUpdating) {
    Show(noGamesImage, true);
  }
  // CreateEntries hides the waiting picture, so it is set again here and stays up while a download
  // runs beside the cached entries.
  Show(waitImage, isUpdating);
}

void MoreGames::StartDownload() {
  if (isUpdating) return;
  if (!eng::net::IsWebAddress(urlToFetch)) {
    eng::Log::Warning(kLog, "no games list address (", urlToFetch.empty() ? "none set" : urlToFetch,
                      ")");
    return;
  }
  isUpdating = true;
  // The callback holds a Ref and tests it, because the panel may be gone when the answer comes.
  eng::Ref<MoreGames> self(this);
  requestCoroutine =
      eng::net::HttpClient::Shared().Get(urlToFetch, [self](const eng::net::HttpResponse& r) {
        if (self) self->OnAnswer(r);
      });
}

void MoreGames::OnAnswer(const eng::net::HttpResponse& response) {
  isUpdating = false;
  requestCoroutine = {};
  if (!response.ok()) {
    eng::Log::Warning(
        kLog, "the games list could not be downloaded: ",
        response.error.empty() ? "status " + std::to_string(response.status) : response.error);
    Show(waitImage, false);
    // Entries built from the cache stay after a failed download; "no games" appears only when
    // there is nothing else to show.
    if (elementList.empty()) Show(noGamesImage, true);
    return;
  }
  std::string error;
  std::vector<std::string> skipped;
  const std::optional<MoreGameElement> list = ParseGamesList(response.body, error, &skipped);
  if (!list) {
    // A bad answer changes nothing: the cache and the entries stay.
    eng::Log::Warning(kLog, "the games list answer is not a list (", error,
                      "); the kept list stays");
    Show(waitImage, false);
    if (elementList.empty()) Show(noGamesImage, true);
    return;
  }
  for (const std::string& s : skipped) eng::Log::Warning(kLog, "left out of the games list: ", s);
  // The body is stored as received, skipped entries included, and is parsed again at each reading.
  // Writing after the check keeps a bad answer from replacing a good cache.
  eng::DataFiles::WriteTextAtomic(CachePath(), response.body);
  ClearEntries();
  // An empty list is a valid answer: it has already replaced the cache and removed the old
  // entries.
  if (list->moreGameElementsData.empty()) {
    Show(waitImage, false);
    Show(noGamesImage, true);
    return;
  }
  Show(noGamesImage, false);
  CreateEntries(*list);
}

// Appends to elementList, so the caller clears old entries first or makes sure that there are
// none.
void MoreGames::CreateEntries(const MoreGameElement& list) {
  if (!gameElement || !elementParent) {
    eng::Log::Error(kLog, "the games panel needs an entry template and a parent");
    return;
  }
  for (const MoreGameElementData& game : list.moreGameElementsData) {
    eng::GameObject* entry = eng::Instantiate(*gameElement, &elementParent->transform());
    // The size is read before the push, so the first entry is named "Game 1".
    entry->name = "Game " + std::to_string(elementList.size() + 1);
    entry->SetActive(true);
    elementList.push_back(entry);
    if (eng::GameObject* icon = Child(*entry, 0)) {
      if (auto texture = GameIconTexture(game)) {
        if (auto* img = icon->GetComponent<eng::Image>()) {
          img->SetSprite(eng::Sprite::Create(texture));
          // White leaves the downloaded picture untinted by the template's colour.
          img->color = eng::Color::White();
        }
      }
    }
    if (eng::GameObject* name = Child(*entry, 1))
      if (auto* t = name->GetComponent<eng::Text>()) t->text = game.name;
    // A published game without a usable web address is logged and then shown like an unpublished
    // one.
    const bool openable = game.published && eng::net::IsWebAddress(game.url);
    if (game.published && !openable)
      eng::Log::Warning(kLog, "'", game.name, "' has no web address; not opened");
    eng::GameObject* button = Child(*entry, 2);
    if (button) button->SetActive(openable);
    if (openable && button) {
      if (auto* b = button->GetComponent<eng::Button>()) {
        // The address is copied into the listener because the list it comes from is gone by the
        // time the button is pressed.
        b->onClick.AddListener([audio = menuAudio, url = game.url] {
          if (audio) audio->PlayBigClickSound();
          eng::Application::OpenURL(url);
        });
      }
    }
    if (!openable) {
      if (eng::GameObject* soon = Child(*entry, 3)) soon->SetActive(true);
      if (eng::GameObject* frame = Child(*entry, 4)) frame->SetActive(false);
    }
  }
  Show(waitImage, false);
}

}  // namespace golf
