/*
 * Runs the save stores against a clean data directory and compares the exact stored text, not only
 * the answers they give. Coins, modes and kits are JSON strings under keys of the settings store,
 * while each level has a small JSON file of its own. Reads are part of what is tested, because
 * asking about a record that is missing, blank or damaged also writes it. The update unlocker
 * works on top of both kinds of storage. The crash tests fork a child that dies without clean-up,
 * after which the parent looks at what reached the disk.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "level/progress_links.h"
#include "persistence/coins_save_system.h"
#include "persistence/kits_availability.h"
#include "persistence/level_save_system.h"
#include "persistence/mode_save_system.h"
#include "persistence/save_keys.h"
#include "persistence/update_level_unlocker.h"
#include "platform/core/application.h"
#include "platform/storage/data_files.h"
#include "save_fixture.h"

namespace {

using namespace golf;
using eng::StoredSettings;
using save_test::SaveTest;
namespace fs = std::filesystem;

// These serve both as input and as the exact expected bytes of a level file, so a change in the
// JSON layout, even in spacing, fails the comparisons.
constexpr const char* kClosed = R"({"isLevelAvailable":false})";
constexpr const char* kOpen = R"({"isLevelAvailable":true})";

fs::path LevelPath(int mode, int level) { return LevelSaveSystem::LevelFile(mode, level); }

// Runs body in a child process that ends without any clean-up, like a crash.
template <class F>
void InCrashingChild(F body) {
  // Empties the stdio buffers first; otherwise the child would start with a copy of any pending
  // output and could print it a second time.
  fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child has its own copy of memory, so what body changes there reaches the parent only
    // through the disk. A failed EXPECT in the child is not counted by the parent either; only the
    // exit status is.
    body();
    // _exit skips static destructors and atexit handlers, so nothing gets a last chance to save
    // pending settings.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal fails here. A body can report trouble by ending with a non-zero
  // status itself, as the file-write test does with 1 and 2. These assertions leave only this
  // helper, so the calling test still goes on.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

// ---- fresh installation ---------------------------------------------------------

TEST_F(SaveTest, FreshInstallationCreatesEachRecordOnFirstRead) {
  // The order and flags given here come back unchanged in the kit record checked below.
  Catalogue({{"classic", true}, {"rookie", true}, {"meadow", false}});
  Menu(3);
  // Shows that the setup stored nothing, so every key found later was created by the calls of this
  // test.
  EXPECT_TRUE(StoredSettings::Keys().empty());

  EXPECT_EQ(CoinsSaveSystem::LoadCoins(), 500);
  EXPECT_EQ(Stored("Player Coins"), R"({"coins":500})");

  // Level index 0 is open in every mode without touching the disk.
  for (int m = 0; m < 3; ++m) EXPECT_TRUE(LevelSaveSystem().CheckLevelAvailability(m, 0));
  EXPECT_FALSE(fs::exists(LevelSaveSystem::Folder()));

  // Asking about a level other than the first creates its file, closed, along with the folder.
  EXPECT_FALSE(LevelSaveSystem().CheckLevelAvailability(0, 1));
  // File names count modes from 0 but levels from 1: mode 0, level index 1 gives level0_2, and
  // mode 2, index 11 gives level2_12.
  EXPECT_EQ(LevelPath(0, 1),
            eng::Application::persistentDataPath() / "LevelsData" / "level0_2Data.json");
  EXPECT_EQ(ReadFile(LevelPath(0, 1)), kClosed);
  LevelSaveSystem().UnlockLevel(0, 1);
  EXPECT_EQ(ReadFile(LevelPath(0, 1)), kOpen);
  EXPECT_TRUE(LevelSaveSystem().CheckLevelAvailability(0, 1));
  EXPECT_EQ(LevelPath(2, 11).filename(), "level2_12Data.json");

  // Mode 0 is open without reading or writing; mode 1 creates the record.
  EXPECT_TRUE(ModeSaveSystem::CheckMode(0));
  EXPECT_FALSE(StoredSettings::HasKey("Modes Data"));
  EXPECT_FALSE(ModeSaveSystem::CheckMode(1));
  // The new record has one entry for each of the menu's three modes, with only mode 0 open.
  EXPECT_EQ(Stored("Modes Data"), R"({"isModeUnlocked":[true,false,false]})");

  // One question about one kit writes the entire catalogue into the record, not just the kit asked
  // about.
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("rookie"));
  EXPECT_EQ(
      Stored("Kits Available"),
      R"({"kitAvailable":[{"kitCode":"classic","isAvailable":true},{"kitCode":"rookie","isAvailable":true},{"kitCode":"meadow","isAvailable":false}]})");
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("meadow"));

  // Every record change was flushed: a killed process keeps them all.
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
}

// Zero and negative balances are real values and must not be mistaken for a missing record. Blank
// text is: it reads as the initial 500 and is overwritten with that record, without a warning.
TEST_F(SaveTest, CoinsAreStoredUnchangedAndResetDeletesTheKey) {
  for (int coins : {0, -40, 123456, std::numeric_limits<int>::max()}) {
    CoinsSaveSystem::SaveCoins(coins);
    EXPECT_EQ(CoinsSaveSystem::LoadCoins(), coins);
  }
  // Each save has already flushed, so a kill right after a payment cannot lose it. The deletion
  // below is held to the same rule.
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
  CoinsSaveSystem::ResetCoins();
  EXPECT_FALSE(StoredSettings::HasKey("Player Coins"));
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
  for (const char* blank : {"", "   ", "\n\t "}) {
    StoredSettings::SetString("Player Coins", blank);
    EXPECT_EQ(CoinsSaveSystem::LoadCoins(), 500);
    EXPECT_EQ(Stored("Player Coins"), R"({"coins":500})");
  }
  EXPECT_EQ(WarningsAbout("Player Coins"), 0) << "blank text is not damage";
}

// Without a coin controller in the scene, payments go straight into the stored
// balance; at the ends of the range they stop there instead of wrapping.
TEST_F(SaveTest, PaymentsIntoTheStoredBalanceStopAtTheEndsOfTheRange) {
  struct Case {
    int stored, paid, expected;
  };
  // 500 + 80 gives a plain 580. kMax - 10 + 80 would pass the top by 70 and stays at kMax, and
  // kMin - 1 stays at kMin. A plain int sum would overflow in the last four cases.
  const int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  for (const Case& c : {Case{500, 80, 580}, Case{kMax - 10, 80, kMax}, Case{kMax, kMax, kMax},
                        Case{-40, kMin, kMin}, Case{kMin, -1, kMin}}) {
    CoinsSaveSystem::SaveCoins(c.stored);
    golf::links::AddCoins(c.paid);
    EXPECT_EQ(CoinsSaveSystem::LoadCoins(), c.expected) << c.stored << " + " << c.paid;
  }
}

// ---- level chain ----------------------------------------------------------------

TEST_F(SaveTest, EmptyLevelFilesTakeTheAnswerOfTheNextLevel) {
  // Each case lays out files of mode 1, asks about one level and compares the files afterwards. In
  // the second case level 3 is blank and defers to 4, then 5, then 6, which is open; the answer
  // true is then written into 3, 4 and 5 as well.
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> files;  // level index -> text; others missing
    int asked;
    bool answer;
    std::vector<std::pair<int, std::string>> after;
  } cases[] = {
      {"empty, next missing: both closed, next created",
       {{3, ""}},
       3,
       false,
       {{3, kClosed}, {4, kClosed}}},
      {"a chain of blanks ending in an open level opens them all",
       {{3, ""}, {4, "  \n"}, {5, ""}, {6, kOpen}},
       3,
       true,
       {{3, kOpen}, {4, kOpen}, {5, kOpen}, {6, kOpen}}},
      {"a chain ending in a closed level",
       {{3, ""}, {4, ""}, {5, kClosed}},
       3,
       false,
       {{3, kClosed}, {4, kClosed}, {5, kClosed}}},
      {"the chain starts where asked: earlier blanks are left alone",
       {{2, ""}, {3, kOpen}},
       3,
       true,
       {{2, ""}, {3, kOpen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the files of the previous case, which could otherwise lengthen or cut short the
    // chain of this one.
    LevelSaveSystem().ResetLevelProgress();
    for (auto& [level, text] : c.files) WriteFile(LevelPath(1, level), text);
    EXPECT_EQ(LevelSaveSystem().CheckLevelAvailability(1, c.asked), c.answer);
    // The files are compared as text because the answer alone would not show whether the levels
    // passed on the way were rewritten too.
    for (auto& [level, text] : c.after)
      EXPECT_EQ(ReadFile(LevelPath(1, level)), text) << "level " << level;
    EXPECT_FALSE(fs::exists(LevelPath(0, c.asked))) << "other modes are untouched";
  }
  LevelSaveSystem().ResetLevelProgress();
  EXPECT_FALSE(fs::exists(LevelSaveSystem::Folder()));
}

TEST_F(SaveTest, UnlockOpensOnlyThatLevelOfThatMode) {
  LevelSaveSystem levels;
  levels.UnlockLevel(1, 4);
  EXPECT_TRUE(levels.CheckLevelAvailability(1, 4));
  // Level 3 has no file although level 4 is open, and it still counts as closed. Only an existing
  // file with blank or damaged text asks the next level; a missing one does not.
  EXPECT_FALSE(levels.CheckLevelAvailability(1, 3));
  EXPECT_FALSE(levels.CheckLevelAvailability(0, 4));
  EXPECT_FALSE(levels.CheckLevelAvailability(2, 4));
  // Unlocking an open level writes nothing.
  const auto before = fs::last_write_time(LevelPath(1, 4));
  levels.UnlockLevel(1, 4);
  // An unchanged modification time shows that the second unlock left the file alone; its text
  // would be the same either way.
  EXPECT_EQ(fs::last_write_time(LevelPath(1, 4)), before);
}

// ---- modes ----------------------------------------------------------------------

TEST_F(SaveTest, ModeRecordGrowsToTheModeCountKeepingStoredEntries) {
  // The mode count comes from the menu, so the stored record of two entries is one short and gains
  // a closed third on the next read.
  Menu(3);
  StoredSettings::SetString("Modes Data", R"({"isModeUnlocked":[true,true]})");
  EXPECT_TRUE(ModeSaveSystem::CheckMode(1));
  EXPECT_EQ(Stored("Modes Data"), R"({"isModeUnlocked":[true,true,false]})");
  EXPECT_FALSE(ModeSaveSystem::CheckMode(2));

  // Indexes outside the entries answer false and change nothing.
  EXPECT_FALSE(ModeSaveSystem::CheckMode(3));
  // The record has entries 0 to 2 here, so 3 and -1 lie just past either end. A read there must
  // not lengthen the list, unlike the unlock further down.
  EXPECT_FALSE(ModeSaveSystem::CheckMode(-1));
  EXPECT_EQ(Stored("Modes Data"), R"({"isModeUnlocked":[true,true,false]})");

  ModeSaveSystem::UnlockMode(2);
  EXPECT_EQ(Stored("Modes Data"), R"({"isModeUnlocked":[true,true,true]})");
  // An unlock beyond the entries is recorded rather than lost.
  ModeSaveSystem::UnlockMode(4);
  // With three entries stored, unlocking index 4 fills index 3 with false and sets index 4 to
  // true, making five entries.
  EXPECT_EQ(Stored("Modes Data"), R"({"isModeUnlocked":[true,true,true,false,true]})");
  EXPECT_TRUE(ModeSaveSystem::CheckMode(4));

  // A later, larger mode count grows it again; a smaller one never shrinks it.
  Menu(6);
  // Six modes against five entries: only index 5 is added, closed, and the unlocked index 4 keeps
  // its value.
  EXPECT_FALSE(ModeSaveSystem::CheckMode(5));
  EXPECT_EQ(Stored("Modes Data"), R"({"isModeUnlocked":[true,true,true,false,true,false]})");
  Menu(2);
  // Mode 4 still answers true with a mode count of 2, since the stored entries decide and not the
  // count.
  EXPECT_TRUE(ModeSaveSystem::CheckMode(4));
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
}

// ---- kits -----------------------------------------------------------------------

TEST_F(SaveTest, KitRecordIsRebuiltWhenTheCatalogueGrowsAndDropsRemovedKitsOnlyThen) {
  // No record exists yet, so the purchase has to build one from the catalogue before it can mark
  // "sunset".
  Catalogue({{"classic", true}, {"meadow", false}, {"sunset", false}});
  KitsAvailability::PurchaseKit("sunset");
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("sunset"));

  // The catalogue loses "meadow" and gains "lava" (free) and "neon" (locked).
  Catalogue({{"classic", true}, {"lava", true}, {"sunset", false}, {"neon", false}});
  // Known codes answer from the record; the removed kit is still in it.
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("sunset"));
  // A false answer for a known code is final. Only a code the record lacks makes it compare itself
  // with the catalogue, so "meadow" stays in place for now.
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("meadow"));
  EXPECT_NE(Stored("Kits Available").find("meadow"), std::string::npos);

  // A new kit rebuilds in catalogue order: stored availability kept, new kits from
  // the catalogue, the removed kit dropped.
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("lava"));
  // "sunset" is true although the catalogue marks it locked: the purchase in the old record wins
  // over the catalogue's starting value. Losing that in a rebuild would take a bought kit from the
  // player.
  EXPECT_EQ(
      Stored("Kits Available"),
      R"({"kitAvailable":[{"kitCode":"classic","isAvailable":true},{"kitCode":"lava","isAvailable":true},{"kitCode":"sunset","isAvailable":true},{"kitCode":"neon","isAvailable":false}]})");
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("neon"));

  // A code in neither the catalogue nor the record is not available.
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("meadow"));
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("CLASSIC")) << "codes are case-sensitive";
  KitsAvailability::PurchaseKit("ghost");
  // Buying a code that the catalogue does not know adds no entry, so the record holds no kits that
  // cannot be shown.
  EXPECT_EQ(Stored("Kits Available").find("ghost"), std::string::npos);
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
}

// A blank code stops before any record is made, and a kit already owned stops before any write.
TEST_F(SaveTest, PurchasesAreIdempotentAndBlankCodesTouchNothing) {
  Catalogue({{"classic", true}, {"meadow", false}});
  for (const char* blank : {"", " ", "\t\n"}) {
    EXPECT_FALSE(KitsAvailability::CheckAvailableKit(blank));
    KitsAvailability::PurchaseKit(blank);
  }
  // Even the initial record is missing, although a catalogue is there to build it from.
  EXPECT_FALSE(StoredSettings::HasKey("Kits Available"));

  KitsAvailability::PurchaseKit("meadow");
  const std::string bought = Stored("Kits Available");
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("meadow"));

  // A second purchase, or one of a starting kit, writes nothing: a pending change
  // elsewhere is still unflushed afterwards.
  StoredSettings::SetInt("level", 9);
  KitsAvailability::PurchaseKit("meadow");
  KitsAvailability::PurchaseKit("classic");
  EXPECT_TRUE(StoredSettings::HasUnsavedChanges());
  EXPECT_EQ(Stored("Kits Available"), bought);

  KitsAvailability::ResetPurchases();
  EXPECT_FALSE(StoredSettings::HasKey("Kits Available"));
  // After the reset this read starts a new record from the catalogue, where "meadow" is locked
  // again.
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("meadow"));
}

// An unknown code would normally lead to a rebuild. With no catalogue to rebuild from, the answer
// is false and the stored purchases must stay as they are, since a rebuild from nothing would
// erase them.
TEST_F(SaveTest, WithoutACatalogueTheKitRecordIsReadButNeverRebuilt) {
  StoredSettings::SetString("Kits Available",
                            R"({"kitAvailable":[{"kitCode":"royal","isAvailable":true}]})");
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("royal"));
  EXPECT_FALSE(KitsAvailability::CheckAvailableKit("classic"));
  EXPECT_EQ(Stored("Kits Available"),
            R"({"kitAvailable":[{"kitCode":"royal","isAvailable":true}]})");
}

// ---- the update unlocker --------------------------------------------------------

TEST_F(SaveTest, UpdateFromTwentyToThirtyLevelsOpensTheFirstNewLevelWhereTheOldLastWasOpen) {
  // With 20 levels before the update, index 19 was the last one and index 20 is the first new one.
  // Mode 0 has 19 open and gains 20; mode 1 has only 18 and mode 2 has nothing, so neither gains a
  // level.
  LevelSaveSystem levels;
  StoredSettings::SetInt("Post Update Level", 20);
  levels.UnlockLevel(0, 19);
  levels.UnlockLevel(1, 18);  // mode 1 is one level short

  UpdateLevelUnlocker::UnlockAfterUpdate(30, 3);
  EXPECT_TRUE(levels.CheckLevelAvailability(0, 20));
  // Only the first new level opens; the others must still be reached by playing.
  EXPECT_FALSE(levels.CheckLevelAvailability(0, 21));
  EXPECT_FALSE(levels.CheckLevelAvailability(1, 20));
  EXPECT_FALSE(levels.CheckLevelAvailability(2, 20));
  EXPECT_EQ(StoredSettings::GetInt("Post Update Level"), 30);

  // A second start with 30 levels changes nothing.
  auto snapshot = [] {
    // Maps file name to full text, so a file that is added, removed or changed makes two snapshots
    // differ.
    std::map<std::string, std::string> files;
    for (auto& e : fs::directory_iterator(LevelSaveSystem::Folder()))
      files[e.path().filename().string()] = ReadFile(e.path());
    return files;
  };
  const auto before = snapshot();
  // Clears pending changes beforehand, so that the check after the second start can only be failed
  // by a write of the unlocker itself.
  StoredSettings::Save();
  UpdateLevelUnlocker::UnlockAfterUpdate(30, 3);
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
}

// With no earlier count, a zero count, a smaller new count or an equal one there are no new levels
// to open. The unlocker then only stores the present count.
TEST_F(SaveTest, UpdateUnlockerRecordsTheLevelCountOnFirstStartAndOnShrinking) {
  struct Case {
    int stored;  // -1: absent
    int total;
    int after;
  } cases[] = {{-1, 20, 20}, {0, 20, 20}, {30, 20, 20}, {20, 20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Without this, the count left by the previous case would stand in for the absent one.
    StoredSettings::DeleteAll();
    if (c.stored >= 0) StoredSettings::SetInt("Post Update Level", c.stored);
    UpdateLevelUnlocker::UnlockAfterUpdate(c.total, 3);
    EXPECT_EQ(StoredSettings::GetInt("Post Update Level"), c.after);
    // A level check would create files, so a missing folder shows that none was made.
    EXPECT_FALSE(fs::exists(LevelSaveSystem::Folder())) << "no level is looked at";
  }
}

// Here the component supplies the counts itself from the menu: 2 modes and 25 levels. The menu,
// the old count and the open level must therefore be in place before the frame that starts it.
TEST_F(SaveTest, UpdateUnlockerRunsWhenTheMenuSceneStarts) {
  Menu(2, 25);
  StoredSettings::SetInt("Post Update Level", 20);
  LevelSaveSystem().UnlockLevel(1, 19);
  eng::GameObject::Create("Update Level Unlocker")->AddComponent<UpdateLevelUnlocker>();
  Frames(1);
  EXPECT_TRUE(LevelSaveSystem().CheckLevelAvailability(1, 20));
  EXPECT_FALSE(LevelSaveSystem().CheckLevelAvailability(0, 20));
  EXPECT_EQ(StoredSettings::GetInt("Post Update Level"), 25);
}

// ---- damaged text and files -----------------------------------------------------

TEST_F(SaveTest, DamagedRecordsAreReportedKeptAndReplacedByTheInitialRecord) {
  // The initial mode and kit records are built from these, so the expected texts below depend on
  // three modes and two kits.
  Catalogue({{"classic", true}, {"meadow", false}});
  Menu(3);
  // Damage means more than broken JSON: a wrong type inside valid JSON counts as well, such as
  // coins given as text, a bare array, the number 1 among booleans or a numeric kit code. One bad
  // entry discards the whole record. The read function makes the call that finds the damage and
  // checks its answer.
  struct Case {
    const char* key;
    const char* damaged;
    std::function<void()> read;
    const char* rewritten;
  } cases[] = {
      {"Player Coins", R"({"coins":)", [] { EXPECT_EQ(CoinsSaveSystem::LoadCoins(), 500); },
       R"({"coins":500})"},
      {"Player Coins", R"({"coins":"lots"})", [] { EXPECT_EQ(CoinsSaveSystem::LoadCoins(), 500); },
       R"({"coins":500})"},
      {"Modes Data", R"([true,true])", [] { EXPECT_FALSE(ModeSaveSystem::CheckMode(1)); },
       R"({"isModeUnlocked":[true,false,false]})"},
      {"Modes Data", R"({"isModeUnlocked":[true,1]})",
       [] { EXPECT_FALSE(ModeSaveSystem::CheckMode(2)); },
       R"({"isModeUnlocked":[true,false,false]})"},
      {"Kits Available", R"({"kitAvailable":[{"kitCode":7,"isAvailable":true}]})",
       [] { EXPECT_TRUE(KitsAvailability::CheckAvailableKit("classic")); },
       R"({"kitAvailable":[{"kitCode":"classic","isAvailable":true},{"kitCode":"meadow","isAvailable":false}]})"},
      {"Kits Available", "\x01\x02 not json",
       [] { EXPECT_FALSE(KitsAvailability::CheckAvailableKit("meadow")); },
       R"({"kitAvailable":[{"kitCode":"classic","isAvailable":true},{"kitCode":"meadow","isAvailable":false}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + ": " + c.damaged);
    // Two cases share each key, so an older warning would spoil the count of exactly one.
    eng::Log::ClearRecent();
    StoredSettings::SetString(c.key, c.damaged);
    c.read();
    EXPECT_EQ(Stored(c.key), c.rewritten);
    EXPECT_EQ(WarningsAbout(std::string("\"") + c.key + "\" is damaged"), 1);
    // The old text is kept in a separate file before the record is replaced, so it can still be
    // looked at or restored by hand.
    EXPECT_NE(ReadFile(eng::DataFiles::InData("damaged_records.txt")).find(c.damaged),
              std::string::npos);
  }
}

// A damaged file joins the chain like a blank one: with level 6 open, level 5 opens too; with
// level 6 missing or closed, it closes.
TEST_F(SaveTest, DamagedLevelFileIsKeptAndTreatedAsEmpty) {
  struct Case {
    const char* text;
    const char* nextLevel;  // nullptr: missing
    bool answer;
  } cases[] = {
      {R"({"isLevelAvailable":)", kOpen, true},
      {R"({"isLevelAvailable":"yes"})", nullptr, false},
      {R"(true)", kClosed, false},
      {"\xff\xfe\x00\x01", kOpen, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LevelSaveSystem().ResetLevelProgress();
    eng::Log::ClearRecent();
    WriteFile(LevelPath(0, 5), c.text);
    if (c.nextLevel) WriteFile(LevelPath(0, 6), c.nextLevel);
    EXPECT_EQ(LevelSaveSystem().CheckLevelAvailability(0, 5), c.answer);
    EXPECT_EQ(ReadFile(LevelPath(0, 5)), c.answer ? kOpen : kClosed);
    // Level index 5 has the name level0_6, as file names count levels from 1.
    EXPECT_EQ(WarningsAbout("level0_6Data.json is damaged"), 1);
    fs::path copy = LevelPath(0, 5);
    // += extends the file name itself to level0_6Data.json.damaged, where /= would make a path
    // below it.
    copy += ".damaged";
    EXPECT_EQ(ReadFile(copy), c.text);
  }
}

TEST_F(SaveTest, DateTimesAreStoredAsLocalTextAndReadBackUnchanged) {
  // With a fixed clock two calls of Now give the same value, so the comparisons with "now" are
  // exact.
  eng::Clock::SetFixed(eng::DateTime::FromParts(2026, 3, 9, 7, 5, 3));
  EXPECT_EQ(SaveKeys::LuckyShotTime.Get(), eng::Clock::Now()) << "absent reads as now";
  // Reading an absent time must not store it, or the moment of the first look would become the
  // saved time.
  EXPECT_FALSE(SaveKeys::LuckyShotTime.Exists());

  const auto at = eng::DateTime::FromParts(2026, 12, 31, 23, 59, 58);
  SaveKeys::FreeReward(2).Set(at);
  EXPECT_EQ(Stored("Free Reward 2"), "2026-12-31 23:59:58");
  StoredSettings::Save();
  // Drops the values held in memory, so the next read has to parse the text from disk.
  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(SaveKeys::FreeReward(2).Get(), at);

  StoredSettings::SetString("Next Hourly Reward", "31/12/2026 11:59 PM");
  // Text in another format is not guessed at: it reads as now, with one warning.
  EXPECT_EQ(SaveKeys::NextHourlyReward.Get(), eng::Clock::Now());
  EXPECT_EQ(WarningsAbout("\"Next Hourly Reward\""), 1);
  eng::Clock::Set(nullptr);
}

TEST_F(SaveTest, KeyTableNamesEveryComposedKeyExactly) {
  EXPECT_EQ(SaveKeys::KitAds("royal").key, "kit_royal_ads");
  EXPECT_EQ(SaveKeys::TrailAds("comet").key, "trail_comet_ads");
  EXPECT_EQ(SaveKeys::TrailOwned("comet").key, "trail_comet");
  EXPECT_EQ(SaveKeys::FreeReward(0).key, "Free Reward 0");
  // None of these keys is stored, so each returns its own default, while NextMiniGameLevel returns
  // the one passed by the caller.
  EXPECT_EQ(SaveKeys::Level.Get(), 1);
  EXPECT_EQ(SaveKeys::FreeHands.Get(), 2);
  EXPECT_EQ(SaveKeys::SoundVolumeOn.Get(), 1);
  EXPECT_EQ(SaveKeys::NextMiniGameLevel.Get(7), 7);
  SaveKeys::MyRewardKey.Set(40);
  // The unsaved flag covers the entire store, so this check has to come before the Level write
  // below, which leaves it set.
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges()) << "MY_REWARD_KEY is flushed at once";
  SaveKeys::Level.Set(2);
  EXPECT_TRUE(StoredSettings::HasUnsavedChanges()) << "other keys wait for the store's own saving";
}

// ---- crashes --------------------------------------------------------------------

TEST_F(SaveTest, ACrashDuringALevelFileWriteLeavesTheOldOrTheNewFile) {
  // The first question creates the closed file that the interrupted writes then try to replace.
  LevelSaveSystem().CheckLevelAvailability(0, 3);
  ASSERT_EQ(ReadFile(LevelPath(0, 3)), kClosed);

  // Killed after the new text is written but before it replaces the file.
  InCrashingChild([] {
    // The hook is installed in the child only and ends it with 0 at the chosen moment. Status 1
    // below means the write finished without the hook stopping it, which fails the helper's check.
    eng::DataFiles::SetBeforeRenameHook([](const fs::path&) { _exit(0); });
    LevelSaveSystem().UnlockLevel(0, 3);
    _exit(1);
  });
  EXPECT_EQ(ReadFile(LevelPath(0, 3)), kClosed);
  // The new text is left behind in the temporary file, and the next read must ignore it and still
  // answer from the old one.
  EXPECT_TRUE(fs::exists(eng::DataFiles::TempPathFor(LevelPath(0, 3))));
  EXPECT_FALSE(LevelSaveSystem().CheckLevelAvailability(0, 3));

  // Killed just after the replace: the new file is whole.
  InCrashingChild([] {
    // The hook does the replacement itself and exits at once, which puts the kill right after the
    // rename. Status 2 reports a failed rename, status 1 a hook that never ended the child.
    eng::DataFiles::SetBeforeRenameHook([](const fs::path& temp) {
      if (::rename(temp.c_str(), LevelPath(0, 3).c_str()) == 0) _exit(0);
      _exit(2);
    });
    LevelSaveSystem().UnlockLevel(0, 3);
    _exit(1);
  });
  EXPECT_EQ(ReadFile(LevelPath(0, 3)), kOpen);
  EXPECT_TRUE(LevelSaveSystem().CheckLevelAvailability(0, 3));
  // Neither kill may leave a half-written file, which would show up as a damage warning on the
  // reads above.
  EXPECT_EQ(WarningsAbout("damaged"), 0);
}

TEST_F(SaveTest, RecordsSurviveAKillThatLosesUnflushedKeys) {
  Catalogue({{"classic", true}, {"meadow", false}});
  Menu(3);
  // The catalogue and menu set up before the fork are copied into the child, so its purchase and
  // unlock can build full records.
  InCrashingChild([] {
    CoinsSaveSystem::SaveCoins(750);
    KitsAvailability::PurchaseKit("meadow");
    ModeSaveSystem::UnlockMode(1);
    LevelSaveSystem().UnlockLevel(0, 2);
    SaveKeys::Level.Set(4);  // relies on the store's own saving
  });
  // The parent still holds its own state from before the fork and has to read the file again to
  // see what the child saved.
  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(CoinsSaveSystem::LoadCoins(), 750);
  EXPECT_TRUE(KitsAvailability::CheckAvailableKit("meadow"));
  EXPECT_TRUE(ModeSaveSystem::CheckMode(1));
  EXPECT_TRUE(LevelSaveSystem().CheckLevelAvailability(0, 2));
  // The 4 was never flushed and died with the child, so the default 1 comes back.
  EXPECT_EQ(SaveKeys::Level.Get(), 1);
}

}  // namespace
