// The store played headlessly by the game program: buying and equipping kits and
// trails, too few coins, kits unlocked by rewarded adverts across two starts, the
// free coin offer, Back on the menu, and the progress reset followed by a first-run
// start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;

// The quotes keep a path with spaces together as one argument on the game's command line.
std::string Scenario(const std::string& name) {
  return "'" +
         (fs::path(MG_SOURCE_DIR) / "tests" / "store" / "scenarios" / (name + ".txt")).string() +
         "'";
}
// Already quoted, like the result of Scenario, so it can be joined straight onto
// --services-config.
const std::string kFills =
    "'" + (fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "ads" / "fills.json").string() + "'";

// A data folder that lasts as long as this object. Passing the same one to two runs lets the
// second start from what the first saved.
struct DataDir {
  fs::path path;
  DataDir() {
    std::string pattern = (fs::temp_directory_path() / "minigolf-store-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so pattern holds the real folder name
    // afterwards. It returns null on failure, and path then stays empty.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~DataDir() {
    // With an error code remove_all reports a failed removal instead of throwing, which must not
    // happen in a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string arg() const { return " --data-dir '" + path.string() + "'"; }
};

GameRun Play(const std::string& scenario, const std::string& extra = {}) {
  return testing_support::RunGameProgram("--scenario " + Scenario(scenario) + extra);
}

// Searches the whole output for each text, wherever it stands; the order of the list says nothing
// about the order of events. A run also fails if "error" appears in quotes anywhere, even with
// exit code 0. The checks do not stop at the first miss, so one run reports all the texts that are
// wrong.
void ExpectPassed(const GameRun& run, const std::vector<std::string>& present,
                  const std::vector<std::string>& absent = {}) {
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("\"error\""), std::string::npos) << run.output;
  for (const auto& text : present)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  for (const auto& text : absent)
    EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

// The backslashes are part of the text to find: the kits are stored as JSON text, and the output
// prints that inside another JSON string with its quotes escaped. The match also needs isAvailable
// to follow kitCode directly.
const char* kMeadowOwned = R"(\"kitCode\":\"meadow\",\"isAvailable\":true)";
const char* kMeadowLocked = R"(\"kitCode\":\"meadow\",\"isAvailable\":false)";
const char* kSunsetLocked = R"(\"kitCode\":\"sunset\",\"isAvailable\":false)";

// The two purchase events stand in one search text, so the general one must come directly before
// the one that names the kit.
TEST(StoreScenarios, KitBoughtWithEnoughCoinsIsStoredThenEquipped) {
  ExpectPassed(Play("kit_purchase"),
               {R"("setting":"Player Coins","value":"{\"coins\":100}")", kMeadowOwned,
                R"("setting":"SelectedKit","value":2)", R"("store_Meadow_clicked")",
                R"("store_kit_purchased","store_Meadow_purchased")"});
}

TEST(StoreScenarios, TooFewCoinsOpensThePopUpAndChangesNothing) {
  ExpectPassed(Play("kit_too_few_coins"),
               {R"("setting":"Player Coins","value":"{\"coins\":100}")", kSunsetLocked},
               {"store_kit_purchased"});
}

// A null value means that the setting was never written, so the refused trail left no trace.
TEST(StoreScenarios, TrailBoughtAndEquippedAndADearerOneRefused) {
  ExpectPassed(Play("trail_purchase"),
               {R"("setting":"Player Coins","value":"{\"coins\":200}")",
                R"("setting":"trail_ember","value":1)", R"("setting":"SelectedTrail","value":1)",
                R"("setting":"trail_ocean","value":null)", R"("store_Ember_purchased")"},
               {"store_Ocean_purchased"});
}

TEST(StoreScenarios, KitUnlocksOnTheThirdAdvertAndTheCountSurvivesARestart) {
  // Shared by both runs. The first ends with two adverts counted and the kit still locked; the
  // second can reach three only if it found those two in storage. The balance of 500 at the end
  // shows that no coins were taken.
  DataDir data;
  const std::string args = data.arg() + " --services-config " + kFills;
  ExpectPassed(Play("kit_ads_first", args),
               {R"("setting":"kit_meadow_ads","value":2)", kMeadowLocked, "\"rewarded_received\""});
  ExpectPassed(Play("kit_ads_third", args),
               {R"("setting":"kit_meadow_ads","value":3)", kMeadowOwned,
                R"("setting":"Player Coins","value":"{\"coins\":500}")"});
}

// The trail's setting must appear both as null and as 1, so the run has to report it before it is
// unlocked as well as after.
TEST(StoreScenarios, TrailUnlocksOnItsSecondAdvertWithNoCoinsTaken) {
  ExpectPassed(Play("trail_ads", " --services-config " + kFills),
               {R"("setting":"trail_ember","value":null)",
                R"("setting":"trail_ember_ads","value":2)", R"("setting":"trail_ember","value":1)",
                R"("setting":"Player Coins","value":"{\"coins\":500}")"});
}

TEST(StoreScenarios, FreeOfferPaysTheFirstOffersCoinsWithFiveBursting) {
  ExpectPassed(Play("free_coins", " --services-config " + kFills),
               {R"("reached":"Coin Burst CoinsSpawner.liveCoins","value":5)",
                R"("setting":"Player Coins","value":"{\"coins\":600}")",
                R"("rewarded_showed","rewarded_received")"});
}

// Quitting from the menu must still end the program with exit code 0, which ExpectPassed checks
// along with the texts.
TEST(StoreScenarios, BackOnTheMenuAsksBeforeQuittingAndClosesTheStoreFirst) {
  // QUIT ends the run before its last line.
  ExpectPassed(Play("back_on_the_menu"), {R"("reached":"Canvas/Store Screen active")"},
               {"still running"});
}

TEST(StoreScenarios, ResetAsksFirstThenStartsOverAsAFirstRun) {
  DataDir data;
  // Progress files are planted by hand so that the reset has something to delete. The folder has
  // to be made first because ofstream does not create one, and each unnamed stream closes its file
  // before the game starts.
  fs::create_directories(data.path / "LevelsData");
  std::ofstream(data.path / "LevelsData" / "level0_2Data.json") << R"({"isLevelAvailable":true})";
  std::ofstream(data.path / "MoreGamesList.json") << R"({"moreGameElementsData":[]})";

  // The closing brace after the run count pins the whole number, so 4 cannot match the start of
  // 40. Seeing 4 and then null shows that there was a count to clear.
  ExpectPassed(
      Play("reset_progress", data.arg()),
      {R"("setting":"Run Count","value":4})", R"("setting":"Run Count","value":null})",
       R"("setting":"level","value":null)", R"("setting":"Player Coins","value":"{\"coins\":500}")",
       R"("setting":"Kits Available","value":null)", R"("setting":"kit_meadow_ads","value":null)",
       R"("setting":"SelectedKit","value":null)"});
  // The settings reported by the run say nothing about files, so the folder itself is looked at.
  EXPECT_FALSE(fs::exists(data.path / "LevelsData" / "level0_2Data.json"));
  EXPECT_FALSE(fs::exists(data.path / "MoreGamesList.json"));

  // The next start is a first run: the privacy panel, the tutorial, 500 coins.
  ExpectPassed(Play("after_reset", data.arg()),
               {R"("setting":"Player Coins","value":"{\"coins\":500}")"}, {kMeadowOwned});
}

}  // namespace
