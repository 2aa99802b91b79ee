/*
 * Runs a carousel of kits: it shows one kit at a time with its stats, picture and price, and lets
 * the player slide, select or buy. Swipes start a slide through SlideNext or SlidePrevious, while
 * NextButton and PreviousButton move the index and call Display, which redraws everything from
 * currentKit. The inTransition flag blocks new swipes from the start of a slide until
 * TransitionComplete clears it. When no tween plays, the slide methods make both calls themselves,
 * so the carousel works without animation.
 */
#include "menus/kit_selection.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "audio/menu_audio.h"
#include "level/exclusion_list.h"
#include "level/level_type.h"
#include "menus/menu_manager.h"
#include "persistence/kits_availability.h"
#include "persistence/save_keys.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/input/input.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_sprites.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"
#include "store/coin_pop_up_state_machine.h"
#include "store/coins_controller.h"
#include "store/kit.h"
#include "store/so_reference.h"

namespace golf {

namespace {
// The quoted names are how fields and methods are found by string, so renaming a member here also
// means updating whatever refers to it by name.
eng::TypeRegistration<KitSelection> reg("KitSelection", [](auto& t) {
  t.Field("currentKit", &KitSelection::currentKit);
  t.Field("previousKit", &KitSelection::previousKit);
  t.Field("inTransition", &KitSelection::inTransition);
  t.Field("recKit", &KitSelection::recKit);
  t.Field("minDragLength", &KitSelection::minDragLength);
  t.Method("NextButton", &KitSelection::NextButton);
  t.Method("PreviousButton", &KitSelection::PreviousButton);
  t.Method("RecButton", &KitSelection::RecButton);
  t.Method("TransitionComplete", &KitSelection::TransitionComplete);
  t.Method("SelectButton", &KitSelection::SelectButton);
  t.Method("BuyButton", &KitSelection::BuyButton);
  t.Method("RecommendedKit", &KitSelection::RecommendedKit);
  t.Method("RecKitCode", &KitSelection::RecKitCode);
});

RemoteConfigManager& Remote() { return RemoteConfigManager::Ensure(); }

std::string Upper(std::string s) {
  // The cast to unsigned char matters because toupper is undefined for negative values other than
  // EOF. Conversion goes byte by byte.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

eng::Color BallColor(const Kit& kit) {
  if (kit.ballMaterial && kit.ballMaterial->HasProperty("_BaseColor"))
    return kit.ballMaterial->color();
  return eng::Color::White();
}

// Null entries are skipped but still count towards n, so a gap in the list leaves the scale
// unchanged. Lit bars turn green once they make up at least half the row: with 5 bars, 3 lit are
// green and 2 lit are yellow.
void ShowBars(std::vector<eng::Ref<eng::Image>>& images, float value, float full,
              const KitSelection& k) {
  const int n = static_cast<int>(images.size());
  const int lit = LitBars(value, full, n);
  const bool strong = n > 0 && lit * 2 >= n;
  for (int i = 0; i < n; ++i) {
    eng::Image* img = images[i].get();
    if (!img) continue;
    const bool on = i < lit;
    img->SetSprite(eng::UiSprites::Get(on ? (strong ? k.greenBox : k.yellowBox) : k.whiteBox));
    img->color = on ? (strong ? eng::Color::Bytes(76, 197, 82) : eng::Color::Bytes(255, 196, 0))
                    : eng::Color::Bytes(226, 230, 238);
  }
}
}  // namespace

// Scales value to a bar count and rounds it, with ties going to the even number: for fullScale 10
// and 5 bars, 5 gives 2.5 and lights 2, while 7 gives 3.5 and lights 4. Values outside the scale
// are clamped to an empty or full row.
int LitBars(float value, float fullScale, int bars) {
  if (fullScale <= 0 || bars <= 0) return 0;
  const float x = value / fullScale * static_cast<float>(bars);
  return std::clamp(static_cast<int>(std::nearbyint(x)), 0,
                    bars);  // the default rounding is to even
}

void ShowKitPicture(eng::Image& image, const Kit& kit, bool unlocked) {
  image.preserveAspect = true;
  // The kit's own picture (drawn from its models), dimmed while locked.
  if (auto picture = eng::UiSprites::Get(unlocked ? kit.unlockedImage : kit.lockedImage)) {
    image.SetSprite(std::move(picture));
    // Resets any tint left by the fallback below, since the same image is reused for successive
    // kits.
    image.color = eng::Color::White();
    return;
  }
  image.SetSprite(eng::UiSprites::Get("icon/ball"));
  const eng::Color c = BallColor(kit);
  if (unlocked) {
    image.color = c;
  } else {
    // Weighted brightness of the ball colour, squeezed into a pale, slightly blue range: black
    // gives 0.45, 0.47, 0.52 and white gives 0.80, 0.82, 0.87. Locked balls thus stay
    // distinguishable without showing their colour.
    const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    image.color = eng::Color(0.45f + grey * 0.35f, 0.47f + grey * 0.35f, 0.52f + grey * 0.35f, 1.f);
  }
}

void KitSelection::Start() {
  if (!menuAudio)
    if (eng::GameObject* mm = eng::GameObject::Find("Menu Manager"))
      menuAudio = mm->GetComponent<MenuAudio>();
  if (kits.empty() && SO_Reference::instance) kits = SO_Reference::instance->kits;
  dots.Create(static_cast<int>(kits.size()));
  // Set only after the kits and dots exist, so an OnEnable that comes before Start does not draw
  // too early.
  started_ = true;
  Display();
  notFirstDisplay = true;
}

void KitSelection::OnEnable() {
  if (started_) Display();
}

void KitSelection::Update() {
  const int last = static_cast<int>(kits.size()) - 1;
  if (nextButton) nextButton->SetInteractable(currentKit < last);
  if (previousButton) previousButton->SetInteractable(currentKit > 0);
  Swipe();
}

// Allows one slide per touch: hasSwiped stays set until all fingers lift. The threshold applies to
// the movement reported for this frame, not to the whole drag. A refused slide at either end
// leaves hasSwiped clear, so the same touch can still swipe the other way.
void KitSelection::Swipe() {
  if (eng::Input::touchCount() == 0) {
    hasSwiped = false;
    return;
  }
  if (hasSwiped || inTransition) return;
  const float dx = eng::Input::GetTouch(0).deltaPosition.x;
  if (dx < -minDragLength && SlideNext())
    hasSwiped = true;
  else if (dx > minDragLength && SlidePrevious())
    hasSwiped = true;
}

// Returns whether a slide began. When the tween plays, currentKit is still unchanged on return; it
// moves when NextButton runs.
bool KitSelection::SlideNext() {
  if (inTransition || currentKit >= static_cast<int>(kits.size()) - 1) return false;
  inTransition = true;
  // Without the slide the carousel moves at once.
  if (PlayCarousel("0", true) == 0) NextButton(), TransitionComplete();
  return true;
}

bool KitSelection::SlidePrevious() {
  if (inTransition || currentKit <= 0) return false;
  inTransition = true;
  if (PlayCarousel("1", true) == 0) PreviousButton(), TransitionComplete();
  return true;
}

// Returns the tween call's result, or 0 without a kitAnimation; the callers that play forwards
// take 0 to mean they must finish the move themselves.
int KitSelection::PlayCarousel(const char* id, bool forwards) {
  if (!kitAnimation) return 0;
  if (forwards) return eng::TweenAnimation::RestartById(id, kitAnimation.get());
  return eng::TweenAnimation::PlayBackwardsById(id, kitAnimation.get());
}

// Swaps the kit, then plays the same tween backwards to bring the carousel back. Display clamps
// the index, so a step past the last kit stays on it.
void KitSelection::NextButton() {
  previousKit = currentKit;
  currentKit += 1;
  Display();
  PlayCarousel("0", false);
}

void KitSelection::PreviousButton() {
  previousKit = currentKit;
  currentKit -= 1;
  Display();
  PlayCarousel("1", false);
}

void KitSelection::RecButton() {
  Display();
  PlayCarousel("2", false);
}

void KitSelection::TransitionComplete() { inTransition = false; }

void KitSelection::Display() {
  if (kits.empty()) return;
  const int last = static_cast<int>(kits.size()) - 1;
  currentKit = std::clamp(currentKit, 0, last);
  previousKit = std::clamp(previousKit, 0, last);
  // An index of -1 tells the dots there is no previous kit on the first draw.
  if (notFirstDisplay)
    dots.Animate(*this, previousKit, currentKit);
  else
    dots.Animate(*this, -1, currentKit);
  const Kit& kit = *kits[currentKit];
  if (kitName) kitName->text = Upper(kit.name);
  ShowBars(speedImages, kit.force, Kit::MAX_FORCE, *this);
  ShowBars(accuracyImages, kit.guideline, Kit::MAX_TRAJECTORY, *this);
  const bool owned = KitsAvailability::CheckAvailableKit(kit.kitCode);
  if (kitImage) ShowKitPicture(*kitImage, kit, owned);
  if (kitPrice)
    kitPrice->text = owned ? "OWNED" : (kit.price == 0 ? "FREE" : std::to_string(kit.price));
  if (selectButton) selectButton->SetActive(owned);
  if (buyButton) buyButton->SetActive(!owned);
  const bool recommended = kit.kitCode == recKit;
  if (recSelectButton) recSelectButton->SetInteractable(!recommended);
  if (recSelectText) recSelectText->text = recommended ? "SELECTED" : "SELECT";
}

void KitSelection::SelectButton() {
  if (kits.empty()) return;
  MenuManager& menu = MenuManager::Ensure();
  // Stores the kit's own index, not its carousel position, so the list order can differ. The event
  // name counts from one: index 0 logs kit_1_selected.
  menu.selectedKit = kits[std::clamp(currentKit, 0, static_cast<int>(kits.size()) - 1)]->index;
  LevelType::type = LevelType::Type::NORMAL;
  if (Remote().GetBool("LevelStartAd") &&
      !IsLevelInList("LevelStartAdExclude", Remote().GetString("LevelStartAdExclude"),
                     menu.selectedLevel))
    AdsManager::Ensure().ShowInterstitial(-1, true, nullptr, nullptr, nullptr);
  Remote().LogEvent("kit_" + std::to_string(menu.selectedKit + 1) + "_selected");
  Remote().SetScreen("gameplay_loading_screen");
  onKitSelected.Invoke();
}

void KitSelection::BuyButton() {
  if (kits.empty()) return;
  const Kit& kit = *kits[std::clamp(currentKit, 0, static_cast<int>(kits.size()) - 1)];
  CoinsController* wallet = CoinsController::instance.get();
  bool paid = false;
  if (wallet) {
    // The coins and the kit reach the disk in one write.
    SaveBatch batch;
    // The kit is granted only if the payment succeeds, and both changes must stay inside the
    // batch's scope.
    paid = wallet->MakePurchase(kit.price);
    if (paid) KitsAvailability::PurchaseKit(kit.kitCode);
  }
  if (paid) {
    Display();
    if (menuAudio) menuAudio->PlayPurchaseSound();
    if (eng::Transform* parent = transform().parent())
      parent->gameObject().BroadcastMessage("ReloadKit");
    return;
  }
  if (!wallet) eng::Log::Warning("menu", "no coin balance in this scene; the kit cannot be bought");
  if (menuAudio) menuAudio->PlaySmallClickSound();
  if (coinScreen) coinScreen->SetActive(true);
  // The target state must be set before StartTransition is called below.
  if (coinPopUpStateMachine)
    coinPopUpStateMachine->transitionTo = CoinPopUpStateMachine::TransitionTo::NO_COIN_POPUP;
  if (coinAnimation) coinAnimation->PlayForward();
  if (coinPopUpStateMachine) coinPopUpStateMachine->StartTransition();
}

// Moves currentKit before the slide, unlike NextButton, so RecButton only has to redraw. An
// unknown code keeps the current kit, and with duplicate codes the last match wins.
void KitSelection::RecommendedKit(const std::string& kitCode) {
  inTransition = true;
  previousKit = currentKit;
  for (size_t i = 0; i < kits.size(); ++i)
    if (kits[i]->kitCode == kitCode) currentKit = static_cast<int>(i);
  // The carousel slides the recommended kit in; without the slide it shows at once.
  if (PlayCarousel("2", true) == 0) RecButton(), TransitionComplete();
}

// Redraws at once because Display compares the shown kit with recKit to choose between SELECTED
// and SELECT.
void KitSelection::RecKitCode(const std::string& kitCode) {
  recKit = kitCode;
  Display();
}

}  // namespace golf
