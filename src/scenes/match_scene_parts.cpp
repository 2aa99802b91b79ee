#include "scenes/match_scene_parts.h"

#include <tuple>

#include "level/coins_spawner.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "opponent/ai_manager.h"
#include "opponent/match_avatars.h"
#include "opponent/match_rules.h"
#include "opponent/pvp_controller.h"
#include "opponent/pvp_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace golf {

namespace {

using eng::Color;
using eng::ui::Place;

const Color kInk = Color::Bytes(24, 32, 48, 190);
const Color kGreen = Color::Bytes(88, 204, 92);
// The heads-up panel's top edge below the screen's top and its width (canvas units).
constexpr float kHudTop = 230.f;
constexpr float kHudWidth = 960.f;
// How far each side's avatar on the start overlay stands from the middle, so the pair
// stays together on a wide window.
constexpr float kStartSpread = 230.f;

// The opponent's tuning: a strike like the player's full pull, a ball that rolls like
// the player's, and three presets from steady to wild.
void AddAiManager(eng::Scene& scene) {
  auto* m = scene.CreateGameObject("AI Manager")->AddComponent<AiManager>();
  m->_aiOpponent = {"Player/Opponent"};
  m->MaxForce = 20.f;
  m->MaxDistance = 8.f;
  m->NodeCheckRadius = 4.f;
  m->DragNormal = 0.8f;
  m->AngularDragNormal = 1.5f;
  m->SleepThresholdNormal = 0.05f;
  m->MaxAngularVelocityNormal = 500.f;
  m->DragSlide = 0.05f;
  m->AngularDragSlide = 0.05f;
  m->SleepThresholdSlide = 0.005f;
  m->MaxAngularVelocitySlide = 500.f;
  m->_difficultyPresets = {
      {{0.f, 0.6f}, {-2.f, 2.f}, {0.8f, 1.4f}},
      {{0.f, 1.2f}, {-5.f, 5.f}, {1.0f, 1.8f}},
      {{0.5f, 2.0f}, {-9.f, 9.f}, {1.2f, 2.2f}},
  };
}

eng::Image* Avatar(eng::GameObject& parent, const char* name, const Place& place) {
  eng::Image* back =
      eng::ui::CreateImage(parent, std::string(name) + " Frame", place, "ui/circle", kInk);
  back->raycastTarget = false;
  eng::Image* pic = eng::ui::CreateImage(back->gameObject(), name, Place::Fill(16), "icon/ball");
  pic->raycastTarget = false;
  return pic;
}

// "SHOTS : 00" between an avatar and the dial; a long count shrinks rather than runs
// into either.
eng::Text* ShotsCounter(eng::GameObject& hud, const char* name, const Place& place) {
  eng::Text* t = eng::ui::CreateText(hud, name, place, "SHOTS : 00", 32);
  t->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  t->resizeTextForBestFit = true;
  t->resizeTextMinSize = 20;
  t->resizeTextMaxSize = 32;
  return t;
}

// The result panel as it opens (once a scene): the round is over, so the level's pause
// button goes with it; and on a loss the doubling advert wins the stake back, which its
// button says rather than doubling a pot of nothing.
class MatchResultLook : public eng::Component {
 public:
  eng::Ref<PvP_Manager> manager;
  eng::Ref<eng::Text> doubleLabel;

  void Start() override {
    if (GameManager::instance && GameManager::instance->pauseButton)
      GameManager::instance->pauseButton->SetActive(false);
    if (manager && doubleLabel && manager->_result == PvP_Manager::Result::Lose)
      doubleLabel->text = "WIN BACK " + std::to_string(match::Stake(manager->_coins));
  }
};

}  // namespace

void BuildMatchParts(eng::Scene& scene, eng::GameObject* levelPanel) {
  // A match counts its own strokes: the level's number and shot bar make way for its panel.
  if (levelPanel)
    for (const char* name : {"Level Badge", "Shots"})
      if (eng::Transform* t = levelPanel->transform().Find(name)) t->gameObject().SetActive(false);
  AddAiManager(scene);
  eng::Canvas* canvas = eng::ui::CreateCanvas("Match Canvas", 4, &scene);
  eng::ui::FitAnyScreen(*canvas);
  eng::GameObject& root = canvas->gameObject();

  // The result panel, inactive until the match is decided.
  eng::GameObject& resultGo =
      eng::ui::CreateRect(root, "Match Result", Place::Fill())->gameObject();
  eng::ui::CreateImage(resultGo, "Shade", Place::Fill(), "ui/white", Color::Bytes(10, 14, 24, 200));
  eng::GameObject& card =
      eng::ui::CreateImage(resultGo, "Card", Place::Centered({0, 0}, {900, 900}), "ui/rounded",
                           kInk)
          ->gameObject();
  auto* manager = resultGo.AddComponent<PvP_Manager>();
  manager->_coins = match::kLobbyPot;
  manager->_avatars = match::AvatarPictures();
  manager->_avatarColors = match::AvatarColors();
  manager->_playerAvatarImage =
      Avatar(card, "Player Avatar", Place::At({0.25f, 0.6f}, {0, 0}, {220, 220}));
  manager->_opponentAvatarImage =
      Avatar(card, "Opponent Avatar", Place::At({0.75f, 0.6f}, {0, 0}, {220, 220}));
  manager->_coinsText =
      eng::ui::CreateText(card, "Pot", Place::At({0.5f, 0.405f}, {0, 0}, {820, 90}),
                          std::to_string(manager->_coins), 72, Color::Bytes(255, 214, 64));
  for (auto [name, x, text] : {std::tuple{"You", 0.25f, "YOU"}, {"Rival", 0.75f, "RIVAL"}})
    eng::ui::CreateText(card, name, Place::At({x, 0.6f}, {0, -140}, {300, 56}), text, 40)
        ->raycastTarget = false;
  eng::ui::CreateText(card, "Versus", Place::At({0.5f, 0.6f}, {0, 0}, {200, 100}), "VS", 64,
                      Color::Bytes(255, 214, 64))
      ->raycastTarget = false;
  eng::ui::CreateText(card, "Pot Caption", Place::At({0.5f, 0.405f}, {0, 60}, {300, 40}), "POT", 32,
                      Color(1, 1, 1, 0.7f))
      ->raycastTarget = false;
  // The pot flies out to whoever it goes to.
  manager->_coinsTarget = &manager->_coinsText->gameObject();
  auto* toPlayer = resultGo.AddComponent<CoinsSpawner>();
  toPlayer->AimAt(&manager->_playerAvatarImage->transform().parent()->gameObject());
  manager->_coinsBurst = toPlayer;
  auto* toOpponent = card.AddComponent<CoinsSpawner>();
  toOpponent->AimAt(&manager->_opponentAvatarImage->transform().parent()->gameObject());
  manager->_opponentCoinsBurst = toOpponent;
  auto title = [&](const char* name, const char* text) {
    eng::Text* t = eng::ui::CreateText(card, name, Place::Top(-60, {860, 120}), text, 84);
    t->gameObject().SetActive(false);
    return &t->gameObject();
  };
  manager->_playerWin = title("You Win", "YOU WIN!");
  manager->_opponentWin = title("You Lose", "YOU LOSE");
  manager->_matchDraw = title("Draw", "DRAW");
  eng::Button* doubleIt = eng::ui::CreateButton(card, "Double", Place::Bottom(180, {620, 120}),
                                                "x2 COINS", Color::Bytes(255, 150, 40));
  eng::Button* home =
      eng::ui::CreateButton(card, "Home", Place::Bottom(40, {620, 120}), "MENU", kGreen);
  auto* look = resultGo.AddComponent<MatchResultLook>();
  look->manager = manager;
  if (eng::Transform* label = doubleIt->transform().Find("Text"))
    look->doubleLabel = label->gameObject().GetComponent<eng::Text>();
  eng::Ref<PvP_Manager> mref(manager);
  doubleIt->onClick.AddListener([mref] {
    if (mref) mref->DoubleReward();
  });
  manager->_onDoubleReward.AddListener([d = eng::Ref<eng::GameObject>(&doubleIt->gameObject())] {
    if (d) d->SetActive(false);
  });
  home->onClick.AddListener([] { eng::SceneManager::LoadScene(scenes::kMenu); });
  // The title and the payout follow the opening of the panel.
  // A dropped connection calls the match off: the stake comes back, nothing is doubled.
  manager->_onConnectionFailed.AddListener([t = eng::Ref<eng::GameObject>(manager->_matchDraw),
                                            d = eng::Ref<eng::GameObject>(&doubleIt->gameObject()),
                                            pot = eng::Ref<eng::Text>(manager->_coinsText)] {
    if (t) {
      t->SetActive(true);
      if (auto* text = t->GetComponent<eng::Text>()) {
        text->text = "NO CONNECTION";
        text->fontSize = 64;
      }
    }
    if (d) d->SetActive(false);
    if (pot) pot->text = "STAKE RETURNED";
  });
  resultGo.SetActive(false);

  // The heads-up panel: both sides' avatars and strokes, the countdown between them. It
  // hangs below the row of the pause button, which keeps the top right corner, and is
  // narrow enough for the thinnest screen the canvas shows (1000 units); it stays low
  // so the cup at the far end of the view shows beneath it.
  eng::GameObject& hud =
      eng::ui::CreateRect(root, "Match HUD", Place::Top(-kHudTop, {kHudWidth, 160}))->gameObject();
  eng::ui::CreateImage(hud, "Back", Place::Fill(), "ui/rounded", kInk)->raycastTarget = false;
  auto* referee = scene.CreateGameObject("PvP Controller")->AddComponent<PvP_Controller>();
  referee->_pvpManager = manager;
  referee->_hudScreen = &hud;
  // Each side: the avatar against its end, the stroke counter between it and the dial.
  referee->_playerAvatarImage = Avatar(hud, "Player", Place::At({0, 0.5f}, {80, 0}, {124, 124}));
  referee->_opponentAvatarImage =
      Avatar(hud, "Opponent", Place::At({1, 0.5f}, {-80, 0}, {124, 124}));
  referee->_playerShotsText =
      ShotsCounter(hud, "Player Shots", Place::At({0, 0.5f}, {270, 0}, {220, 70}));
  referee->_opponentShotsText =
      ShotsCounter(hud, "Opponent Shots", Place::At({1, 0.5f}, {-270, 0}, {220, 70}));
  referee->_timerImage =
      eng::ui::CreateRadialDial(hud, "Dial", Place::Centered({0, 0}, {150, 150}), kGreen);
  referee->_timerText =
      eng::ui::CreateText(hud, "Timer", Place::Centered({0, 0}, {112, 50}), "02 : 00", 26);
  hud.SetActive(false);

  // The start overlay: who plays whom; PLAY starts the clock's opponent.
  eng::GameObject& start = eng::ui::CreateRect(root, "Match Start", Place::Fill())->gameObject();
  eng::ui::CreateImage(start, "Shade", Place::Fill(), "ui/white", Color::Bytes(10, 14, 24, 170));
  referee->_playerAvatarImage1 =
      Avatar(start, "Player", Place::At({0.5f, 0.55f}, {-kStartSpread, 0}, {240, 240}));
  referee->_opponentAvatarImage1 =
      Avatar(start, "Opponent", Place::At({0.5f, 0.55f}, {kStartSpread, 0}, {240, 240}));
  eng::ui::CreateText(start, "Versus", Place::At({0.5f, 0.55f}, {0, 0}, {150, 120}), "VS", 96);
  for (auto [name, x, text] :
       {std::tuple{"You", -kStartSpread, "YOU"}, {"Rival", kStartSpread, "RIVAL"}})
    eng::ui::CreateText(start, name, Place::At({0.5f, 0.55f}, {x, -170}, {300, 60}), text, 44);
  eng::ui::CreateText(start, "Title", Place::At({0.5f, 0.72f}, {0, 0}, {900, 130}), "MATCH", 110);
  eng::ui::CreateText(start, "Prize", Place::At({0.5f, 0.72f}, {0, -115}, {900, 60}),
                      "WINNER TAKES " + std::to_string(manager->_coins), 48,
                      Color::Bytes(255, 214, 64));
  eng::Button* play = eng::ui::CreateButton(
      start, "Play", Place::At({0.5f, 0.35f}, {0, 0}, {560, 150}), "PLAY", kGreen);
  eng::ui::CreateText(start, "Rules", Place::At({0.5f, 0.35f}, {0, -160}, {860, 110}),
                      "Hole out in fewer strokes than your rival before the clock runs out.", 38,
                      Color(1, 1, 1, 0.85f), eng::TextAnchor::UpperCenter, eng::FontStyle::Normal);
  play->onClick.AddListener([r = eng::Ref<PvP_Controller>(referee)] {
    if (r) r->StartMatch();
  });
  referee->_startScreen = &start;
  start.SetActive(false);
}

}  // namespace golf
