// The games panel against a loopback server: the list is checked before it is
// kept, a bad answer leaves the kept list and the entries alone, and entries show
// once however often the panel opens.
#include "menus/more_games.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/core/game_object.h"
#include "platform/device/device_info.h"
#include "platform/sdk/services_endpoint.h"
#include "platform/storage/data_files.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "support/engine_test.h"

namespace golf {
namespace {

using namespace std::chrono_literals;

// A 1 x 1 PNG.
constexpr const char* kPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg"
    "==";

// Wraps entries that are already JSON text, joined with commas by the caller. An empty string
// gives an empty array, which still counts as a valid list.
std::string List(const std::string& entries) {
  return "{\"moreGameElementsData\": [" + entries + "]}";
}
// Pastes its arguments into JSON without escaping, so a name, icon or address must hold no quotes
// or backslashes. The icon and address default to good values, so a test spells out just the field
// it wants to spoil.
std::string Game(const std::string& name, bool published, const std::string& icon = kPng,
                 const std::string& url = "https://example.test/game") {
  return "{\"name\": \"" + name + "\", \"icon\": \"" + icon +
         "\", \"published\": " + (published ? "true" : "false") + ", \"url\": \"" + url + "\"}";
}

TEST(GamesList, OnlyAListIsAcceptedAndBadEntriesAreLeftOut) {
  // `games` counts the entries that survive parsing. In the last case the object without a name
  // and the bare 7 are dropped and C stays, which gives 1. Being unpublished is no reason to drop
  // an entry: the first case keeps both A and B.
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
    size_t games;
  } cases[] = {
      {"two games", List(Game("A", true) + "," + Game("B", false)), true, 2},
      {"an empty list", List(""), true, 0},
      {"not JSON", "<html>503</html>", false, 0},
      {"no list", "{\"games\": []}", false, 0},
      {"a list of another shape", "{\"moreGameElementsData\": 3}", false, 0},
      {"entries without names or not objects", List("{\"published\": true}, 7, " + Game("C", true)),
       true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::vector<std::string> skipped;
    const auto list = ParseGamesList(c.text, error, &skipped);
    ASSERT_EQ(list.has_value(), c.accepted) << error;
    // A rejected text has no list to look into, so the count is checked for accepted ones alone.
    if (list) {
      EXPECT_EQ(list->moreGameElementsData.size(), c.games);
    }
  }
}

// Runs the panel against an HTTP server on its own thread. The handler there reads `answer_` and
// `status_` without a lock, so a test may change them only while no download is running: before
// the first Open() or after an Open() has finished.
class MoreGamesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    server_.Get("/v1/games", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.status = status_;
      res.set_content(answer_, "application/json");
    });
    // The system picks a free port, so runs side by side do not collide. Binding comes before the
    // thread starts because the port must be known here, while listen_after_bind() blocks until
    // the server is stopped.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    // Must precede the Endpoint() call below, which turns the path into the address the panel
    // downloads from.
    eng::sdk::ServicesEndpoint::Set("http://127.0.0.1:" + std::to_string(port_));
    eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::ReachableViaLocalAreaNetwork);

    eng::GameObject* panel = eng::GameObject::Create("More Games Panel");
    // Kept inactive while its fields are filled in, because activating the panel is what starts an
    // update.
    panel->SetActive(false);
    games_ = panel->AddComponent<MoreGames>();
    eng::GameObject* entry = eng::GameObject::Create("Entry");
    // The order is part of the contract: the tests reach these children by index, from 0 for the
    // icon to 4 for the badge.
    for (const char* child : {"Icon", "Name", "Open Button", "Soon", "Badge"})
      eng::GameObject::Create(child, &entry->transform());
    entry->transform().GetChild(0)->gameObject().AddComponent<eng::Image>();
    entry->transform().GetChild(1)->gameObject().AddComponent<eng::Text>();
    entry->transform().GetChild(2)->gameObject().AddComponent<eng::Button>();
    // Starts hidden, so a test that finds this marker active knows that the panel switched it on.
    entry->transform().GetChild(3)->gameObject().SetActive(false);
    entry->SetActive(false);
    games_->gameElement = entry;
    games_->elementParent = eng::GameObject::Create("List");
    games_->waitImage = eng::GameObject::Create("Wait");
    games_->noGamesImage = eng::GameObject::Create("No Games");
    games_->urlToFetch = eng::sdk::ServicesEndpoint::Endpoint("/v1/games");
  }
  void TearDown() override {
    // Stopping makes the listening call return, and only then can join() finish. The thread has to
    // be joined before the fixture is destroyed, since destroying a joinable std::thread ends the
    // program.
    server_.stop();
    thread_.join();
    eng::sdk::ServicesEndpoint::ResetForTests();
    EngineTest::TearDown();
  }

  // Opens the panel and lets the download finish (bounded).
  void Open() {
    games_->gameObject().SetActive(true);
    // At most 400 turns of 2 ms or a little more, so a hung download fails after about a second
    // instead of blocking the run. Each turn also plays a frame, which lets the panel take in the
    // answer.
    for (int i = 0; i < 400 && games_->isUpdating; ++i) {
      std::this_thread::sleep_for(2ms);
      Frames(1);
    }
    // A fatal check in a helper leaves just the helper; the calling test carries on after it.
    ASSERT_FALSE(games_->isUpdating);
  }
  void Close() { games_->gameObject().SetActive(false); }
  eng::GameObject& Entry(size_t i) { return *games_->elementList.at(i); }
  bool ChildActive(size_t entry, int child) {
    return Entry(entry).transform().GetChild(child)->gameObject().activeSelf();
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Counted on the server thread and read on the test thread, hence atomic.
  std::atomic<int> requests_{0};
  std::string answer_;
  int status_ = 200;
  MoreGames* games_ = nullptr;
};

TEST_F(MoreGamesTest, ADownloadedListIsShownAndKeptAnUnpublishedGameHasNoButton) {
  answer_ = List(Game("Bowling Lanes", true) + "," + Game("Darts Night", false));
  Open();
  ASSERT_EQ(games_->elementList.size(), 2u);
  EXPECT_EQ(Entry(0).transform().GetChild(1)->gameObject().GetComponent<eng::Text>()->text,
            "Bowling Lanes");
  EXPECT_TRUE(ChildActive(0, 2));
  EXPECT_FALSE(ChildActive(1, 2)) << "no button for a game that is not out";
  EXPECT_TRUE(ChildActive(1, 3)) << "the not-yet-available marker";
  EXPECT_FALSE(ChildActive(1, 4));
  EXPECT_FALSE(games_->waitImage->activeSelf());
  EXPECT_FALSE(games_->noGamesImage->activeSelf());
  // The file holds the answer character for character, not a rewritten form of it. A missing file
  // reads as empty text and fails the comparison.
  EXPECT_EQ(eng::DataFiles::ReadText(MoreGames::CachePath()).value_or(""), answer_);

  // Entering again shows each game once.
  Close();
  Open();
  EXPECT_EQ(games_->elementList.size(), 2u);
  Frames(1);  // the old entries are gone at the end of the frame
  EXPECT_EQ(games_->elementParent->transform().childCount(), 2);
}

TEST_F(MoreGamesTest, ABadAnswerLeavesTheKeptListAndAFailedOneShowsIt) {
  // The first opening has to succeed, because its stored list is what every later round falls back
  // to.
  const std::string good = List(Game("Bowling Lanes", true));
  answer_ = good;
  Open();
  Close();
  for (const std::string& bad :
       {std::string("<html>oops</html>"), std::string("{\"moreGameElementsData\": \"x\"}")}) {
    SCOPED_TRACE(bad);
    // Both bad texts arrive with status 200, so it is their content that gets them turned away.
    // The status itself is the failure in the last round.
    answer_ = bad;
    Open();
    EXPECT_EQ(eng::DataFiles::ReadText(MoreGames::CachePath()).value_or(""), good)
        << "the kept list is intact";
    ASSERT_EQ(games_->elementList.size(), 1u) << "the kept list is still shown";
    Close();
  }
  status_ = 500;
  Open();
  EXPECT_EQ(games_->elementList.size(), 1u);
  EXPECT_FALSE(games_->waitImage->activeSelf());
}

TEST_F(MoreGamesTest, BadIconsAndAddressesAreLeftOutOfTheEntry) {
  // One bad field each. The long icon uses valid base64 letters: 800,000 of them decode to 600,000
  // zero bytes, which is no picture. The third entry has a good icon and an address that is not on
  // the web.
  answer_ = List(Game("No Picture", true, "not base64!") + "," +
                 Game("Huge", true, std::string(800000, 'A')) + "," +
                 Game("Local File", true, kPng, "file:///etc/passwd"));
  Open();
  // A bad field costs the entry that field, not its place in the list.
  ASSERT_EQ(games_->elementList.size(), 3u);
  for (size_t i = 0; i < 2; ++i)
    EXPECT_EQ(Entry(i).transform().GetChild(0)->gameObject().GetComponent<eng::Image>()->sprite,
              nullptr);
  // A bad icon does not take the button away, while the bad address below does: that game is
  // published, yet it is shown like one that is not out.
  EXPECT_TRUE(ChildActive(1, 2));
  EXPECT_FALSE(ChildActive(2, 2)) << "only web addresses are opened";
  EXPECT_TRUE(ChildActive(2, 3));
}

TEST_F(MoreGamesTest, WithoutAConnectionTheKeptListShowsAtOnce) {
  // Written straight to the cache file, so the list on show cannot come from a download made
  // earlier in the test.
  eng::DataFiles::WriteTextAtomic(MoreGames::CachePath(), List(Game("Bowling Lanes", true)));
  eng::DeviceInfo::OverrideReachability(eng::NetworkReachability::NotReachable);
  Open();
  EXPECT_EQ(requests_.load(), 0);
  EXPECT_EQ(games_->elementList.size(), 1u);
  EXPECT_FALSE(games_->waitImage->activeSelf());
  Close();
  // With neither a connection nor a kept list, the panel has to say that there are no games
  // instead of waiting.
  std::filesystem::remove(MoreGames::CachePath());
  Open();
  EXPECT_TRUE(games_->noGamesImage->activeSelf());
  EXPECT_FALSE(games_->waitImage->activeSelf());
}

}  // namespace
}  // namespace golf
