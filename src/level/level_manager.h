#pragma once
// Loads the course of the level about to be played: chooses the level kind and
// number (a normal level gives way to a mini-game on the schedule), creates a copy of
// its template under `levelHolder`, sets the shots allowed and the base reward, and
// puts the ball on the level's "Player Position".
//
// It sits on the same object as the GameManager and does its choosing when it is
// created, before any other game component starts, so the ball, the heads-up display
// and the trajectory preview find the course and the allowance in place.

#include <vector>

#include "level/level_shot_pair.h"
#include "level/level_type.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace golf {

class GameManager;

class LevelManager : public eng::Component {
 public:
  static inline eng::Ref<LevelManager> instance;
  static inline int currentLevel = 0;
  static inline int totalLevels = 0;
  // A match course chosen on the command line (--match N); -1 draws one.
  static inline int matchCourse = -1;
  // A lucky-shot or mini-game course (zero-based) chosen on the command line or by the
  // course checker: it is played as it is, outside the mini-game schedule. -1: none.
  static inline int bonusCourse = -1;
  static int levelReward() { return levelReward_; }
  static void SetlevelReward(int reward) { levelReward_ = reward; }
  static int TotalLevels() { return totalLevels; }

  // Scene-editor values.
  eng::Ref<eng::GameObject> levelHolder;      // the level copy is created under it
  eng::Ref<eng::GameObject> GameEnvironment;  // surroundings destroyed with the level
  std::vector<LevelShotPair> levelShotPair;   // numbered levels 1..N at 0..N-1
  int luckyShotLevels = 0;
  int _initialLevel = 0;  // counter value of the first mini-game
  int _nextLevel = 0;     // levels between two mini-games
  int _miniGameLevels = 0;
  int _aiLevels = 0;
  eng::Event<eng::Vec3> _playerPosBroadcast;

  // Run time.
  eng::Ref<eng::GameObject> loadedLevel;
  eng::Ref<eng::GameObject> player;
  // The level's objects are gone (won, lost or left): nothing is played any more.
  bool levelEnded() const { return levelEnded_; }
  eng::Ref<eng::GameObject> playerPosition;
  eng::Ref<GameManager> gameManager;

  // Shots the player may take here; 0 until set (a match counts its own shots).
  int ShotsAllowed() const { return shotsAllowed_; }
  void SetShotsAllowed(int shots) { shotsAllowed_ = shots; }

  // Stored "NextMiniGameLevel", read with `_initialLevel` as default.
  int NextMiniGameLevel() const;
  void SetNextMiniGameLevel(int level);

  void Awake() override;
  void Start() override;

  void CurrentLevel();
  void InstantiateLevel();
  void SetShotsAllowed();
  void SetPlayerPosition();
  void IncrementLevel();
  void DecrementLevel();
  void DestroyLevelObjects();

 private:
  bool levelEnded_ = false;
  static inline int levelReward_ = 0;
  int shotsAllowed_ = 0;
};

}  // namespace golf
