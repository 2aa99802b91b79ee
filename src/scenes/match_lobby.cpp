/*
 * Builds the menu's match lobby: a tile and an invitation card that open it, and one screen
 * holding four panels, namely the avatar picker, the search, the connection notice and the coins
 * notice. Searching, staking and starting a match are left to PvP_Manager: buttons call into it,
 * and its events come back to listeners added here, which switch panels and change labels. The
 * builders run in a fixed order, because a listener copies the panel references it needs at the
 * moment it is attached. Listeners hold Ref handles and one shared list of panels, since the
 * record that ties the pieces together is gone once the build returns.
 */
#include "scenes/match_lobby.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/menu_audio.h"
#include "level/coins_spawner.h"
#include "menus/menu_scene_helper.h"
#include "opponent/match_avatars.h"
#include "opponent/match_rules.h"
#include "opponent/pvp_coins.h"
#include "opponent/pvp_manager.h"
#include "opponent/pvp_pop_up.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/back_action.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_builder.h"
#include "scenes/menu_style.h"
#include "store/coins_controller.h"
#include "store/store_tab.h"
#include "ui/calls.h"
#include "ui/menu_clicks.h"
#include "ui/punch_scale.h"

namespace golf {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Ref;
using eng::ui::Place;
namespace style = menu_style;

const Color kLobbyBottom = Color::Bytes(98, 64, 200);
const Color kLobbyTop = Color::Bytes(236, 110, 170);
const Color kFrameIdle = Color(1, 1, 1, 0.35f);

// Shows one panel of the lobby and hides the others.
struct Panels {
  // Filled while the lobby is being built. A panel left out of this list would stay as it is when
  // another one is shown, and the two would overlap.
  std::vector<Ref<GameObject>> all;
  void Show(const Ref<GameObject>& which) const {
    // One pass both shows and hides: each live entry is set active only if it is the wanted one.
    // An entry whose object is gone is skipped, and if the wanted panel is not in the list, the
    // whole list ends up hidden.
    for (const auto& p : all)
      if (p) p->SetActive(p == which);
  }
};

// A round avatar on a coloured disc: returns the picture.
eng::Image* Avatar(GameObject& parent, const std::string& name, const Place& place, Color disc) {
  // The disc is the parent and the picture fills it with a margin of 18. Callers get the picture
  // back, so they reach the disc through the picture's parent.
  eng::Image* back = eng::ui::CreateImage(parent, name, place, "ui/circle", disc);
  back->raycastTarget = false;
  eng::Image* pic = eng::ui::CreateImage(back->gameObject(), "Picture", Place::Fill(18),
                                         match::AvatarPictures().front(), Color::White());
  pic->raycastTarget = false;
  pic->preserveAspect = true;
  return pic;
}

// "icon/coin 50"
eng::Text* CoinAmount(GameObject& parent, const std::string& name, const Place& place,
                      const std::string& text, int size) {
  // Proportions follow the font size. At size 64 the coin is 70.4 wide and centred 38.4 from the
  // left edge, so it ends at 73.6. In a row 260 wide the text box is 176.8 wide with its centre
  // moved right by 44.8, so it begins at 86.4, just clear of the coin.
  GameObject& row = eng::ui::CreateRect(parent, name, place)->gameObject();
  eng::ui::CreateImage(
      row, "Coin",
      {{0, 0.5f}, {0, 0.5f}, {size * 0.6f, 0}, {size * 1.1f, size * 1.1f}, {0.5f, 0.5f}},
      "icon/coin", style::kGold)
      ->raycastTarget = false;
  eng::Text* t = style::Caption(row, "Amount",
                                {{0, 0}, {1, 1}, {size * 0.7f, 0}, {-size * 1.3f, 0}, {0.5f, 0.5f}},
                                text, size, style::kInk);
  // A balance or pot with more digits than the box can hold runs past its edge instead of wrapping
  // onto a second line.
  t->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  return t;
}

// What the builders pass to one another. It is a local of BuildMatchLobby, so a listener must copy
// the members it needs and never keep a reference to the record itself.
struct Lobby {
  GameObject* screen = nullptr;
  PvP_Manager* manager = nullptr;
  // Shared rather than copied, because listeners take hold of it before the list is complete. A
  // listener made with the first panel still sees the panels added later.
  std::shared_ptr<Panels> panels = std::make_shared<Panels>();
  // Each is set by the builder of that panel and is empty before that. A listener that copies one
  // too early would keep the empty value for good.
  Ref<GameObject> avatarPanel, searchPanel, connectionPanel, coinsPanel;
};

// Leaving the lobby calls the match off, which hands back a stake already in the pot
// (and PvP_Manager::OnDisable stops a search), and closes the lobby.
std::function<void()> LeaveLobby(const Lobby& lobby, MenuAudio* audio) {
  // The match is called off while the screen is still active, and hiding the screen comes last.
  // Each handle is tested on its own, so a missing sound player does not keep the lobby from
  // closing.
  return [s = Ref<GameObject>(lobby.screen), mr = Ref<PvP_Manager>(lobby.manager),
          a = Ref<MenuAudio>(audio)] {
    if (a) a->PlayCancelSound();
    if (mr) mr->CallOff();
    if (s) s->SetActive(false);
  };
}

// "CLOSE" at the foot of a notice.
void AddLeaveButton(GameObject& face, const MatchLobbyPlace& place, const Lobby& lobby) {
  eng::Button* close = eng::ui::CreateButton(face, "Close Button", Place::Bottom(50, {400, 130}),
                                             "CLOSE", Color::Bytes(150, 160, 180), 50);
  close->onClick.AddListener(LeaveLobby(lobby, place.audio));
}

// The entry on the main screen. The button sits on the card itself and the icon images do not take
// presses, so a press on the icon still reaches the card.
void BuildTile(const MatchLobbyPlace& place, const Lobby& lobby) {
  eng::Image* card = eng::ui::CreateImage(*place.matchSeat, "Match Tile", Place::Fill(), "ui/panel",
                                          Color::White());
  GameObject& tile = card->gameObject();
  eng::Image* back = eng::ui::CreateImage(tile, "Icon Back", Place::Top(-30, {150, 150}),
                                          "ui/circle", style::kRed);
  back->raycastTarget = false;
  eng::ui::CreateImage(back->gameObject(), "Icon", Place::Fill(30), "icon/trophy", Color::White())
      ->raycastTarget = false;
  style::Caption(tile, "Title", Place::Top(-190, {300, 60}), "MATCH", 36, style::kInk);
  style::Caption(tile, "Status", Place::Bottom(24, {300, 60}),
                 "WIN " + std::to_string(match::kLobbyPot) + " COINS", 26, style::kInkSoft)
      ->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  auto* press = tile.AddComponent<eng::Button>();
  AddClickSound(press, place.audio, true);
  // The screen is switched on and then put on the picker, whichever panel was showing when the
  // lobby was last closed. If the screen is gone, the press does nothing.
  press->onClick.AddListener(
      [s = Ref<GameObject>(lobby.screen), panels = lobby.panels, first = lobby.avatarPanel] {
        if (!s) return;
        s->SetActive(true);
        panels->Show(first);
      });
}

// The first panel a player sees. It hands PvP_Manager the large avatar picture and the row of
// selectable frames, and must be built before the coins panel, the tile and the invitation, which
// all copy its reference to return here.
void BuildAvatarPanel(const MatchLobbyPlace& place, Lobby& lobby) {
  PvP_Manager& m = *lobby.manager;
  GameObject& panel =
      eng::ui::CreateRect(*lobby.screen, "Avatar Panel", Place::Fill())->gameObject();
  lobby.avatarPanel = &panel;
  m._playerAvatarImage =
      Avatar(panel, "Player Avatar", Place::Top(-310, {300, 300}), style::kPanel);
  style::Caption(panel, "Hint", Place::Top(-630, {900, 80}), "CHOOSE YOUR AVATAR", 50,
                 Color::White());

  GameObject& grid =
      eng::ui::CreateRect(panel, "Avatars", Place::Top(-720, {920, 440}))->gameObject();
  const auto& pictures = match::AvatarPictures();
  const auto& colors = match::AvatarColors();
  // Four to a row, 230 apart: index 0 lands at x -345, y 110, and index 5 at x -115, y -110. Index
  // 4 and up all take the lower row, so the grid has places for eight. The colour list is read
  // with the same index and must be at least as long as the picture list.
  for (size_t i = 0; i < pictures.size(); ++i) {
    const float x = -345.f + 230.f * float(i % 4), y = i < 4 ? 110.f : -110.f;
    eng::Image* frame =
        eng::ui::CreateImage(grid, "Avatar " + std::to_string(i),
                             Place::Centered({x, y}, {200, 200}), "ui/circle", kFrameIdle);
    // Frames are added in picture order, so a frame's position in this list equals the index that
    // its button passes to SetPlayerAvatar.
    m._avatarSelections.push_back(frame);
    eng::Image* pic = eng::ui::CreateImage(frame->gameObject(), "Picture", Place::Fill(16),
                                           pictures[i], colors[i]);
    pic->raycastTarget = false;
    auto* pick = frame->gameObject().AddComponent<eng::Button>();
    AddClickSound(pick, place.audio);
    pick->onClick.AddListener([mr = Ref<PvP_Manager>(&m), i] {
      if (mr) mr->SetPlayerAvatar(int(i));
    });
  }

  eng::Image* stake = style::Card(panel, "Stake", Place::Bottom(420, {860, 200}));
  GameObject& face = stake->gameObject();
  style::Caption(face, "Stake Caption", Place::At({0.25f, 0.72f}, {0, 0}, {380, 60}), "STAKE", 40,
                 style::kInkSoft);
  // Both amounts come from the one pot constant that also sets the manager's _coins, so changing
  // that constant changes the stake and the prize shown here together.
  CoinAmount(face, "Stake Amount", Place::At({0.25f, 0.36f}, {0, 0}, {260, 90}),
             std::to_string(match::Stake(match::kLobbyPot)), 64);
  style::Caption(face, "Win Caption", Place::At({0.75f, 0.72f}, {0, 0}, {380, 60}), "WINNER TAKES",
                 40, style::kInkSoft);
  CoinAmount(face, "Win Amount", Place::At({0.75f, 0.36f}, {0, 0}, {260, 90}),
             std::to_string(match::kLobbyPot), 64);

  eng::Button* find = eng::ui::CreateButton(panel, "Find Button", Place::Bottom(200, {640, 170}),
                                            "FIND OPPONENT", style::kGreen, 62);
  AddClickSound(find, place.audio, true);
  // The picker passes 0 and the retry button passes 1. The coins-available events 0, 1 and 2 share
  // one listener in the search panel, so the search starts the same way from either button.
  find->onClick.AddListener([mr = Ref<PvP_Manager>(&m)] {
    if (mr) mr->BeginSearch(0);
  });
}

// Carries a search from its start to the PLAY button. The manager's events drive it: coins
// available resets the panel and looks for an opponent, opponent found changes the label, and
// coins collected brings up the button.
void BuildSearchPanel(const MatchLobbyPlace& place, Lobby& lobby) {
  PvP_Manager& m = *lobby.manager;
  GameObject& panel =
      eng::ui::CreateRect(*lobby.screen, "Search Panel", Place::Fill())->gameObject();
  lobby.searchPanel = &panel;
  eng::Image* you =
      Avatar(panel, "Player Side", Place::At({0.27f, 0.62f}, {0, 0}, {320, 320}), style::kPanel);
  eng::Image* them =
      Avatar(panel, "Opponent Side", Place::At({0.73f, 0.62f}, {0, 0}, {320, 320}), style::kPanel);
  // Only the rival's picture is given to the manager as a field. The player's own picture is
  // refreshed by the listener below at the start of each search, since the choice may have changed
  // in the picker.
  m._opponentAvatarImage = them;
  style::Caption(panel, "You", Place::At({0.27f, 0.62f}, {0, -210}, {320, 70}), "YOU", 48,
                 Color::White());
  style::Caption(panel, "Rival", Place::At({0.73f, 0.62f}, {0, -210}, {320, 70}), "RIVAL", 48,
                 Color::White());
  eng::Text* vs = style::Caption(panel, "Versus", Place::At({0.5f, 0.62f}, {0, 0}, {200, 140}),
                                 "VS", 110, style::kGold);
  vs->gameObject().AddComponent<eng::Outline>()->effectColor = Color::Bytes(120, 50, 0);
  eng::Text* status = style::Caption(panel, "Status", Place::At({0.5f, 0.44f}, {0, 0}, {900, 90}),
                                     "SEARCHING...", 60, Color::White());

  eng::Image* pot = style::Card(panel, "Pot", Place::At({0.5f, 0.31f}, {0, 0}, {520, 170}));
  style::Caption(pot->gameObject(), "Caption", Place::Top(-10, {500, 50}), "POT", 36,
                 style::kInkSoft);
  // CoinAmount returns the text, whose parent is the row that also holds the coin picture.
  m._coinsText =
      CoinAmount(pot->gameObject(), "Pot Amount", Place::Bottom(12, {300, 100}), "0", 72);
  // Both stakes fly from the two sides into the pot's coin.
  if (eng::Transform* coin = m._coinsText->transform().parent()->Find("Coin")) {
    m._coinsTarget = &coin->gameObject();
    auto* burst = panel.AddComponent<CoinsSpawner>();
    burst->AimAt(&coin->gameObject());
    m._coinsBurst = burst;
  }
  // These are the discs, one step up from the pictures that Avatar returned, so each side's coins
  // belong to the whole round badge.
  m._playerCoinsPlace = &you->transform().parent()->gameObject();
  m._opponentCoinsPlace = &them->transform().parent()->gameObject();

  eng::Button* play = eng::ui::CreateButton(panel, "Play Button", Place::Bottom(220, {560, 170}),
                                            "PLAY", style::kGreen, 70);
  // Hidden until the coins have been collected, so a match cannot be started from here while the
  // search is still running.
  play->gameObject().SetActive(false);
  AddClickSound(play, place.audio, true);
  play->onClick.AddListener(CallOn(Ref<PvP_Manager>(&m), &PvP_Manager::BeginMatch));
  eng::TweenAnimation* bounce =
      AddPunchScale(play->gameObject(), "in", {.duration = 0.4f, .amount = 0.15f, .vibrato = 5});

  // A search (from the picker or a retry) starts from a clean panel.
  auto begin = [mr = Ref<PvP_Manager>(&m), panels = lobby.panels, me = lobby.searchPanel,
                st = Ref<eng::Text>(status), p = Ref<GameObject>(&play->gameObject()),
                pot = Ref<eng::Text>(m._coinsText), y = Ref<eng::Image>(you)] {
    // Without a manager there is nothing to search with, so the panel is not even shown. Otherwise
    // FindOpponent comes last: the label, button, pot and avatar are reset before it can raise
    // events that change them again.
    if (!mr) return;
    panels->Show(me);
    if (st) st->text = "SEARCHING...";
    if (p) p->SetActive(false);
    if (pot) pot->text = "0";
    if (y) mr->ShowAvatar(*y, mr->PlayerAvatarIndex());
    mr->FindOpponent();
  };
  // The one listener is attached to all three events, so what the panel shows does not depend on
  // which of them is raised.
  m._onCoinsAvailable0.AddListener(begin);
  m._onCoinsAvailable1.AddListener(begin);
  m._onCoinsAvailable2.AddListener(begin);
  // An opponent alone does not bring up PLAY. The label changes and OpponentReady lets the manager
  // go on; the button waits for the coins.
  m._onOpponentFound.AddListener([mr = Ref<PvP_Manager>(&m), st = Ref<eng::Text>(status)] {
    if (st) st->text = "OPPONENT FOUND!";
    if (mr) mr->OpponentReady();
  });
  // The button is made active before its animation restarts, because the animation lives on the
  // button's own object. Restarting it also lets the bounce play again on a second search.
  m._onCoinsCollected.AddListener([p = Ref<GameObject>(&play->gameObject()),
                                   b = Ref<eng::TweenAnimation>(bounce),
                                   st = Ref<eng::Text>(status)] {
    if (st) st->text = "READY!";
    if (p) p->SetActive(true);
    if (b) b->Restart();
  });
  m._coinsSound.AddListener(CallOn(Ref<MenuAudio>(place.audio), &MenuAudio::PlayCoinsSound));
  m._coinSound.AddListener(CallOn(Ref<MenuAudio>(place.audio), &MenuAudio::PlayCoinSingleSound));
}

// A card over the lobby with a message and two buttons; returns the card.
GameObject& Notice(GameObject& parent, const std::string& name, const std::string& title,
                   const std::string& line, GameObject*& panelOut) {
  GameObject& panel = eng::ui::CreateRect(parent, name, Place::Fill())->gameObject();
  // Two objects matter to the caller: the full-size panel, handed out here, is what gets shown and
  // hidden, while the returned face is where the buttons and pictures go.
  panelOut = &panel;
  eng::Image* card = style::Card(panel, "Card", Place::Centered({0, 40}, {880, 1180}));
  GameObject& face = card->gameObject();
  style::Caption(face, "Title", Place::Top(-60, {820, 100}), title, 70, style::kRed);
  style::Caption(face, "Line", Place::Top(-170, {820, 140}), line, 42, style::kInkSoft);
  return face;
}

// Shown when the manager reports a failed connection. It offers another search or the way out of
// the lobby.
void BuildConnectionPanel(const MatchLobbyPlace& place, Lobby& lobby) {
  PvP_Manager& m = *lobby.manager;
  GameObject* panel = nullptr;
  GameObject& face = Notice(*lobby.screen, "Connection Panel", "NO CONNECTION",
                            "A MATCH NEEDS THE INTERNET.\nCHECK YOUR CONNECTION.", panel);
  // Must be set before the listener at the end of this function copies it.
  lobby.connectionPanel = panel;
  eng::ui::CreateImage(face, "Icon", Place::Centered({0, 120}, {300, 300}), "icon/close",
                       Color::Bytes(235, 72, 72, 70))
      ->raycastTarget = false;
  eng::Text* stake = style::Caption(face, "Stake Line", Place::Centered({0, -110}, {820, 80}),
                                    "YOUR COINS ARE SAFE", 44, style::kInk);
  eng::Button* retry = eng::ui::CreateButton(face, "Retry Button", Place::Bottom(210, {600, 160}),
                                             "TRY AGAIN", style::kGreen, 60);
  AddClickSound(retry, place.audio, true);
  retry->onClick.AddListener([mr = Ref<PvP_Manager>(&m)] {
    if (mr) mr->BeginSearch(1);
  });
  AddLeaveButton(face, place, lobby);
  m._onConnectionFailed.AddListener([mr = Ref<PvP_Manager>(&m), panels = lobby.panels,
                                     me = lobby.connectionPanel, st = Ref<eng::Text>(stake)] {
    // Nothing happens without the manager, since the line about the coins would then have no
    // refund behind it.
    if (!mr) return;
    // Whatever was in the pot goes back before the screen says so.
    mr->CallOff();
    panels->Show(me);
    if (st) st->text = "YOUR COINS ARE SAFE";
  });
}

// Shown when the balance does not cover the stake. PvP_Coins fills the list from a template entry
// built here, and its two events lead either back to the picker or on to the store.
void BuildCoinsPanel(const MatchLobbyPlace& place, Lobby& lobby) {
  PvP_Manager& m = *lobby.manager;
  GameObject* panel = nullptr;
  GameObject& face = Notice(*lobby.screen, "Coins Panel", "NOT ENOUGH COINS",
                            "A MATCH TAKES " + std::to_string(match::Stake(match::kLobbyPot)) +
                                " COINS.\nGET MORE BELOW.",
                            panel);
  lobby.coinsPanel = panel;

  // One offer entry: picture, name, amount, a free mark and the button.
  eng::Image* entry =
      eng::ui::CreateImage(*place.prototypes, "Offer Entry", Place::Top(0, {780, 150}),
                           "ui/rounded", Color::Bytes(240, 244, 252));
  entry->raycastTarget = false;
  GameObject& e = entry->gameObject();
  // The same 150 as the entry's own height, given to the list's layout so that rows keep their
  // size when stacked.
  e.AddComponent<eng::LayoutElement>()->preferredHeight = 150;
  eng::ui::CreateImage(e, "Picture", Place{{0, 0.5f}, {0, 0.5f}, {85, 0}, {120, 120}, {0.5f, 0.5f}},
                       "icon/coin", style::kGold)
      ->raycastTarget = false;
  style::Caption(e, "Name", Place{{0, 0.5f}, {1, 0.5f}, {-20, 28}, {-400, 60}, {0.5f, 0.5f}}, "",
                 38)
      ->alignment = eng::TextAnchor::MiddleLeft;
  style::Caption(e, "Amount", Place{{0, 0.5f}, {1, 0.5f}, {-20, -30}, {-400, 56}, {0.5f, 0.5f}}, "",
                 36, style::kGold)
      ->alignment = eng::TextAnchor::MiddleLeft;
  eng::Button* get = eng::ui::CreateButton(
      e, "Button", Place{{1, 0.5f}, {1, 0.5f}, {-120, 0}, {200, 110}, {0.5f, 0.5f}}, "STORE",
      style::kPurple, 38);
  // The mark fills the whole button and covers its STORE caption when shown. It does not take
  // presses, so the button under it still does. It starts hidden, which makes the paid look the
  // template's default.
  GameObject& free = eng::ui::CreateImage(get->gameObject(), "Free Mark", Place::Fill(),
                                          "ui/button", style::kGreen)
                         ->gameObject();
  free.GetComponent<eng::Image>()->raycastTarget = false;
  eng::ui::CreateImage(free, "Icon", Place::Centered({-56, 4}, {46, 46}), "icon/video",
                       Color::White())
      ->raycastTarget = false;
  style::Caption(free, "Text", Place::Centered({22, 4}, {110, 56}), "FREE", 34, Color::White());
  free.SetActive(false);

  // The insets leave room for the title lines above and the CLOSE button below. On a face of 880
  // by 1180 the list is 820 by 560 with its centre 40 under the middle, so it runs from 270 to 830
  // above the bottom edge, while the button ends at 180.
  eng::ScrollRect* list = eng::ui::CreateScrollView(
      face, "Offers", Place{{0, 0}, {1, 1}, {0, -40}, {-60, -620}, {0.5f, 0.5f}}, 16.f);
  auto* offers = face.AddComponent<PvP_Coins>();
  offers->_offerPrefab = &e;
  offers->_coinsParent = &list->content->gameObject();
  // Enough coins again: back to the picker.
  offers->_onCoinsGranted.AddListener([mr = Ref<PvP_Manager>(&m), panels = lobby.panels,
                                       first = lobby.avatarPanel, a = Ref<MenuAudio>(place.audio)] {
    if (a) a->PlayCoinsSound();
    // With no coins controller the balance counts as 0. The picker returns only when the balance
    // reaches the stake, and exactly the stake is enough; after a smaller grant the sound plays
    // but the offers stay up for another one.
    const int balance = CoinsController::instance ? CoinsController::instance->coins : 0;
    if (mr && balance >= match::Stake(mr->_coins)) panels->Show(first);
  });
  // A paid offer: the lobby gives way to the store's coin tab.
  offers->_onStoreOffer.AddListener([s = Ref<GameObject>(lobby.screen),
                                     h = Ref<MenuSceneHelper>(place.helper),
                                     a = Ref<MenuAudio>(place.audio)] {
    if (a) a->PlaySmallClickSound();
    // The store is checked before the lobby is hidden, so a missing store leaves the player on
    // this panel and not on an empty screen. The store screen is then opened first and its tab
    // chosen afterwards.
    if (!h || !h->storeScreen) return;
    if (s) s->SetActive(false);
    h->storeScreen->SetActive(true);
    if (auto* tabs = h->storeScreen->GetComponentInChildren<StoreTab>()) tabs->SetTabCoin();
  });
  AddLeaveButton(face, place, lobby);
  m._onNotEnoughCoins.AddListener(
      [panels = lobby.panels, me = lobby.coinsPanel] { panels->Show(me); });
}

// The invitation: a card that pops up at the foot of the main screen once, without
// holding up the rest of the screen.
void BuildInvitation(const MatchLobbyPlace& place, const Lobby& lobby) {
  eng::Image* card = style::Card(*place.mainScreen, "Match Invitation",
                                 Place::Bottom(14, {940, 150}), Color::Bytes(255, 246, 230));
  // The image that style::Card returns is the face, and its parent is treated as the whole card:
  // it is what gets animated, shown and hidden. This relies on Card giving the face a parent of
  // its own, as the parent would otherwise be the main screen.
  GameObject& holder = card->transform().parent()->gameObject();
  GameObject& face = card->gameObject();
  eng::Image* badge = eng::ui::CreateImage(
      face, "Badge", Place{{0, 0.5f}, {0, 0.5f}, {95, 0}, {130, 130}, {0.5f, 0.5f}}, "ui/circle",
      style::kRed);
  badge->raycastTarget = false;
  eng::ui::CreateImage(badge->gameObject(), "Icon", Place::Fill(26), "icon/trophy", Color::White())
      ->raycastTarget = false;
  style::Caption(face, "Line", Place{{0, 0.5f}, {1, 0.5f}, {-30, 24}, {-500, 60}, {0.5f, 0.5f}},
                 "NEW: PLAY A MATCH!", 36, style::kInk)
      ->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  style::Caption(face, "Line 2", Place{{0, 0.5f}, {1, 0.5f}, {-30, -28}, {-500, 50}, {0.5f, 0.5f}},
                 "BEAT A RIVAL, WIN " + std::to_string(match::kLobbyPot) + " COINS", 26,
                 style::kInkSoft);
  eng::Button* play = eng::ui::CreateButton(
      face, "Play Button", Place{{1, 0.5f}, {1, 0.5f}, {-185, 0}, {190, 100}, {0.5f, 0.5f}}, "PLAY",
      style::kGreen, 44);
  eng::Button* close = eng::ui::CreateIconButton(
      face, "Close Button", {{1, 1}, {1, 1}, {-34, -34}, {64, 64}, {0.5f, 0.5f}}, "icon/close",
      style::kLocked);
  AddClickSound(play, place.audio, true);
  // Takes the card away and then opens the lobby on the picker, in the same order as the tile.
  play->onClick.AddListener([h = Ref<GameObject>(&holder), s = Ref<GameObject>(lobby.screen),
                             panels = lobby.panels, first = lobby.avatarPanel] {
    if (h) h->SetActive(false);
    if (s) s->SetActive(true);
    panels->Show(first);
  });
  close->onClick.AddListener([h = Ref<GameObject>(&holder), a = Ref<MenuAudio>(place.audio)] {
    if (a) a->PlayCancelSound();
    if (h) h->SetActive(false);
  });
  AddPunchScale(holder, "in", {.duration = 0.45f, .amount = 0.12f, .vibrato = 5, .autoPlay = true});
  auto* popUp = holder.AddComponent<PvP_PopUp>();
  // The stake, not the pot: what the player has to put in, while the card's text names what can be
  // won.
  popUp->_betAmount = match::Stake(match::kLobbyPot);
  // Hidden at once. The delayed call below is placed on the menu helper and not on this card,
  // which is inactive while it waits. The helper is used without a test here, so it must not be
  // null.
  holder.SetActive(false);
  // The menu offers it a moment after it opens, once the coins are counted.
  place.helper->Invoke(
      [p = Ref<PvP_PopUp>(popUp)] {
        if (p) p->Show();
      },
      1.5f);
}

}  // namespace

// The canvas, main screen, tile seat, prototypes holder and helper are all used directly and must
// exist. The audio may be missing, as the listeners here test it before playing a sound.
void BuildMatchLobby(const MatchLobbyPlace& place) {
  Lobby lobby;
  GameObject& screen =
      eng::ui::CreateRect(*place.canvas, "Match Lobby", Place::Fill())->gameObject();
  lobby.screen = &screen;
  style::Sky(screen, kLobbyBottom, kLobbyTop);
  eng::Text* title =
      style::Caption(screen, "Title", Place::Top(-180, {900, 110}), "MATCH", 80, Color::White());
  title->gameObject().AddComponent<eng::Shadow>()->effectColor = Color(0, 0.05f, 0.2f, 0.45f);

  auto* m = screen.AddComponent<PvP_Manager>();
  lobby.manager = m;
  // The same lists the picker's grid is built from, so an avatar index means the same picture and
  // colour in both places.
  m->_avatars = match::AvatarPictures();
  m->_avatarColors = match::AvatarColors();
  // The whole pot, not one player's share. Code that needs the share passes this through
  // match::Stake, as the coins panel does.
  m->_coins = match::kLobbyPot;
  m->_minSearchDuration = 2.f;
  m->_maxSearchDuration = 4.f;
  m->_coinsDuration = 1.2f;

  // The panels are made first so each can hand the screen on to the others.
  BuildAvatarPanel(place, lobby);
  // Each panel joins the list right after its builder has set the reference; adding it earlier
  // would store an empty one.
  lobby.panels->all.push_back(lobby.avatarPanel);
  BuildSearchPanel(place, lobby);
  lobby.panels->all.push_back(lobby.searchPanel);
  BuildConnectionPanel(place, lobby);
  lobby.panels->all.push_back(lobby.connectionPanel);
  BuildCoinsPanel(place, lobby);
  lobby.panels->all.push_back(lobby.coinsPanel);

  eng::Button* back = eng::ui::CreateIconButton(
      screen, "Back Button", {{0, 1}, {0, 1}, {110, -110}, {130, 130}, {0.5f, 0.5f}},
      "icon/arrow_left", style::kOrange);
  back->onClick.AddListener(LeaveLobby(lobby, place.audio));
  screen.AddComponent<eng::BackAction>()->button = back;
  // No panel has been chosen yet, so all four are still switched on under the hidden screen.
  // Whatever opens the lobby must therefore also call Show, as the tile and the invitation do.
  screen.SetActive(false);
  BuildTile(place, lobby);
  BuildInvitation(place, lobby);
}

}  // namespace golf
