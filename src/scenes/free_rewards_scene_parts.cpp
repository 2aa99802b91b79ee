/*
 * Builds the free rewards screen in code: a popup with an hourly gift and a row of video rewards,
 * and the button on the main screen that opens it. BuildFreeRewards creates a FreeRewards
 * component first; the helpers then create the widgets and store them, with amounts and delays, in
 * that component's fields, and connect the buttons to its claim methods. Nothing here runs timers
 * or pays out. The listeners hold Refs and test them or go through CallOn, since buttons and their
 * targets can be destroyed separately.
 */
#include "scenes/free_rewards_scene_parts.h"

#include <string>

#include "audio/menu_audio.h"
#include "menus/free_rewards.h"
#include "menus/menu_scene_helper.h"
#include "menus/ui_shiny.h"
#include "platform/ui/back_action.h"
#include "platform/ui/ui_builder.h"
#include "scenes/menu_style.h"
#include "ui/calls.h"
#include "ui/menu_clicks.h"

namespace golf {

namespace {

using eng::Color;
using eng::GameObject;
using eng::ui::Place;
namespace style = menu_style;

// What the row pays and how long each reward rests after a claim.
struct RowReward {
  int coins;
  Clock rest;
};
// One entry makes one card, and the coin piles and positions follow from the count. Four cards
// take 4 * 200 + 3 * 12 = 836 of the row's 840 units, so a fifth entry needs narrower cards or a
// wider row.
constexpr RowReward kRow[] = {
    {100, {0, 2, 0, 0}}, {150, {0, 2, 0, 0}}, {200, {0, 2, 0, 0}}, {300, {0, 2, 0, 0}}};
constexpr int kHourlyCoins = 50;
constexpr Clock kHourlyRest{0, 1, 0, 0};
constexpr float kCardWidth = 200, kCardGap = 12;

// The breathing halo round a button that can be collected.
UIShiny* Shine(GameObject& parent, const std::string& name, const Place& place) {
  eng::Image* halo =
      eng::ui::CreateImage(parent, name, place, "ui/rounded", Color::Bytes(255, 200, 40));
  // The halo is larger than its button and decorative, so it must not catch presses. The same
  // setting is used on the other images here that only decorate.
  halo->raycastTarget = false;
  auto* shine = halo->gameObject().AddComponent<UIShiny>();
  shine->minAlpha = 0.35f;
  shine->maxAlpha = 1.f;
  shine->growth = 0.05f;
  return shine;
}

// A pile of coins, one more coin for each later reward of the row.
GameObject& CoinPile(GameObject& parent, int coins) {
  GameObject& pile =
      eng::ui::CreateRect(parent, "Reward Image", Place::Top(-50, {180, 150}))->gameObject();
  for (int c = 0; c < coins; ++c) {
    // Centres the pile whatever its size: four coins land at x = -33, -11, 11 and 33, and a single
    // coin at 0. Coins with an odd index are raised by 14, which gives the pile its zigzag.
    const float x = (c - (coins - 1) * 0.5f) * 22.f;
    const float y = (c % 2 == 0 ? 0.f : 14.f);
    eng::Image* coin =
        eng::ui::CreateImage(pile, "Coin " + std::to_string(c), Place::Centered({x, y}, {100, 100}),
                             "icon/coin", style::kGold);
    coin->raycastTarget = false;
  }
  return pile;
}

// Builds the gift box inside the card and fills in the hourly fields of rewards. The halo is
// created before the button so that it lies beneath it.
void BuildHourly(FreeRewards& rewards, GameObject& card, MenuAudio* audio) {
  eng::Image* box = eng::ui::CreateImage(card, "Hourly Reward", Place::Top(-150, {800, 400}),
                                         "ui/rounded", Color::Bytes(255, 246, 222));
  box->raycastTarget = false;
  GameObject& b = box->gameObject();
  eng::Image* glow = eng::ui::CreateImage(
      b, "Glow", Place{{0, 0.5f}, {0, 0.5f}, {150, 30}, {260, 260}, {0.5f, 0.5f}}, "ui/glow",
      Color(1.f, 0.8f, 0.3f, 0.5f));
  glow->raycastTarget = false;
  eng::Image* coin = eng::ui::CreateImage(
      b, "Coin", Place{{0, 0.5f}, {0, 0.5f}, {150, 30}, {170, 170}, {0.5f, 0.5f}}, "icon/coin",
      style::kGold);
  coin->raycastTarget = false;
  // The caption is stretched across the box and then reduced by 300, so it is 800 - 300 = 500
  // wide. Shifted by 130, it runs from 280 to 780, starting where the glow ends at 150 + 130 =
  // 280.
  style::Caption(b, "Title", Place{{0, 1}, {1, 1}, {130, -70}, {-300, 70}, {0.5f, 0.5f}},
                 "HOURLY GIFT", 52, style::kOrange);
  rewards.hourlyRewardLabel =
      style::Caption(b, "Label", Place{{0, 1}, {1, 1}, {130, -140}, {-300, 60}, {0.5f, 0.5f}},
                     "Claim your free reward", 36, style::kInkSoft);
  rewards.hourlyRewardShiny =
      Shine(b, "Shine", Place{{0.5f, 0}, {0.5f, 0}, {130, 100}, {496, 166}, {0.5f, 0.5f}});
  eng::Button* claim = eng::ui::CreateButton(
      b, "Hourly Button", Place{{0.5f, 0}, {0.5f, 0}, {130, 100}, {460, 130}, {0.5f, 0.5f}},
      std::to_string(kHourlyCoins) + " COLLECT", style::kGreen, 50);
  rewards.hourlyRewardButton = claim;
  // The button's label is looked up by its child's name; if there is no such child,
  // hourlyRewardText is simply not set.
  if (eng::Transform* text = claim->transform().Find("Text"))
    rewards.hourlyRewardText = text->gameObject().GetComponent<eng::Text>();
  AddClickSound(claim, audio, true);
  claim->onClick.AddListener(
      CallOn(eng::Ref<FreeRewards>(&rewards), &FreeRewards::HourlyRewardClaim));
  // The same constant is printed on the button above, so the amount shown and the amount recorded
  // cannot drift apart.
  rewards.hourlyReward = kHourlyCoins;
  rewards.hourlyRewardDelay = kHourlyRest;
}

// Builds one card and returns its record for the caller to store. index must be a valid position
// in kRow, as it is not checked, and the record has to be stored at that same position in rewards,
// because the button claims by index.
Rewards BuildRowReward(FreeRewards& owner, GameObject& row, int index, MenuAudio* audio) {
  const RowReward& authored = kRow[index];
  // For four cards this gives x = -318, -106, 106 and 318. The count is unsigned, but multiplying
  // by 0.5f makes it a float before it is subtracted, so the cards on the left get proper negative
  // positions.
  const float x = (index - (std::size(kRow) - 1) * 0.5f) * (kCardWidth + kCardGap);
  eng::Image* card = eng::ui::CreateImage(row, "Reward " + std::to_string(index),
                                          Place::Centered({x, 0}, {kCardWidth, 500}), "ui/rounded",
                                          Color::Bytes(236, 242, 252));
  card->raycastTarget = false;
  GameObject& c = card->gameObject();
  Rewards r;
  eng::Image* step = eng::ui::CreateImage(
      c, "Step", {{0, 1}, {0, 1}, {34, -34}, {56, 56}, {0.5f, 0.5f}}, "ui/circle", style::kBlue);
  step->raycastTarget = false;
  style::Caption(step->gameObject(), "Number", Place::Fill(), std::to_string(index + 1), 32,
                 Color::White());
  // Indexes start at 0, so the first card shows one coin and the fourth shows four. The pile shows
  // rank, not the amount paid.
  r.rewardImage = &CoinPile(c, index + 1);
  r.amountText = style::Caption(c, "Amount", Place::Top(-215, {190, 70}),
                                std::to_string(authored.coins), 60, style::kInk);
  style::Caption(c, "Coins", Place::Top(-280, {190, 40}), "COINS", 30, style::kInkSoft);

  // This holder groups the halo, the button and the countdown, which share one area at the bottom
  // of the card.
  GameObject& claim = eng::ui::CreateRect(c, "Claim", Place::Bottom(26, {180, 120}))->gameObject();
  r.UIShiny = Shine(claim, "Shine", Place::Fill(-16));
  eng::Button* button =
      eng::ui::CreateButton(claim, "Button", Place::Fill(), "GET", style::kGreen, 42);
  r.button = button;
  r.buttonImage = &button->gameObject();
  if (eng::Transform* text = button->transform().Find("Text")) {
    r.buttonText = text->gameObject().GetComponent<eng::Text>();
    // Moves the label to the right to make room for the icon at the button's left edge.
    text->gameObject().GetComponent<eng::RectTransform>()->SetAnchoredPosition({30, 3});
  }
  eng::Image* video = eng::ui::CreateImage(
      button->gameObject(), "Video", Place{{0, 0.5f}, {0, 0.5f}, {46, 4}, {56, 56}, {0.5f, 0.5f}},
      "icon/video", Color::White());
  video->raycastTarget = false;
  r.adImage = &video->gameObject();
  // The lock sits on the same spot as the video icon, and neither is hidden here, so whoever uses
  // the record has to show one at a time.
  eng::Image* lock = eng::ui::CreateImage(
      button->gameObject(), "Lock", Place{{0, 0.5f}, {0, 0.5f}, {46, 4}, {52, 52}, {0.5f, 0.5f}},
      "icon/lock", Color::White());
  lock->raycastTarget = false;
  r.lockImage = &lock->gameObject();
  eng::Text* countdown =
      style::Caption(claim, "Countdown", Place::Fill(), "00 : 00 : 00", 30, style::kInkSoft);
  // Lets the time run past the edges of its box instead of breaking onto a second line.
  countdown->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  r.buttonText2 = countdown;
  // The countdown covers the same area as the button, so it starts hidden; otherwise both would be
  // visible at once.
  countdown->gameObject().SetActive(false);

  AddClickSound(button, audio, true);
  // Captures a Ref and a copy of the index, not the references passed to this function, because
  // the listener runs long after it has returned.
  button->onClick.AddListener([ref = eng::Ref<FreeRewards>(&owner), index] {
    if (ref) ref->ClaimReward(index);
  });
  r.amount = authored.coins;
  r.delay = authored.rest;
  // The first reward starts claimable, the rest wait for the one before them.
  r.rewardState = index == 0 ? Rewards::RewardState::READY_AND_UNLOCKED
                             : Rewards::RewardState::READY_AND_LOCKED;
  return r;
}

}  // namespace

FreeRewards& BuildFreeRewards(GameObject& canvas, GameObject& seat, MenuSceneHelper& helper,
                              MenuAudio* audio) {
  // The holder stays active so the timers and the badge run while the panel is shut.
  GameObject& holder = eng::ui::CreateRect(canvas, "Free Rewards", Place::Fill())->gameObject();
  // Sits on the holder and not on the panel: closing deactivates the panel, and the component has
  // to stay active through that.
  auto* rewards = holder.AddComponent<FreeRewards>();
  rewards->menuAudio = audio;

  // Popup writes the card's address here, so card may be used only after that call.
  GameObject* card = nullptr;
  GameObject& panel =
      style::Popup(holder, "Free Rewards Panel", {900, 1420}, "FREE REWARDS", style::kGreen, &card);
  // The component and the menu helper are given the same panel object, so both act on the one
  // popup.
  rewards->freeRewardPanel = &panel;
  helper.freeRewards = &panel;

  BuildHourly(*rewards, *card, audio);
  style::Caption(*card, "Row Title", Place::Top(-590, {820, 60}), "WATCH A VIDEO FOR MORE", 42,
                 style::kInk);
  style::Caption(*card, "Row Hint", Place::Top(-650, {820, 50}), "EACH ONE OPENS THE NEXT", 30,
                 style::kInkSoft);
  GameObject& row = eng::ui::CreateRect(*card, "Row", Place::Top(-720, {840, 500}))->gameObject();
  // Cards are appended in index order, which keeps each position in rewards equal to the index its
  // button passes to ClaimReward. The cast matches the signed index that BuildRowReward takes.
  for (int i = 0; i < static_cast<int>(std::size(kRow)); ++i)
    rewards->rewards.push_back(BuildRowReward(*rewards, row, i, audio));

  eng::Button* close = eng::ui::CreateButton(*card, "Close Button", Place::Bottom(50, {420, 140}),
                                             "CLOSE", style::kBlue, 52);
  // Gives the panel's back action the close button, so going back and pressing CLOSE share one
  // listener with its sound.
  panel.AddComponent<eng::BackAction>()->button = close;
  // Closing only deactivates the panel, so its widgets and their state are kept for the next time
  // it opens. The sound is skipped when there is no audio object, but the panel still closes.
  close->onClick.AddListener([p = eng::Ref<GameObject>(&panel), a = eng::Ref<MenuAudio>(audio)] {
    if (a) a->PlayCancelSound();
    if (p) p->SetActive(false);
  });

  // The entry on the main screen, with the badge at its corner.
  eng::Button* entry =
      eng::ui::CreateButton(seat, "Free Rewards Button", Place::Centered({0, -24}, {620, 112}),
                            "FREE REWARDS", style::kPink, 50);
  // Shifts the label to the right so that it clears the gift icon at the left edge.
  if (eng::Transform* text = entry->transform().Find("Text"))
    text->gameObject().GetComponent<eng::RectTransform>()->SetAnchoredPosition({40, 3});
  eng::ui::CreateImage(entry->gameObject(), "Gift",
                       Place{{0, 0.5f}, {0, 0.5f}, {70, 4}, {80, 80}, {0.5f, 0.5f}}, "icon/gift",
                       Color::White())
      ->raycastTarget = false;
  eng::Image* badge = eng::ui::CreateImage(entry->gameObject(), "Badge",
                                           {{1, 1}, {1, 1}, {-14, -10}, {72, 72}, {0.5f, 0.5f}},
                                           "ui/circle", style::kRed);
  badge->raycastTarget = false;
  style::Caption(badge->gameObject(), "Mark", Place::Fill(), "!", 50, Color::White());
  // The component gets the whole badge object, so switching it on or off takes the exclamation
  // mark along. It starts hidden, so no notice shows until something activates it.
  rewards->notificationIcon = &badge->gameObject();
  badge->gameObject().SetActive(false);
  AddClickSound(entry, audio, true);
  // Opening activates the panel built above and constructs nothing new.
  entry->onClick.AddListener([p = eng::Ref<GameObject>(&panel)] {
    if (p) p->SetActive(true);
  });
  return *rewards;
}

}  // namespace golf
