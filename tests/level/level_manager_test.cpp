// The level loader in a scene: which course it creates, the shots it allows, where
// the ball starts, and the mini-game schedule across reloads.
#include "level/level_manager.h"

#include <gtest/gtest.h>

#include <functional>

#include "level/level_type.h"
#include "level/tutorial.h"
#include "menus/menu_manager.h"
#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "support/engine_test.h"

namespace golf {
namespace {

using Type = LevelType::Type;
using eng::Json;

// Builds a course template as JSON: a plain "Fairway" child and a "Player Position" child at the
// given start. The tests compare the ball's position with that start, so each course made in SetUp
// gets a different one, and the position alone tells which course was loaded.
Json Course(const std::string& name, eng::Vec3 start) {
  return Json{
      {"name", name},
      {"children", Json::array({Json{{"name", "Fairway"}},
                                Json{{"name", "Player Position"},
                                     {"position", Json::array({start.x, start.y, start.z})}}})}};
}

class LevelManagerTest : public testing_support::EngineTest {
 protected:
  // The resource root is shared static state, so it is put back before the base class tears down;
  // otherwise the next test would look for its resources in this test's data directory.
  void TearDown() override {
    eng::Resources::SetRoot(previousRoot);
    EngineTest::TearDown();
  }
  void SetUp() override {
    EngineTest::SetUp();
    // Only the courses made here exist.
    previousRoot = eng::Resources::root();
    eng::Resources::SetRoot(dataDir);
    // The key has no closing parenthesis, and the missing-course test looks for the same form,
    // "level (4", in the error log. Course n starts at x = n.
    for (int n = 1; n <= 3; ++n)
      eng::Resources::AddTemplate("Levels Prefabs/level (" + std::to_string(n),
                                  Course("Course " + std::to_string(n), {float(n), 0, 0}));
    // Only 1, 3 and 5 get a template although _miniGameLevels is 5, so the schedule test finds a
    // loaded course only if the loader picks one of these numbers.
    for (int n : {1, 3, 5})
      eng::Resources::AddTemplate("Minigames Prefabs/Minigame" + std::to_string(n) + " Variant",
                                  Course("Mini " + std::to_string(n), {0, 0, float(n)}));
    eng::Resources::AddTemplate("Luckyshot Level Prefabs/luckyshot_01",
                                Course("Lucky 1", {0, 5, 0}));
    eng::Resources::AddTemplate("Luckyshot Level Prefabs/luckyshot_02",
                                Course("Lucky 2", {0, 6, 0}));
    eng::Resources::AddTemplate("AI Levels/level 0", Course("Match 0", {0, 0, -1}));
    player = eng::GameObject::Create("Player");
  }

  // A fresh game scene's loader: its editor values are in place before it wakes.
  LevelManager& Load(const std::function<void(LevelManager&)>& configure = {}) {
    eng::GameObject* go = eng::GameObject::Create("Game Manager");
    // The object stays inactive while the component is added and filled in, so the loader wakes
    // with these values and not with its defaults.
    go->SetActive(false);
    holder = eng::GameObject::Create("Level Holder");
    auto* lm = go->AddComponent<LevelManager>();
    lm->levelHolder = holder;
    // Each pair is shots allowed, then reward, and level n uses entry n - 1: level 2 gives 4 shots
    // and 120. The table's three entries are also what totalLevels reports for normal play.
    lm->levelShotPair = {{3, 100}, {4, 120}, {5, 150}};
    lm->luckyShotLevels = 2;
    lm->_initialLevel = 5;
    lm->_nextLevel = 7;
    lm->_miniGameLevels = 5;
    lm->_aiLevels = 1;
    // Each Load adds a listener on its own new manager, but they all append to the one broadcasts
    // vector, so a test that loads repeatedly has to clear it in between.
    lm->_playerPosBroadcast.AddListener([this](eng::Vec3 p) { broadcasts.push_back(p); });
    // Runs after the defaults, so a test can change or extend them, and before activation, so the
    // loader still sees the result when it wakes.
    if (configure) configure(*lm);
    go->SetActive(true);
    Frames(1);
    return *lm;
  }

  std::filesystem::path previousRoot;
  eng::GameObject* player = nullptr;
  // Belongs to the latest Load; an earlier manager keeps its own holder.
  eng::GameObject* holder = nullptr;
  std::vector<eng::Vec3> broadcasts;
};

TEST_F(LevelManagerTest, NormalLevelsCreateTheirCourseAndPlaceTheBall) {
  const struct {
    int selected;
    int level, shots, reward;
    const char* course;
  } cases[] = {
      {0, 1, 3, 100, "Course 1"},  // no selection plays level 1
      {2, 2, 4, 120, "Course 2"},
      {3, 3, 5, 150, "Course 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.course);
    // Without this the second case would see two broadcasts and fail the check for exactly one.
    broadcasts.clear();
    // The type is static and a load can change it, as the schedule test shows, so it is set again
    // for each case.
    LevelType::type = Type::NORMAL;
    MenuManager::Ensure().selectedLevel = c.selected;
    LevelManager& lm = Load();
    EXPECT_EQ(LevelType::type, Type::NORMAL);
    EXPECT_EQ(LevelManager::currentLevel, c.level);
    EXPECT_EQ(LevelManager::totalLevels, 3);
    EXPECT_EQ(LevelManager::levelReward(), c.reward);
    EXPECT_EQ(lm.ShotsAllowed(), c.shots);
    ASSERT_TRUE(lm.loadedLevel);
    EXPECT_EQ(lm.loadedLevel->name, c.course);
    EXPECT_EQ(lm.loadedLevel->transform().parent(), &holder->transform());
    EXPECT_EQ(player->transform().position(), eng::Vec3(float(c.level), 0, 0));
    ASSERT_EQ(broadcasts.size(), 1u);
    EXPECT_EQ(broadcasts[0], eng::Vec3(float(c.level), 0, 0));
  }
}

TEST_F(LevelManagerTest, MiniGameOnTheScheduleThenBackToTheNormalLevel) {
  SaveKeys::Level.Set(5);  // the first mini-game comes at 5 (_initialLevel)
  MenuManager::Ensure().selectedLevel = 2;
  LevelManager& mini = Load();
  EXPECT_EQ(LevelType::type, Type::MINI_GAME);
  EXPECT_EQ(mini.ShotsAllowed(), 1);
  EXPECT_EQ(LevelManager::totalLevels, 5);
  ASSERT_TRUE(mini.loadedLevel);
  // rfind with position 0 matches only at the start of the name, so this accepts whichever
  // mini-game was picked.
  EXPECT_EQ(mini.loadedLevel->name.rfind("Mini ", 0), 0u);
  // The next mini-game is due at 5 + 7 = 12, with _nextLevel as the gap.
  EXPECT_EQ(SaveKeys::NextMiniGameLevel.Get(), 12);

  // The counter has not moved: the next load plays the chosen level again.
  LevelManager& normal = Load();
  // The saved level is still 5, below the 12 just stored, so this load falls through to the
  // selected level 2 and its 4 shots.
  EXPECT_EQ(LevelType::type, Type::NORMAL);
  EXPECT_EQ(LevelManager::currentLevel, 2);
  EXPECT_EQ(normal.ShotsAllowed(), 4);
  EXPECT_EQ(SaveKeys::NextMiniGameLevel.Get(), 12);
}

TEST_F(LevelManagerTest, BonusKindsAllowOneShotOrLeaveTheMatchItsOwnCount) {
  LevelType::type = Type::LUCKY_SHOT;
  LevelManager& lucky = Load();
  EXPECT_EQ(lucky.ShotsAllowed(), 1);
  EXPECT_EQ(LevelManager::totalLevels, 2);
  ASSERT_TRUE(lucky.loadedLevel);
  EXPECT_EQ(lucky.loadedLevel->name.rfind("Lucky ", 0), 0u);

  LevelType::type = Type::PVP;
  LevelManager& match = Load();
  // The loader sets no limit for a match, which shows as 0 shots.
  EXPECT_EQ(match.ShotsAllowed(), 0);
  ASSERT_TRUE(match.loadedLevel);
  EXPECT_EQ(match.loadedLevel->name, "Match 0");
  EXPECT_EQ(player->transform().position(), eng::Vec3(0, 0, -1));
}

TEST_F(LevelManagerTest, TutorialPlaysTheFirstLevel) {
  Tutorial::IsTutorial = true;
  // Level 3 would allow 5 shots, so the 3 shots below prove that the tutorial overrides the
  // selection.
  MenuManager::Ensure().selectedLevel = 3;
  LevelManager& lm = Load();
  EXPECT_EQ(LevelManager::currentLevel, 1);
  EXPECT_EQ(lm.ShotsAllowed(), 3);
}

TEST_F(LevelManagerTest, MissingCourseOrStartPointLeavesTheBallInPlace) {
  // Replaces the level 2 template from SetUp with one that has no start child, so the course loads
  // but there is nowhere to put the ball.
  eng::Resources::AddTemplate("Levels Prefabs/level (2", Json{{"name", "No start"}});
  eng::Log::ClearRecent();
  // No course starts at this point, so an unchanged position means that the loader did not move
  // the ball.
  player->transform().SetPosition({9, 9, 9});
  MenuManager::Ensure().selectedLevel = 2;
  LevelManager& noStart = Load();
  EXPECT_TRUE(noStart.loadedLevel);
  EXPECT_EQ(player->transform().position(), eng::Vec3(9, 9, 9));
  EXPECT_TRUE(broadcasts.empty());

  // A level in the table whose course was never made.
  MenuManager::instance->selectedLevel = 4;
  // The fourth pair makes level 4 a valid entry in the table, so the only thing lacking is its
  // template.
  LevelManager& none = Load([](LevelManager& lm) { lm.levelShotPair.push_back({6, 200}); });
  EXPECT_FALSE(none.loadedLevel);
  bool reported = false;
  for (const auto& m : eng::Log::Recent())
    if (m.level == eng::LogLevel::Error &&
        m.text.find("Levels Prefabs/level (4") != std::string::npos)
      reported = true;
  EXPECT_TRUE(reported);
}

TEST_F(LevelManagerTest, NextAndPreviousLevelWrapAround) {
  const struct {
    int selected;
    int next, previous;
  } cases[] = {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    MenuManager::Ensure().selectedLevel = c.selected;
    LevelManager& lm = Load();
    lm.IncrementLevel();
    EXPECT_EQ(MenuManager::instance->selectedLevel, c.next);
    // IncrementLevel has just changed the selection, so it is put back for DecrementLevel to start
    // from the same level.
    MenuManager::instance->selectedLevel = c.selected;
    lm.DecrementLevel();
    EXPECT_EQ(MenuManager::instance->selectedLevel, c.previous);
  }
}

TEST_F(LevelManagerTest, DestroyLevelObjectsRemovesCourseAndSurroundings) {
  LevelManager& lm = Load();
  eng::GameObject* environment = eng::GameObject::Create("Environment");
  lm.GameEnvironment = environment;
  // A Ref turns empty when its object is destroyed, so it can be tested afterwards, where a raw
  // pointer would dangle.
  eng::Ref<eng::GameObject> course = lm.loadedLevel;
  lm.DestroyLevelObjects();
  Frames(1);
  EXPECT_FALSE(course);
  EXPECT_FALSE(lm.GameEnvironment);
  EXPECT_FALSE(lm.levelHolder);
}

}  // namespace
}  // namespace golf
