#pragma once
// The menu scene's screens and the parts of its main screen that change by
// themselves: the counting coin balance, the lucky-shot tile with its countdown,
// the linked-games tile, and the landing on the mode selection after a finished
// mode. When the scene starts it also builds the level map (pages of slots, one
// button per slot) that the level selection numbers and unlocks.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace eng {
class Button;
class Sprite;
class Image;
class Text;
class TweenAnimation;
}  // namespace eng

namespace golf {

class CoinPopUpStateMachine;
class MenuAudio;

class MenuSceneHelper : public eng::Component {
 public:
  static inline eng::Ref<MenuSceneHelper> instance;

  static constexpr const char* LUCKY_SHOT_COUNT_KEY = "Lucky Shot Count";
  static constexpr const char* LUCKY_SHOT_KEY = "Lucky Shot Time";
  static constexpr const char* FREE_SHOT_KEY = "Free Shot Count";

  // Screens.
  eng::Ref<eng::GameObject> menuScreen, modeScreen, storeScreen, coinPopup, freeRewards,
      clickStopperPanel, loadingScreen;
  eng::Ref<eng::TweenAnimation> modeAnimation, coinAnimation;
  eng::Ref<CoinPopUpStateMachine> coinPopUpStateMachine;
  eng::Ref<MenuAudio> menuAudio;
  // Raised when the coin button is pressed while the store is open (its coin tab).
  eng::Event<> storeCoinTab;

  // Level map: the page template (an inactive object copied per page) holds its
  // slots under its third child.
  eng::Ref<eng::GameObject> levelBg, levelButton;
  eng::Ref<eng::GameObject> levelsParent;
  std::vector<eng::Ref<eng::GameObject>> levelBGs, levelSpawnPoints;
  std::vector<eng::Ref<eng::Button>> levelButtons;

  // Coin counter.
  std::vector<eng::Ref<eng::Text>> coinTexts;
  float delay = 0.6f;
  std::deque<int> coinQueue;
  bool notFirstRun = false, incrementInProgress = false, bigQueue = false;

  // Lucky-shot tile.
  eng::Ref<eng::GameObject> luckyShotPanel, luckyShotButton, watchVideo_LuckyShotButton,
      luckyShoCounterObj;
  eng::Ref<eng::Text> luckyShotTimer, luckyShotTimer2;
  eng::Event<> LuckyShotClick;
  eng::DateTime nextLuckyShotTime;
  int64_t timer = 0;  // seconds until the free play
  int luckyShotCount = 0;

  // Linked-games tile.
  struct Ads {
    std::string icon;  // sprite name, when `picture` is not set
    std::string url;
    std::shared_ptr<eng::Sprite> picture;
  };
  std::vector<Ads> ads;
  eng::Ref<eng::Image> adIcon;
  int adDelay = 4;
  eng::Event<> AdTimerComplete;
  int currentAd = -1;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SetTexts(int coins);
  void OnCoinButtonClick();
  void LuckyShotButton();
  void LuckyShot_Rewarded();
  // Loads the lucky-shot level (kit, level and mode 0), when the build has one.
  void LuckyShotLevel();
  static bool LuckyShotLevelsExist();
  void RewardLuckyShots(int amount);
  // The match entry: kit 0, mode 0, a PVP level.
  void PvP();
  void StartAdTimer();
  void ShowNextAd();
  void AdClick();

  // The level map's pages and buttons, built once at start.
  void BuildLevelMap();
  // The number the counter shows now.
  int shownCoins() const { return shown_; }

 private:
  void RefreshLuckyShotCount();
  void UpdateLuckyShotTile();
  void CheckCoinQueue();
  eng::Routine CountCoins(int from, int to, float wait);
  eng::Routine AdTimer();
  void WriteCoins(int value);

  int shown_ = 0;
};

// "hh : mm : ss" of a remaining time, each part at least two digits (the tile
// never waits more than a day, so the hours stay within 24).
std::string LuckyShotCountdown(int64_t seconds);

}  // namespace golf
