/*
 * Builds the four offer cards of a level, two down each side, and ties them to one NewRewarded.
 * That component is created first so the click handlers can point at it. OfferCard then makes each
 * card switched off, and the cards, two of the pictures and three of the tweens are stored in the
 * component. A press goes from a card's Button straight to a NewRewarded method, while a
 * PeriodicEvent replays the nudge of the skip and extra-shots cards.
 */
#include "menus/level_offers_ui.h"

#include <string>

#include "level/game_manager.h"
#include "level/game_names.h"
#include "menus/new_rewarded.h"
#include "menus/periodic_event.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/ui_builder.h"
#include "scenes/menu_style.h"
#include "ui/calls.h"
#include "ui/punch_scale.h"

namespace golf {

namespace {

using eng::Color;
using eng::GameObject;
using eng::ui::Place;

using menu_style::kInk;
using menu_style::kOrange;
using menu_style::kPurple;
constexpr Color kCard = Color::Bytes(255, 255, 255, 235);

// The returned tween is the handle for playing the nudge again, so a caller that wants a replay
// has to keep it.
eng::TweenAnimation* Nudge(GameObject& go, float delay) {
  return AddPunchScale(go, "nudge",
                       {.duration = 0.5f, .amount = 0.12f, .vibrato = 5, .delay = delay});
}

// The small "watch a video" marker in a button's corner.
void VideoBadge(GameObject& button) {
  // Anchored to the top right corner and pulled 8 units inwards on both axes, so it stays in the
  // corner whatever the card's size.
  eng::Image* badge = eng::ui::CreateImage(
      button, "Ad Badge", Place::At({1, 1}, {-8, -8}, {70, 70}), "ui/circle", kPurple);
  // Badge and icon both let the pointer through, so a press on them lands on the card's own
  // button.
  badge->raycastTarget = false;
  eng::Image* icon =
      eng::ui::CreateImage(badge->gameObject(), "Icon", Place::Fill(15), "icon/video");
  icon->raycastTarget = false;
  icon->preserveAspect = true;
}

// Plain pointers into the scene tree, meant for use while building; what is needed later is kept
// in an eng::Ref instead.
struct Offer {
  GameObject* button = nullptr;
  GameObject* picture = nullptr;
  GameObject* label = nullptr;
};

// A card with a picture, a caption under it and the video badge. Pictures that take
// the player's own colours (a white ball, a pale trail) sit on a dark disc so they
// stand out from the white card.
Offer OfferCard(GameObject& parent, const std::string& name, const Place& place,
                const std::string& icon, Color iconColor, const std::string& caption,
                bool onDisc = false) {
  eng::Image* card = eng::ui::CreateImage(parent, name, place, "ui/rounded", kCard);
  auto* button = card->gameObject().AddComponent<eng::Button>();
  button->targetGraphic = card;
  Offer o;
  o.button = &card->gameObject();
  // Made before the picture so that it lies behind it. At 132 units against 120, and starting 6
  // units higher, it leaves a rim of 6 around the picture.
  if (onDisc) {
    eng::Image* disc = eng::ui::CreateImage(*o.button, "Picture Backing",
                                            Place::Top(-12, {132, 132}), "ui/circle", kInk);
    disc->raycastTarget = false;
  }
  eng::Image* picture =
      eng::ui::CreateImage(*o.button, "Picture", Place::Top(-18, {120, 120}), icon, iconColor);
  picture->preserveAspect = true;
  picture->raycastTarget = false;
  o.picture = &picture->gameObject();
  eng::Text* text =
      eng::ui::CreateText(*o.button, "Caption", Place::Bottom(10, {180, 56}), caption, 34, kInk);
  text->raycastTarget = false;
  // A long caption shrinks from size 34 down to 20 to fit its 180 by 56 box.
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 20;
  text->resizeTextMaxSize = 34;
  o.label = &text->gameObject();
  VideoBadge(*o.button);
  // Switched off once all its children are in place; showing it is left to the holder of `button`.
  o.button->SetActive(false);
  return o;
}

}  // namespace

NewRewarded* BuildLevelOffers(GameObject& canvas, GameManager& gameManager) {
  GameObject* offers = &eng::ui::CreateRect(canvas, "Offers", Place::Fill())->gameObject();
  auto* rewarded = offers->AddComponent<NewRewarded>();
  const eng::Ref<NewRewarded> ref = rewarded;

  // Measured from the top left corner to the card's centre: 125 in and 420 down, which leaves 25
  // units between a 200 unit card and the edge.
  const Place left{{0, 1}, {0, 1}, {125, -420}, {200, 200}, {0.5f, 0.5f}};
  Place below = left;
  // 240 between centres puts the second card at -660 and leaves a gap of 40 between the two.
  below.position.y -= 240;
  const Offer kit =
      OfferCard(*offers, "Try Kit Button", left, "icon/ball", Color::White(), "TRY KIT", true);
  const Offer trail =
      OfferCard(*offers, "Try Trail Button", below, "icon/star", kOrange, "TRY TRAIL", true);
  Place right = left;
  // Both anchors move together so the card keeps its fixed size; x then changes sign because it is
  // measured from the right edge.
  right.anchorMin = right.anchorMax = {1, 1};
  right.position.x = -125;
  const Offer skip =
      OfferCard(*offers, "Skip Level Button", right, "icon/arrow_right", kPurple, "SKIP LEVEL");
  Place rightBelow = right;
  rightBelow.position.y -= 240;
  const Offer shots =
      OfferCard(*offers, "Extra Shots Button", rightBelow, "icon/ball", kOrange, "+3 SHOTS");

  rewarded->_kitButton = kit.button;
  rewarded->_kitImage = kit.picture;
  rewarded->_trailButton = trail.button;
  rewarded->_trailImage = trail.picture;
  rewarded->_skipButton = skip.button;
  rewarded->_shotsButton = shots.button;
  // The trail card starts 0.15 seconds after the kit card, so the pair does not move in step.
  rewarded->_kitTween = Nudge(*kit.button, 0.f);
  rewarded->_trailTween = Nudge(*trail.button, 0.15f);
  rewarded->_shotsTween = Nudge(*shots.button, 0.f);

  kit.button->GetComponent<eng::Button>()->onClick.AddListener(CallOn(ref, &NewRewarded::TryKit));
  trail.button->GetComponent<eng::Button>()->onClick.AddListener(
      CallOn(ref, &NewRewarded::TryTrail));
  skip.button->GetComponent<eng::Button>()->onClick.AddListener(
      CallOn(ref, &NewRewarded::SkipLevel));
  shots.button->GetComponent<eng::Button>()->onClick.AddListener(
      CallOn(ref, &NewRewarded::ExtraShots));

  // The skip and extra-shots offers nudge themselves now and then while they show.
  auto* nudge = offers->AddComponent<PeriodicEvent>();
  // The first nudge waits for the opening flight and 2 seconds more; the later ones follow at 4
  // second intervals.
  nudge->_initialDelay = kOpeningFlightSeconds + 2.f;
  nudge->_repeatDelay = 4.f;
  const eng::Ref<GameObject> skipRef = skip.button, shotsRef = shots.button;
  // This tween is not stored in `rewarded`; the action below is what replays it. The shots tween
  // is the one already stored there.
  eng::TweenAnimation* skipNudge = Nudge(*skip.button, 0.f);
  const eng::Ref<eng::TweenAnimation> skipTween = skipNudge, shotsTween = rewarded->_shotsTween;
  nudge->_action.AddListener([skipRef, shotsRef, skipTween, shotsTween] {
    // Both cards are tested at each tick, since either may be hidden or gone by then.
    if (skipRef && skipRef->activeInHierarchy() && skipTween) skipTween->Restart();
    if (shotsRef && shotsRef->activeInHierarchy() && shotsTween) shotsTween->Restart();
  });
  gameManager.newRewarded = rewarded;
  return rewarded;
}

}  // namespace golf
