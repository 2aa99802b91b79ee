#pragma once
// The two power-ups of a level, ball in hand and rewind: the panel with their two
// buttons, the stored counts behind them, and the rewarded advertisement a button
// offers once its count is used up. A use raises the power-up's event (the scene
// binds FreeHand::ToggleFreeHand and PlayerController::Rewind to them); the
// power-up's end comes back through End(), and until then neither button acts.

#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace eng {
class Image;
class Text;
class Button;
}  // namespace eng

namespace golf {

class PlayerController;

class Inventory : public eng::Component {
 public:
  static constexpr const char* FREE_HAND_KEY = "freeHands";
  static constexpr const char* REWIND_KEY = "rewinds";
  static constexpr const char* POPUP_KEY = "inventoryPopUp";
  static constexpr int INITIAL_FREE_HANDS = 2;
  static constexpr int INITIAL_REWINDS = 2;

  // Scene references.
  eng::Ref<eng::GameObject> _popUp;    // the one-time note that introduces the power-ups
  eng::Ref<eng::GameObject> _buttons;  // the row of buttons, hidden where power-ups are not offered
  eng::Ref<PlayerController> _playerController;
  std::string _adIcon = "icon/video";  // the badge at 0: watch an ad
  std::string _countIcon = "ui/ring";  // the rim around the count
  eng::Ref<eng::Image> _freeHandsIconImage, _rewindsIconImage;
  eng::Ref<eng::Text> _freeHandsCountText, _rewindsCountText;
  eng::Ref<eng::Button> _freeHandButton, _rewindButton;
  eng::Event<> _freeHand;  // start ball in hand
  eng::Event<> _rewind;    // start the rewind jump

  // Run-time state: a power-up is being used.
  bool _inProcess = false;
  // The introducing note came up in this level and has not been closed yet: it stays
  // while the level lasts, though it is already stored as shown.
  bool _popUpShowing = false;

  void OnEnable() override;
  void Start() override;
  void Update() override;

  // The two buttons: use one stored power-up, or offer a rewarded ad for one.
  void FreeHand();
  void Rewind();
  // A power-up has finished.
  void End();
  // The rewarded ad's grant. The grant can come late (the ad was on screen for a while);
  // when the ball can no longer take the power-up, the use is kept as a stored one.
  void GrantFreeHand();
  void GrantRewind();

  // Refreshes the two badges from the stored counts.
  void UpdateDisplay();
  // Hides the introducing note for good.
  void ClosePopUp();

  // Whether a power-up can start now: the ball is at rest and ready, no aim is
  // under way and no power-up is running.
  bool CanUse() const;
  // Rewind also needs somewhere to go back to.
  bool CanRewind() const;

  // The stored counts (2 on a fresh installation).
  static int FreeHands();
  static int Rewinds();
  static void RewardFreeHand(int amount);
  static void RewardRewind(int amount);
  static bool PopUpDisplayed();
  static void SetPopUpDisplayed(bool shown);
  // Power-ups belong to the numbered levels; the lucky shot, the mini-games, a
  // match and the tutorial play without them.
  static bool OfferedInThisLevel();

 private:
  void Show(eng::Image* badge, eng::Text* count, int stored);
  void Refresh();
  void Click() const;
};

}  // namespace golf
