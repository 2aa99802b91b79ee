/*
 * Exercises the persistent key-value store from typed reads and writes to its file on disk. Tests
 * change values, flush them by an explicit save, timer, quit or shutdown, then call
 * DiscardInMemoryState so that the next read has to come from the file. Others damage the file,
 * kill a child process at a chosen moment or plant a link, and check what is recovered. The store
 * is static state shared by a whole test, so the order of save, discard and log clearing matters
 * throughout.
 */
#include "platform/storage/stored_settings.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/storage/data_files.h"
#include "support/engine_test.h"

namespace {

namespace fs = std::filesystem;
using eng::StoredSettings;

// Returns the raw bytes, with no newline translation; a file that cannot be opened gives an empty
// string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Goes around the store to plant file contents. The temporary stream closes at the end of the
// statement, so the text is written out before the caller goes on.
void WriteFile(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Counts just what the recent log still holds, so callers clear it first when they want the
// warnings of a single load.
int CountWarnings(std::string_view subsystem) {
  int n = 0;
  for (auto& m : eng::Log::Recent())
    if (m.level == eng::LogLevel::Warning && m.subsystem == subsystem) ++n;
  return n;
}

// Runs body in a child process that ends without any clean-up, like a crash.
template <class F>
void InCrashingChild(F body) {
  // Empties the stdio buffers before the fork, so the child does not inherit pending output that
  // could be printed twice.
  fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal fails here, and a wrong exit code fails on the next line. These
  // assertions return from this helper, not from the calling test.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
}

class StoredSettingsTest : public testing_support::EngineTest {};

TEST_F(StoredSettingsTest, ValuesKeepTheirTypeAndDefaults) {
  EXPECT_EQ(StoredSettings::GetInt("level", 1), 1);
  EXPECT_EQ(StoredSettings::GetFloat("Sound Volume"), 0.f);
  EXPECT_EQ(StoredSettings::GetString("Lucky Shot Time", "x"), "x");
  EXPECT_FALSE(StoredSettings::HasKey("level"));

  StoredSettings::SetInt("level", 7);
  StoredSettings::SetFloat("Sound Volume", 0.35f);
  StoredSettings::SetString("Player Coins", "{\"coins\":500}");

  // Each key is read as all three types. Values are not converted: "level" holds the int 7, yet
  // reading it as a float gives the default -1.
  struct Case {
    const char* key;
    int asInt;
    float asFloat;
    const char* asString;
    eng::StoredType type;
  } cases[] = {
      {"level", 7, -1.f, "d", eng::StoredType::Int},
      {"Sound Volume", -1, 0.35f, "d", eng::StoredType::Float},
      {"Player Coins", -1, -1.f, "{\"coins\":500}", eng::StoredType::String},
      {"absent", -1, -1.f, "d", eng::StoredType::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(StoredSettings::GetInt(c.key, -1), c.asInt);
    EXPECT_EQ(StoredSettings::GetFloat(c.key, -1.f), c.asFloat);
    EXPECT_EQ(StoredSettings::GetString(c.key, "d"), c.asString);
    EXPECT_EQ(StoredSettings::TypeOf(c.key), c.type);
  }

  // A set of another type replaces value and type.
  StoredSettings::SetString("level", "three");
  // The key now holds a string, so the int read falls back to the default 1.
  EXPECT_EQ(StoredSettings::GetInt("level", 1), 1);
  EXPECT_EQ(StoredSettings::GetString("level"), "three");

  // Keys are case-sensitive and used exactly, spaces included.
  EXPECT_FALSE(StoredSettings::HasKey("Level"));
  EXPECT_FALSE(StoredSettings::HasKey("Sound Volume "));

  StoredSettings::DeleteKey("level");
  EXPECT_FALSE(StoredSettings::HasKey("level"));
  EXPECT_TRUE(StoredSettings::HasKey("Sound Volume"));
  StoredSettings::DeleteAll();
  EXPECT_TRUE(StoredSettings::Keys().empty());
}

TEST_F(StoredSettingsTest, SaveWritesEverythingAndItReadsBackExactly) {
  // The line break is the important part: the file keeps one entry per line, so it has to be
  // escaped. The hex bytes are UTF-8 for accented letters.
  const std::string awkward = "line\nbreak \"quoted\" \\ tab\t \xc3\xa9t\xc3\xa9 {\"a\":[1,2]}";
  StoredSettings::SetInt("min", std::numeric_limits<int>::min());
  StoredSettings::SetInt("max", std::numeric_limits<int>::max());
  // One third has no exact decimal form, so this comes back equal only if enough digits are
  // written.
  StoredSettings::SetFloat("third", 1.f / 3.f);
  StoredSettings::SetFloat("tiny", 1e-38f);
  // JSON has no number for infinity, so the store needs its own way to write it.
  StoredSettings::SetFloat("inf", INFINITY);
  StoredSettings::SetString("awkward", awkward);
  StoredSettings::SetString("empty", "");
  ASSERT_TRUE(StoredSettings::Save());
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());

  // Without this the reads below would be answered from memory and prove nothing about the file.
  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(StoredSettings::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(StoredSettings::GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(StoredSettings::GetFloat("third"), 1.f / 3.f);
  EXPECT_EQ(StoredSettings::GetFloat("tiny"), 1e-38f);
  EXPECT_TRUE(std::isinf(StoredSettings::GetFloat("inf")));
  EXPECT_EQ(StoredSettings::GetString("awkward"), awkward);
  EXPECT_TRUE(StoredSettings::HasKey("empty"));
  EXPECT_EQ(CountWarnings("storage"), 0);
  EXPECT_FALSE(fs::exists(eng::DataFiles::TempPathFor(StoredSettings::FilePath())));
}

TEST_F(StoredSettingsTest, PendingChangesReachTheDiskOnTimerQuitAndShutdown) {
  StoredSettings::SetInt("level", 2);
  EXPECT_FALSE(fs::exists(StoredSettings::FilePath()));
  Frames(60, 1.f / 60.f);  // one second: not yet
  EXPECT_TRUE(StoredSettings::HasUnsavedChanges());
  // Runs a full interval on top of the second already passed, plus two frames to absorb rounding
  // in the summed frame times.
  Frames(int(StoredSettings::kFlushInterval * 60) + 2, 1.f / 60.f);
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());
  ASSERT_TRUE(fs::exists(StoredSettings::FilePath()));

  StoredSettings::SetInt("level", 3);
  // No frame runs between this call and the check, so the flush must happen inside Quit.
  eng::Application::Quit();
  EXPECT_FALSE(StoredSettings::HasUnsavedChanges());

  StoredSettings::SetInt("level", 4);
  engine.reset();  // the engine shutting down flushes too
  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(StoredSettings::GetInt("level"), 4);
  // The reset above left the fixture without an engine, so a new one is put in its place.
  engine = std::make_unique<eng::Engine>();
}

TEST_F(StoredSettingsTest, AKilledProcessLosesOnlyWhatWasNotFlushed) {
  StoredSettings::SetInt("Run Count", 1);
  ASSERT_TRUE(StoredSettings::Save());
  // After the fork the child works on its own copy of the store; its changes can reach this
  // process through the file alone.
  InCrashingChild([] {
    StoredSettings::SetString("Player Coins", "{\"coins\":900}");
    StoredSettings::Save();
    StoredSettings::SetInt("level", 5);  // never flushed
  });
  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(StoredSettings::GetString("Player Coins"), "{\"coins\":900}");
  // The child's save wrote the entries it had inherited along with its own, so the earlier value
  // is still there.
  EXPECT_EQ(StoredSettings::GetInt("Run Count"), 1);
  EXPECT_FALSE(StoredSettings::HasKey("level"));
}

TEST_F(StoredSettingsTest, CrashBetweenWriteAndRenameKeepsTheOldStore) {
  StoredSettings::SetInt("level", 3);
  StoredSettings::SetString("Player Coins", "{\"coins\":500}");
  ASSERT_TRUE(StoredSettings::Save());
  const std::string before = ReadFile(StoredSettings::FilePath());

  InCrashingChild([] {
    StoredSettings::SetInt("level", 99);
    StoredSettings::SetString("Player Coins", "{\"coins\":1}");
    // Set in the child alone, so saves in this process rename as usual. Exit code 0 tells
    // InCrashingChild that the hook was reached, whereas the 1 below would fail the test.
    eng::DataFiles::SetBeforeRenameHook([](const fs::path&) { _exit(0); });
    StoredSettings::Save();
    _exit(1);  // not reached: the hook ended the process
  });

  const fs::path temp = eng::DataFiles::TempPathFor(StoredSettings::FilePath());
  ASSERT_TRUE(fs::exists(temp)) << "the crash should leave the complete temporary file";
  EXPECT_EQ(ReadFile(StoredSettings::FilePath()), before);

  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(StoredSettings::GetInt("level"), 3);
  EXPECT_EQ(StoredSettings::GetString("Player Coins"), "{\"coins\":500}");
  // A left-over temporary file is not damage, so loading beside it must not warn.
  EXPECT_EQ(CountWarnings("storage"), 0);

  // The next flush replaces the stale temporary file and the store.
  StoredSettings::SetInt("level", 4);
  ASSERT_TRUE(StoredSettings::Save());
  EXPECT_FALSE(fs::exists(temp));
  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(StoredSettings::GetInt("level"), 4);
}

TEST_F(StoredSettingsTest, TruncatedFileRecoversEveryCompleteEntry) {
  for (int i = 0; i < 10; ++i) StoredSettings::SetInt("key " + std::to_string(i), i * 10);
  StoredSettings::SetString("z last", "a long string value that the cut goes through");
  ASSERT_TRUE(StoredSettings::Save());
  const std::string full = ReadFile(StoredSettings::FilePath());
  // Relies on "z last" being the final entry: its value is 45 characters long, so dropping 20
  // bytes cuts inside it and leaves the ten lines before it whole.
  const std::string cut = full.substr(0, full.size() - 20);
  WriteFile(StoredSettings::FilePath(), cut);

  StoredSettings::DiscardInMemoryState();
  // The file is read on the first Get, after this line, so the count below holds just that load's
  // warning.
  eng::Log::ClearRecent();
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(StoredSettings::GetInt("key " + std::to_string(i), -1), i * 10);
  EXPECT_FALSE(StoredSettings::HasKey("z last"));
  EXPECT_EQ(CountWarnings("storage"), 1);

  fs::path copy = StoredSettings::FilePath();
  copy += ".damaged";
  ASSERT_TRUE(fs::exists(copy));
  // The copy holds the damaged bytes unchanged, so what could not be recovered is still at hand
  // after the rewrite.
  EXPECT_EQ(ReadFile(copy), cut);

  // The recovered store is written clean at the next flush and reads without a warning.
  EXPECT_TRUE(StoredSettings::HasUnsavedChanges());
  ASSERT_TRUE(StoredSettings::SaveIfDirty());
  StoredSettings::DiscardInMemoryState();
  eng::Log::ClearRecent();
  EXPECT_EQ(StoredSettings::GetInt("key 9"), 90);
  EXPECT_EQ(CountWarnings("storage"), 0);
}

TEST_F(StoredSettingsTest, DamagedFilesNeverStopTheGame) {
  struct Case {
    const char* name;
    std::string text;
    int recoveredLevel;  // -1: lost
  };
  // The text begins with a zero byte, so the length must be passed explicitly; built from the bare
  // pointer the string would be empty. The -1 drops the terminator.
  static constexpr char kGarbage[] = "\x00\xff\xfe garbage \x01\x02";
  // Lines are judged one by one: a broken line loses its own entry while "level" on the next one
  // is still read. An int that does not fit is dropped, not clamped, and an unknown version does
  // not stop entries from being read.
  const Case cases[] = {
      {"binary garbage", std::string(kGarbage, sizeof kGarbage - 1), -1},
      {"one broken line in the middle",
       "{\"store\":\"stored "
       "settings\",\"version\":1}\n{\"k\":\"a\",\"i\":\n{\"k\":\"level\",\"i\":6}\n",
       6},
      {"no header", "{\"k\":\"level\",\"i\":6}\n", 6},
      {"int out of range",
       "{\"store\":\"stored settings\",\"version\":1}\n{\"k\":\"level\",\"i\":99999999999}\n", -1},
      {"entry without a value",
       "{\"store\":\"stored settings\",\"version\":1}\n{\"k\":\"level\"}\n", -1},
      {"a whole-file JSON object", "{\"level\":6}", -1},
      {"a format version this game does not know",
       "{\"store\":\"stored settings\",\"version\":7}\n{\"k\":\"level\",\"i\":6}\n", 6},
      {"a version that is not a number",
       "{\"store\":\"stored settings\",\"version\":\"x\"}\n{\"k\":\"level\",\"i\":6}\n", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(StoredSettings::FilePath(), c.text);
    StoredSettings::DiscardInMemoryState();
    eng::Log::ClearRecent();
    EXPECT_EQ(StoredSettings::GetInt("level", -1), c.recoveredLevel);
    // One warning per load, however the file is damaged.
    EXPECT_EQ(CountWarnings("storage"), 1);
    // The store must stay usable after a bad load, for new values as well as for saving.
    StoredSettings::SetInt("after", 1);
    EXPECT_TRUE(StoredSettings::Save());
  }
}

TEST_F(StoredSettingsTest, AnUnknownVersionIsKeptAsideBeforeItIsRewritten) {
  const std::string written =
      "{\"store\":\"stored settings\",\"version\":2}\n{\"k\":\"level\",\"i\":6}\n";
  WriteFile(StoredSettings::FilePath(), written);
  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(StoredSettings::GetInt("level"), 6);
  // Loading an unknown version marks the store as changed with no Set call, so the next flush
  // rewrites it as version 1.
  EXPECT_TRUE(StoredSettings::HasUnsavedChanges());
  ASSERT_TRUE(StoredSettings::SaveIfDirty());
  fs::path copy = StoredSettings::FilePath();
  copy += ".damaged";
  EXPECT_EQ(ReadFile(copy), written);
  EXPECT_NE(ReadFile(StoredSettings::FilePath()).find("\"version\":1"), std::string::npos);
}

// A symbolic link where the temporary file goes is replaced, never written through.
TEST_F(StoredSettingsTest, SavingNeverWritesThroughALinkInPlaceOfTheTemporaryFile) {
  testing_support::TempDir elsewhere;
  const fs::path victim = elsewhere.path() / "victim.txt";
  WriteFile(victim, "precious");
  // The link below needs an existing directory, and nothing has been saved yet that would have
  // created it.
  fs::create_directories(StoredSettings::FilePath().parent_path());
  fs::create_symlink(victim, eng::DataFiles::TempPathFor(StoredSettings::FilePath()));
  StoredSettings::SetInt("level", 3);
  ASSERT_TRUE(StoredSettings::Save());
  EXPECT_EQ(ReadFile(victim), "precious");
  // The rename must leave a regular file in place; had the link itself been moved here, later
  // writes could end up in the victim.
  EXPECT_FALSE(fs::is_symlink(StoredSettings::FilePath()));
  StoredSettings::DiscardInMemoryState();
  EXPECT_EQ(StoredSettings::GetInt("level"), 3);
}

TEST_F(StoredSettingsTest, FollowsTheDataDirectory) {
  // Left unsaved on purpose: the switch of directory has to flush it.
  StoredSettings::SetInt("level", 8);
  testing_support::TempDir other;
  eng::Application::SetPersistentDataPath(other.path());
  // The pending change went to the old place before the switch.
  EXPECT_FALSE(StoredSettings::HasKey("level"));
  StoredSettings::SetInt("level", 2);
  StoredSettings::Save();
  eng::Application::SetPersistentDataPath(dataDir);
  // Reading 8 and not 2 shows that each directory keeps its own store and that switching back
  // reloads from the file.
  EXPECT_EQ(StoredSettings::GetInt("level"), 8);
}

}  // namespace
