/*
 * Shows one game mode at a time and redraws only on demand: a move changes the index and clears
 * modeLoaded, and the next Update lets Display rewrite the card. Arrows and swipes both enter
 * through NextButton or PreviousButton, which start a slide; the slide's end arrives through
 * ModeAnimation, and only then does the index change. Each direction has a transition flag that
 * refuses a second slide until Display clears it. Selecting hands the index to MenuManager and
 * then raises onModeSelected.
 */
#include "menus/mode_selection.h"

#include <algorithm>

#include "menus/menu_manager.h"
#include "menus/rewards_manager.h"
#include "persistence/mode_save_system.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/input/input.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_sprites.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::ResetHook resetInstance{"ModeSelection", [] { ModeSelection::instance.reset(); }};
eng::TypeRegistration<ModeSelection> reg("ModeSelection", [](auto& t) {
  t.Field("minDragLength", &ModeSelection::minDragLength);
  t.Field("previousMode", &ModeSelection::previousMode);
  t.Field("modeLoaded", &ModeSelection::modeLoaded);
  t.Field("inLeftTransition", &ModeSelection::inLeftTransition);
  t.Field("inRightTransition", &ModeSelection::inRightTransition);
  t.Property("currentMode", &ModeSelection::currentMode, &ModeSelection::SetcurrentMode);
  t.Method("NextButton", &ModeSelection::NextButton);
  t.Method("PreviousButton", &ModeSelection::PreviousButton);
  t.Method("Mode_Selected", &ModeSelection::Mode_Selected);
  t.Method("IncrementMode", &ModeSelection::IncrementMode);
  t.Method("DecrementMode", &ModeSelection::DecrementMode);
});
eng::TypeRegistration<ModeAnimation> regAnim("ModeAnimation", [](auto& t) {
  t.Method("NextMode", &ModeAnimation::NextMode);
  t.Method("PreviousMode", &ModeAnimation::PreviousMode);
});

RemoteConfigManager& Remote() { return RemoteConfigManager::Ensure(); }

// Null when the object has no child at index i, so the result can go straight into an optional
// reference.
eng::Image* ChildImage(eng::GameObject& go, int i) {
  if (go.transform().childCount() <= i) return nullptr;
  return go.transform().GetChild(i)->gameObject().GetComponent<eng::Image>();
}
}  // namespace

void ModeSelection::Start() {
  instance = this;
  MenuManager::Ensure().totalModes = static_cast<int>(gameModes.size());
  // A mode index left by RewardsManager is used once; clearing the flag keeps a later start from
  // jumping there again. Its range is checked in Display.
  if (RewardsManager::goingToNewMode) {
    currentMode_ = RewardsManager::newModeIndex;
    RewardsManager::goingToNewMode = false;
  }
  if (!modeIcon) modeIcon = ChildImage(gameObject(), 0);
  if (!modeScreenshot) modeScreenshot = ChildImage(gameObject(), 1);
  // Keeps only the tweens whose ids Slide asks for; a list that is already filled is left alone.
  if (animators.empty())
    for (eng::TweenAnimation* t : gameObject().GetComponentsInChildren<eng::TweenAnimation>(true))
      if (t->id == "MoveLeft" || t->id == "MoveRight") animators.push_back(t);
  dots.Create(static_cast<int>(gameModes.size()));
  notFirstRun = true;
}

void ModeSelection::OnEnable() {
  // Coming back to the screen forces a redraw, so a mode unlocked meanwhile no longer shows as
  // locked.
  if (notFirstRun) modeLoaded = false;
}

void ModeSelection::Update() {
  if (!modeLoaded) Display();
  // With three modes last is 2, so the next button is off at index 2. An empty list gives -1,
  // which also turns it off.
  const int last = static_cast<int>(gameModes.size()) - 1;
  if (previousButton) previousButton->SetInteractable(currentMode_ != 0);
  if (nextButton) nextButton->SetInteractable(currentMode_ < last);
  Swipe();
}

void ModeSelection::Display() {
  if (gameModes.empty()) return;
  const int last = static_cast<int>(gameModes.size()) - 1;
  // Neither SetcurrentMode nor the rewards index is range-checked, so both indices are clamped
  // before use: with three modes, 5 becomes 2.
  currentMode_ = std::clamp(currentMode_, 0, last);
  previousMode = std::clamp(previousMode, 0, last);
  const GameModes& mode = gameModes[currentMode_];
  if (modeIcon && !mode.modeIcon.empty()) modeIcon->SetSprite(eng::UiSprites::Get(mode.modeIcon));
  const bool open = ModeSaveSystem::CheckMode(currentMode_);
  if (modeScreenshot) {
    const std::string& picture = open ? mode.modeUnlocked : mode.modeLocked;
    if (!picture.empty()) modeScreenshot->SetSprite(eng::UiSprites::Get(picture));
    if (currentMode_ < static_cast<int>(modeColors.size()))
      modeScreenshot->color = open ? modeColors[currentMode_] : eng::Color::Bytes(150, 158, 176);
  }
  if (selectButton) selectButton->SetActive(open);
  if (lockedMark) lockedMark->SetActive(!open);
  if (modeTitle) modeTitle->text = mode.name;
  onModeShown.Invoke(currentMode_);
  dots.Animate(*this, previousMode, currentMode_);
  MenuManager::Ensure().modeBonus = mode.modeBonus;
  // Cleared only once the new card is in place; without this the arrows would stay blocked after
  // their first slide.
  inLeftTransition = inRightTransition = false;
  modeLoaded = true;
}

void ModeSelection::Swipe() {
  if (eng::Input::touchCount() == 0) {
    // Only lifting every finger re-arms the swipe, so one touch moves the carousel by one mode at
    // most, however long it lasts.
    hasSwiped = false;
    return;
  }
  const eng::Touch touch = eng::Input::GetTouch(0);
  const float dx = touch.deltaPosition.x;
  const int last = static_cast<int>(gameModes.size()) - 1;
  if (hasSwiped) return;
  // With minDragLength at 30, a dx of -42 goes to the next mode, 42 to the previous one, and 20
  // does nothing. At either end the outward swipe is ignored.
  if (dx < -minDragLength && currentMode_ < last) {
    NextButton();
    hasSwiped = true;
  } else if (dx > minDragLength && currentMode_ > 0) {
    PreviousButton();
    hasSwiped = true;
  }
}

// Returns how many tweens were restarted. Zero tells the caller that no animation will report
// back, so it must change the index itself. The select button stays hidden until Display decides
// on it again, which prevents a selection in mid-slide.
int ModeSelection::Slide(const char* trigger) {
  if (selectButton) selectButton->SetActive(false);
  int played = 0;
  for (auto& a : animators)
    if (a && a->id == trigger) a->Restart(), ++played;
  return played;
}

void ModeSelection::NextButton() {
  if (inLeftTransition) return;
  inLeftTransition = true;
  // Without a slide animation the carousel moves at once.
  if (Slide("MoveLeft") == 0) IncrementMode();
}

void ModeSelection::PreviousButton() {
  if (inRightTransition) return;
  inRightTransition = true;
  if (Slide("MoveRight") == 0) DecrementMode();
}

void ModeSelection::IncrementMode() {
  // The old index is kept for the dots, which Display animates from previousMode to currentMode_.
  previousMode = currentMode_;
  currentMode_ += 1;
  modeLoaded = false;
}

void ModeSelection::DecrementMode() {
  previousMode = currentMode_;
  currentMode_ -= 1;
  modeLoaded = false;
}

void ModeSelection::Mode_Selected() {
  MenuManager& menu = MenuManager::Ensure();
  // Written before onModeSelected is raised, so its listeners can already read the chosen mode.
  menu.selectedMode = currentMode_;
  if (Remote().GetBool("ModeSelectAd"))
    AdsManager::Ensure().ShowInterstitial(-1, true, nullptr, nullptr, nullptr);
  // Event names count from 1: index 0 is logged as "mode_1_selected".
  Remote().LogEvent("mode_" + std::to_string(currentMode_ + 1) + "_selected");
  switch (menu.selectedMode) {
    case 0:
      Remote().SetScreen("green_orchard_level_screen");
      break;
    case 1:
      Remote().SetScreen("desert_island_level_screen");
      break;
    case 2:
      Remote().SetScreen("frosty_isle_level_screen");
      break;
    default:
      break;
  }
  onModeSelected.Invoke();
}

// Runs at the end of a left slide, so the index changes after the card has moved out. Without a
// ModeSelection above it nothing happens.
void ModeAnimation::NextMode() {
  if (ModeSelection* s = GetComponentInParent<ModeSelection>()) s->IncrementMode();
}

void ModeAnimation::PreviousMode() {
  if (ModeSelection* s = GetComponentInParent<ModeSelection>()) s->DecrementMode();
}

}  // namespace golf
