#pragma once
// The level map of the chosen mode: pages drawn from the bottom up in the mode's
// colours, one button per level (level 1 in the last slot), locked levels greyed,
// the level to play next highlighted with its sparkle, and the map scrolled to it.
// A level button writes its own level into the menu manager and opens the kits.

#include <map>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class Button;
class CanvasGroup;
class RectTransform;
class TweenAnimation;
}  // namespace eng

namespace golf {

class MenuAudio;
class MenuSceneHelper;

// On every level button: the one-based level it stands for.
class LevelIndex : public eng::Component {
 public:
  int levelIndex = 0;
};

class LevelSelection : public eng::Component {
 public:
  struct ModeSprites {
    std::string biomeSprite, overlaySprite, pathSprite, underConstructionSprite;
    // Tints for the pictures (the game's pictures are drawn in white).
    eng::Color biomeColor = eng::Color::White(), overlayColor = eng::Color::White(),
               pathColor = eng::Color::White();
  };

  eng::Ref<MenuAudio> menuAudio;
  std::vector<ModeSprites> modeSprites;
  eng::Ref<eng::RectTransform> levelsParent;
  std::string unlockedLevelSprite, lockedLevelSprite, selectedLevelSprite;
  eng::Color unlockedLevelColor = eng::Color::White(), lockedLevelColor = eng::Color::White(),
             selectedLevelColor = eng::Color::White();
  eng::Ref<eng::GameObject> kitPanel, coinTopRight, clickStopperPanel;
  eng::Ref<eng::TweenAnimation> kitPanelAnimation;
  eng::Ref<eng::CanvasGroup> levelCanvasGroup;
  float fadeDuration = 0.25f;
  std::map<int, bool> levels;
  std::vector<eng::Ref<eng::Button>> levelButtons;
  std::vector<eng::Ref<eng::GameObject>> levelBGs, levelSpawnPoints;
  int noOfLevels = 0;
  eng::Ref<MenuSceneHelper> menuSceneHelper;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  // A level button was pressed (the level comes from the button itself).
  void LevelButton(int levelIndex);
  // The level of the element currently selected, for a press bound without a level.
  void LevelButton();
  void StartFading(bool isFading);
  void SnapTo(eng::RectTransform& slot);

  // The level shown as the one to play next, after the last opening.
  int highlightedLevel() const { return highlighted_; }

 private:
  void TakeMap();
  void Decorate(int mode);
  void Prepare(int mode);
  eng::Routine PlayButtonTweens();
  eng::Routine Fade(bool isFading);
  std::vector<bool> prepared_;
  eng::Ref<eng::RectTransform> snapSlot_;
  int highlighted_ = 0;
};

}  // namespace golf
