/*
 * Settles which course is played and gets it ready for the first shot. Awake turns the stored
 * counter, the menu selection and the course counts into a kind and a number through ChooseLevel,
 * then creates the course and sets the allowance; Start puts the ball on it. The result lives in
 * statics, LevelType::type among them, so it outlasts the component. Moving to a neighbouring
 * level only changes the menu selection and reloads the scene, which runs the whole choice again.
 */
#include "level/level_manager.h"

#include "ball/restore_player_position.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "level/level_choice.h"
#include "level/tutorial.h"
#include "menus/menu_manager.h"
#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"
#include "platform/physics/rigidbody.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {

constexpr const char* kLog = "level";

// Statics survive a scene reload, so they need an explicit way back to their initial values. The
// two chosen courses return to -1 rather than 0, because 0 is a valid zero-based course.
eng::ResetHook resetStatics{"LevelManager", [] {
                              LevelManager::instance.reset();
                              LevelManager::currentLevel = 0;
                              LevelManager::totalLevels = 0;
                              LevelManager::matchCourse = -1;
                              LevelManager::bonusCourse = -1;
                              LevelManager::SetlevelReward(0);
                            }};

eng::TypeRegistration<LevelManager> reg("LevelManager", [](auto& t) {
  t.Field("levelHolder", &LevelManager::levelHolder);
  t.Field("GameEnvironment", &LevelManager::GameEnvironment);
  t.Field("levelShotPair", &LevelManager::levelShotPair);
  t.Field("luckyShotLevels", &LevelManager::luckyShotLevels);
  t.Field("_initialLevel", &LevelManager::_initialLevel);
  t.Field("_nextLevel", &LevelManager::_nextLevel);
  t.Field("_miniGameLevels", &LevelManager::_miniGameLevels);
  t.Field("_aiLevels", &LevelManager::_aiLevels);
  t.Field("loadedLevel", &LevelManager::loadedLevel);
  // The cast picks the overload that takes a number; the one without parameters derives the
  // allowance from the level kind.
  t.Property("ShotsAllowed", &LevelManager::ShotsAllowed,
             static_cast<void (LevelManager::*)(int)>(&LevelManager::SetShotsAllowed));
  t.Method("IncrementLevel", &LevelManager::IncrementLevel);
  t.Method("DecrementLevel", &LevelManager::DecrementLevel);
  t.Method("DestroyLevelObjects", &LevelManager::DestroyLevelObjects);
  // The course must exist before any other game component starts.
  t.ExecutionOrder(-500);
});

// A result of 0 means no selection, which ChooseLevel plays as level 1 for numbered kinds.
int SelectedLevel() { return MenuManager::instance ? MenuManager::instance->selectedLevel : 0; }

}  // namespace

int LevelManager::NextMiniGameLevel() const {
  return SaveKeys::NextMiniGameLevel.Get(_initialLevel);
}

void LevelManager::SetNextMiniGameLevel(int level) { SaveKeys::NextMiniGameLevel.Set(level); }

void LevelManager::Awake() {
  instance = this;
  // The restore points of the last shot belong to the course it was struck on.
  RestorePlayerPosition::Clear();
  // The order matters: CurrentLevel writes the kind and number that both following calls read.
  CurrentLevel();
  InstantiateLevel();
  SetShotsAllowed();
}

void LevelManager::Start() {
  gameManager = GetComponent<GameManager>();
  SetPlayerPosition();
}

void LevelManager::CurrentLevel() {
  LevelChoiceInput in;
  in.type = LevelType::type;
  in.storedLevel = SaveKeys::Level.Get();
  in.nextMiniGameLevel = NextMiniGameLevel();
  in.selectedLevel = SelectedLevel();
  in.tutorial = Tutorial::IsTutorial;
  in.numberedLevels = static_cast<int>(levelShotPair.size());
  in.luckyShotLevels = luckyShotLevels;
  in.miniGameLevels = _miniGameLevels;
  in.aiLevels = _aiLevels;
  in.miniGameGap = _nextLevel;

  // The upper bound has to be exclusive, since a draw from 0 to the course count is used directly
  // as a zero-based course number.
  LevelChoice choice = ChooseLevel(in, [](int lo, int hi) { return eng::Random::Range(lo, hi); });
  // This tests the requested kind, not the chosen one: a normal level that gave way to a scheduled
  // mini-game keeps its drawn course.
  const bool bonus =
      in.type == LevelType::Type::LUCKY_SHOT || in.type == LevelType::Type::MINI_GAME;
  if (bonus && bonusCourse >= 0) {
    // A chosen course is played as it is and leaves the schedule alone.
    choice = LevelChoice{};
    choice.type = in.type;
    choice.currentLevel = bonusCourse;
    choice.totalLevels = in.type == LevelType::Type::LUCKY_SHOT ? luckyShotLevels : _miniGameLevels;
    // Once: the next load (the next level, a replay) chooses as usual.
    bonusCourse = -1;
  }
  // The kind is written back because the schedule may have swapped it. With the counter and the
  // stored schedule value both at 10, a requested normal level becomes a mini-game.
  LevelType::type = choice.type;
  currentLevel = choice.currentLevel;
  // Unlike bonusCourse, this choice is not used up, so it holds for later matches too. A number
  // outside the course count leaves the drawn course in place.
  if (choice.type == LevelType::Type::PVP && matchCourse >= 0 && matchCourse < _aiLevels)
    currentLevel = matchCourse;
  totalLevels = choice.totalLevels;
  if (IsNumberedKind(choice.type)) {
    // ChooseLevel clamps the number only when the table has entries, so this check guards the
    // index. Level 1 reads entry 0.
    if (currentLevel >= 1 && currentLevel <= static_cast<int>(levelShotPair.size())) {
      levelReward_ = levelShotPair[currentLevel - 1].completionReward;
    } else {
      eng::Log::Error(kLog, "the level table is empty: level ", currentLevel, " has no reward");
      levelReward_ = 0;
    }
  }
  // Empty when the schedule stays put. A normal level at counter 12 with a stored value of 5 and a
  // gap of 5 stores 15.
  if (choice.nextMiniGameLevel) SetNextMiniGameLevel(*choice.nextMiniGameLevel);
  // The event carries the running counter, which can differ from the level number selected in the
  // menu.
  if (choice.logStarted)
    RemoteConfigManager::Ensure().LogEvent("level_" + std::to_string(in.storedLevel) + "_started");
  eng::Log::Info(kLog, LevelTypeName(choice.type), " level ", currentLevel, " of ", totalLevels);
}

void LevelManager::InstantiateLevel() {
  const std::string path = LevelTemplatePath(LevelType::type, currentLevel);
  eng::Transform* parent = levelHolder ? &levelHolder->transform() : nullptr;
  try {
    eng::GameObject* copy = eng::Resources::Instantiate(path, parent);
    loadedLevel = copy;
  } catch (const eng::TemplateError& e) {
    // The scene stays without a course; the message says which template is missing.
    eng::Log::Error(kLog, "cannot create the course: ", e.what());
    // With no course set, SetPlayerPosition returns early and leaves the ball where it is.
    loadedLevel.reset();
  }
}

void LevelManager::SetShotsAllowed() {
  switch (LevelType::type) {
    case LevelType::Type::NORMAL:
    case LevelType::Type::BONUS:
    case LevelType::Type::EXCLUSIVE:
      // A number outside the table leaves the allowance unchanged, which is 0 on a new component.
      if (currentLevel >= 1 && currentLevel <= static_cast<int>(levelShotPair.size()))
        shotsAllowed_ = levelShotPair[currentLevel - 1].allowedShots;
      break;
    case LevelType::Type::LUCKY_SHOT:
    case LevelType::Type::MINI_GAME:
      shotsAllowed_ = 1;
      break;
    case LevelType::Type::PVP:
      break;  // the match counts its own shots
  }
}

void LevelManager::SetPlayerPosition() {
  // Looked up before the early return below, because DestroyLevelObjects needs the ball even when
  // the course has no start point.
  player = eng::GameObject::Find(objects::kPlayer);
  eng::Transform* start = loadedLevel ? loadedLevel->transform().Find("Player Position") : nullptr;
  if (!start) {
    if (loadedLevel)
      eng::Log::Error(kLog, "the course '", loadedLevel->name, "' has no \"Player Position\"");
    return;
  }
  playerPosition = &start->gameObject();
  const eng::Vec3 position = start->position();
  if (player) player->transform().SetPosition(position);
  // Listeners get the start point even if no ball was found.
  _playerPosBroadcast.Invoke(position);
}

void LevelManager::IncrementLevel() {
  MenuManager& menu = MenuManager::Ensure();
  const int last = static_cast<int>(levelShotPair.size());
  // Wraps around: in a table of 50 levels, 50 is followed by 1. The reloaded scene reads the
  // selection back through SelectedLevel.
  menu.selectedLevel = currentLevel >= last ? 1 : currentLevel + 1;
  if (gameManager) gameManager->ReloadScene();
}

void LevelManager::DecrementLevel() {
  MenuManager& menu = MenuManager::Ensure();
  const int last = static_cast<int>(levelShotPair.size());
  // Wraps the other way, from level 1 to the last one.
  menu.selectedLevel = currentLevel <= 1 ? last : currentLevel - 1;
  if (gameManager) gameManager->ReloadScene();
}

void LevelManager::DestroyLevelObjects() {
  // Nothing here clears the flag again; the next level's own LevelManager starts with it false.
  levelEnded_ = true;
  if (player) {
    // The level is over: the ball stays where it is instead of falling through
    // the space the course leaves.
    if (auto* rb = player->GetComponent<eng::Rigidbody>()) {
      rb->SetVelocity(eng::Vec3(0));
      rb->SetAngularVelocity(eng::Vec3(0));
      rb->SetIsKinematic(true);
    }
    // The camera would keep following and fading course objects that are gone.
    for (const char* type : {"CameraMovement", "CameraObstruction"})
      if (eng::Component* c = player->GetComponentByTypeName(type)) c->SetEnabled(false);
  }
  if (levelHolder) eng::Destroy(levelHolder.get());
  if (GameEnvironment) eng::Destroy(GameEnvironment.get());
}

}  // namespace golf
