#include "menus/in_game_panels.h"

#include <string>

#include "audio/audio_manager.h"
#include "level/coins_spawner.h"
#include "level/delayed_activation.h"
#include "level/display_win_texts.h"
#include "level/end_game.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "level/in_game_ui_sounds.h"
#include "level/level_type.h"
#include "level/level_ui_container_activation.h"
#include "level/win_stars.h"
#include "menus/level_offers_ui.h"
#include "menus/load_new_scene.h"
#include "menus/menu_controller.h"
#include "menus/mini_game_win_panel.h"
#include "menus/new_rewarded.h"
#include "menus/panel_widgets.h"
#include "persistence/save_keys.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/back_action.h"
#include "platform/ui/ui_builder.h"
#include "scenes/menu_style.h"
#include "ui/calls.h"
#include "ui/punch_scale.h"

namespace golf {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::ui::Place;

// The game's interface colours, as in the menus.
using menu_style::kBlue;
using menu_style::kGold;
using menu_style::kGreen;
using menu_style::kInk;
using menu_style::kInkSoft;
using menu_style::kOrange;
using menu_style::kPurple;
using menu_style::kRed;
// Lighter than the menus' dimming: the captured course shows through behind the card.
constexpr Color kDim = Color::Bytes(10, 16, 34, 120);

std::string LevelCaption() {
  std::string n = std::to_string(SaveKeys::Level.Get());
  if (n.size() < 2) n = "0" + n;
  return "LEVEL " + n;
}

eng::TweenAnimation* AddTween(GameObject& go, const std::string& id, eng::TweenAnimationType type,
                              float duration, eng::Ease ease) {
  auto* t = go.AddComponent<eng::TweenAnimation>();
  t->id = id;
  t->animationType = type;
  t->duration = duration;
  t->easeType = ease;
  t->autoPlay = false;
  return t;
}

// A panel over the whole screen: the frame captured when it opened, dimmed, under
// a card. Inactive until the level controller opens it.
struct Screen {
  GameObject* root = nullptr;
  GameObject* card = nullptr;
};

Screen MakeScreen(GameObject& canvas, const std::string& name, Vec2 cardSize, Color ribbon,
                  const std::string& title) {
  Screen s;
  eng::RectTransform* rt = eng::ui::CreateRect(canvas, name, Place::Fill());
  s.root = &rt->gameObject();
  GameObject* shot = &eng::ui::CreateRect(*s.root, "Screenshot", Place::Fill())->gameObject();
  shot->AddComponent<eng::RawImage>()->color = Color::White();
  eng::ui::CreateImage(*s.root, "Dim", Place::Fill(), "ui/white", kDim);

  eng::Image* card = eng::ui::CreateImage(*s.root, "Card", Place::Centered({0, -40}, cardSize),
                                          "ui/panel", Color::White());
  s.card = &card->gameObject();
  // The card drops in when the panel opens.
  AddPunchScale(*s.card, "open",
                {.duration = 0.45f, .amount = 0.12f, .vibrato = 6, .autoPlay = true});

  eng::Image* band = eng::ui::CreateImage(*s.card, "Ribbon", Place::Top(70, {cardSize.x + 80, 190}),
                                          "ui/rounded", ribbon);
  eng::Text* t = eng::ui::CreateText(band->gameObject(), "Title", Place::Fill(12), title, 86);
  t->gameObject().AddComponent<eng::Shadow>()->effectColor = Color(0, 0, 0, 0.35f);
  s.root->SetActive(false);
  return s;
}

eng::Text* Caption(GameObject& parent, const std::string& name, float fromTop,
                   const std::string& text, int size, Color color, float width = 820,
                   float height = 110) {
  return eng::ui::CreateText(parent, name, Place::Top(-fromTop, {width, height}), text, size,
                             color);
}

Place Shifted(Place p, float x) {
  p.position.x += x;
  return p;
}

eng::Button* WideButton(GameObject& parent, const std::string& name, float fromBottom,
                        const std::string& label, Color face, float width = 640) {
  return eng::ui::CreateButton(parent, name, Place::Bottom(fromBottom, {width, 170}), label, face,
                               60);
}

// The video sign at the left end of a button that plays a rewarded video; the label
// moves over to make room for it.
eng::Button* WithVideoSign(eng::Button* button) {
  GameObject& go = button->gameObject();
  eng::Image* sign = eng::ui::CreateImage(
      go, "Video Sign", Place{{0, 0.5f}, {0, 0.5f}, {74, 6}, {76, 76}, {0.5f, 0.5f}}, "icon/video",
      Color::White());
  sign->raycastTarget = false;
  sign->preserveAspect = true;
  if (eng::Transform* label = go.transform().Find("Text")) {
    if (auto* rt = label->gameObject().GetComponent<eng::RectTransform>()) {
      rt->SetAnchoredPosition({rt->anchoredPosition().x + 50, rt->anchoredPosition().y});
      rt->SetSizeDelta({rt->sizeDelta.x - 100, rt->sizeDelta.y});
    }
  }
  return button;
}

// A row with a label on the left and a counter on the right.
eng::Text* CounterRow(GameObject& card, const std::string& name, float fromTop,
                      const std::string& label, Color counterColor) {
  eng::Image* row = eng::ui::CreateImage(card, name, Place::Top(-fromTop, {780, 120}),
                                         "ui/rounded_small", Color::Bytes(240, 244, 252));
  GameObject& r = row->gameObject();
  eng::ui::CreateText(r, "Label", Place{{0, 0}, {0.6f, 1}, {30, 0}, {-30, 0}, {0.5f, 0.5f}}, label,
                      52, kInkSoft, eng::TextAnchor::MiddleLeft);
  return eng::ui::CreateText(r, "Value", Place{{0.6f, 0}, {1, 1}, {-30, 0}, {-30, 0}, {0.5f, 0.5f}},
                             "0", 60, counterColor, eng::TextAnchor::MiddleRight);
}

GameObject* PraiseText(GameObject& canvas, const std::string& name, const std::string& text,
                       Color color) {
  eng::Text* t = eng::ui::CreateText(canvas, name, Place::At({0.5f, 0.72f}, {0, 0}, {1000, 220}),
                                     text, 150, color);
  t->gameObject().AddComponent<eng::Outline>()->effectColor = Color(1, 1, 1, 0.9f);
  GameObject& go = t->gameObject();
  AddPunchScale(go, "pop", {.duration = 0.5f, .amount = 0.35f, .vibrato = 5});
  AddPunchScale(go, "in", {.duration = 0.4f, .amount = 0.25f, .autoPlay = true});
  go.SetActive(false);
  return &go;
}

// Back (Escape, a phone's Back) during a level: with nothing open it presses the
// pause button; over the pause panel it resumes. Every other panel that covers the
// course (end-of-level panels, lucky-shot panels, the loading screen) holds it: they
// are answered by their own buttons, and the pause panel must not open over them.
void AnswerBackKey(const GameManager& gameManager,
                   const std::vector<eng::Ref<GameObject>>& covering) {
  if (GameObject* pause = gameManager.pauseButton.get())
    pause->AddComponent<eng::BackAction>()->button = pause->GetComponent<eng::Button>();
  for (const eng::Ref<GameObject>& ref : covering) {
    GameObject* panel = ref.get();
    if (!panel) continue;
    auto* back = panel->AddComponent<eng::BackAction>();
    back->closeObject = false;
    if (ref == gameManager.pausePanel)
      if (eng::Transform* resume = panel->transform().Find("Card/Resume Button"))
        back->button = resume->gameObject().GetComponent<eng::Button>();
  }
}

// What every panel builder works with: the canvas, the level controller and the
// menu controller whose methods the buttons call (held by Ref: a button outlives
// neither, but a press after a scene change must find nothing rather than crash).
struct Panels {
  GameObject& canvas;
  GameManager& gameManager;
  eng::Ref<GameManager> gm;
  eng::Ref<MenuController> mc;
};

// The cover over the first frames.
GameObject* BuildCover(const Panels& p) {
  GameObject* cover = &eng::ui::CreateRect(p.canvas, "Cover", Place::Fill())->gameObject();
  eng::ui::CreateImage(*cover, "Fade", Place::Fill(), "ui/white", Color::Bytes(120, 200, 120));
  return cover;
}

// The pause button in the corner and the panel it opens: volume sliders, resume,
// restart and home. Time stops while the panel is open.
GameObject* BuildPause(const Panels& p) {
  GameManager& gameManager = p.gameManager;
  const eng::Ref<GameManager> gm = p.gm;
  const eng::Ref<MenuController> mc = p.mc;
  eng::Button* pauseButton = eng::ui::CreateIconButton(
      p.canvas, "Pause Button", Place::At({1, 1}, {-115, -135}, {140, 140}), "icon/pause", kBlue);
  gameManager.pauseButton = &pauseButton->gameObject();

  Screen pause = MakeScreen(p.canvas, "Pause Panel", {860, 1120}, kBlue, "PAUSED");
  gameManager.pausePanel = pause.root;
  Caption(*pause.card, "Level", 170, LevelCaption(), 64, kInk);
  // A row per sound: its icon (bright while on), the volume slider and the switch.
  struct VolumeRow {
    eng::Slider* slider;
    eng::Toggle* toggle;
    eng::TweenAnimation* look;
  };
  auto volumeRow = [&](const std::string& name, float fromTop, const std::string& icon, float value,
                       bool on) {
    GameObject* row =
        &eng::ui::CreateRect(*pause.card, name, Place::Top(-fromTop, {720, 120}))->gameObject();
    eng::Image* glyph =
        eng::ui::CreateImage(*row, "Icon", Place::At({0, 0.5f}, {50, 0}, {90, 90}), icon, kInkSoft);
    auto* look = AddTween(glyph->gameObject(), "switch", eng::TweenAnimationType::Color, 0.25f,
                          eng::Ease::OutQuad);
    look->endValueColor = kBlue;
    look->ignoreTimeScale = true;  // the panel stops time
    eng::Slider* slider = eng::ui::CreateSlider(
        *row, "Slider", Place{{0, 0.5f}, {1, 0.5f}, {-20, 0}, {-300, 60}, {0.5f, 0.5f}}, 0, 1,
        value, kBlue);
    eng::Toggle* toggle = eng::ui::CreateToggle(
        *row, "Switch", Place::At({1, 0.5f}, {-80, 0}, {150, 80}), on, kGreen);
    return VolumeRow{slider, toggle, look};
  };
  const VolumeRow sound = volumeRow("Sound", 320, "icon/sound", SaveKeys::SoundVolume.Get(),
                                    SaveKeys::SoundVolumeOn.Get() != 0);
  const VolumeRow music = volumeRow("Music", 460, "icon/music", SaveKeys::MusicVolume.Get(),
                                    SaveKeys::MusicVolumeOn.Get() != 0);
  gameManager.soundSlider = &sound.slider->gameObject();
  gameManager.musicSlider = &music.slider->gameObject();
  gameManager.soundToggle = &sound.toggle->gameObject();
  gameManager.musicToggle = &music.toggle->gameObject();
  gameManager.soundAnimations = {sound.look};
  gameManager.musicAnimations = {music.look};
  sound.slider->onValueChanged.AddListener([gm](float v) {
    SaveKeys::SoundVolume.Set(v);
    if (gm && gm->audioManager) gm->audioManager->ReloadSoundVolume();
  });
  music.slider->onValueChanged.AddListener([gm](float v) {
    SaveKeys::MusicVolume.Set(v);
    if (gm && gm->audioManager) gm->audioManager->ReloadMusicVolume();
  });
  // The switches store their state; the ball's sound player follows at once.
  sound.toggle->onValueChanged.AddListener([gm, mc](bool on) {
    if (mc) mc->SoundToggle(on);
    if (gm && gm->audioManager) gm->audioManager->ReloadSoundPlayability();
  });
  music.toggle->onValueChanged.AddListener([gm, mc](bool on) {
    if (mc) mc->MusicToggle(on);
    if (gm && gm->audioManager) gm->audioManager->ReloadMusicPlayability();
  });
  eng::Button* rate = eng::ui::CreateIconButton(
      *pause.card, "Rate Button", Place::At({1, 1}, {-80, -185}, {110, 110}), "icon/star", kGold);
  rate->onClick.AddListener([mc] {
    if (mc) mc->RateUs(addresses::kRateUsAddress);
  });
  eng::Ref<GameObject> pausePanel = pause.root;
  WideButton(*pause.card, "Resume Button", 330, "RESUME", kGreen)
      ->onClick.AddListener([pausePanel, mc] {
        if (pausePanel) pausePanel->SetActive(false);
        if (mc) mc->StartTime();
      });
  eng::Button* pauseRestart =
      eng::ui::CreateButton(*pause.card, "Restart Button",
                            Shifted(Place::Bottom(150, {340, 170}), -185), "RESTART", kOrange, 50);
  pauseRestart->onClick.AddListener(CallOn(mc, &MenuController::RestartScene));
  eng::Button* pauseHome =
      eng::ui::CreateButton(*pause.card, "Home Button",
                            Shifted(Place::Bottom(150, {340, 170}), 185), "HOME", kPurple, 50);
  pauseHome->onClick.AddListener(CallOn(mc, &MenuController::GoToMainMenu));

  pauseButton->onClick.AddListener(CallOn(gm, &GameManager::PauseClickSS));
  // The pause panel opens over the captured frame, and time stops behind it.
  gameManager.AfterPauseGame.AddListener([pausePanel, mc] {
    if (pausePanel) pausePanel->SetActive(true);
    if (mc) mc->StopTime();
  });
  return pause.root;
}

// Out of shots: watch a video for two more, or give up the level.
GameObject* BuildOutOfShots(const Panels& p) {
  GameManager& gameManager = p.gameManager;
  const eng::Ref<MenuController> mc = p.mc;
  Screen oos = MakeScreen(p.canvas, "Extra Shot Panel", {860, 1080}, kOrange, "OUT OF SHOTS!");
  gameManager.outOfShotsPanel = oos.root;
  Caption(*oos.card, "Level", 170, LevelCaption(), 58, kInkSoft);
  eng::ui::CreateImage(*oos.card, "Ball", Place::Top(-270, {200, 200}), "icon/ball", kOrange);
  Caption(*oos.card, "Offer", 470, "Watch a video for 2 more shots", 54, kInk, 760, 150)
      ->horizontalOverflow = eng::HorizontalWrapMode::Wrap;
  WithVideoSign(WideButton(*oos.card, "Extra Shots Button", 250, "+2 SHOTS", kPurple))
      ->onClick.AddListener(CallOn(mc, &MenuController::GetExtraShotCall));
  WideButton(*oos.card, "No Thanks Button", 70, "NO THANKS", Color::Bytes(170, 178, 196), 460)
      ->onClick.AddListener([mc] {
        if (!mc) return;
        mc->ExtraShotNoThanksEvent();
        mc->ExtraShotRewind();
      });
  AddTween(*oos.card, "jump", eng::TweenAnimationType::PunchPosition, 0.6f, eng::Ease::OutQuad)
      ->endValueV3 = {0, 40, 0};
  gameManager.outOfShotsTween = oos.card;
  return oos.root;
}

// The level is lost: try again, skip it or go home.
GameObject* BuildLose(const Panels& p) {
  GameManager& gameManager = p.gameManager;
  const eng::Ref<MenuController> mc = p.mc;
  Screen lose = MakeScreen(p.canvas, "Lose Panel", {860, 1080}, kRed, "LEVEL FAILED");
  gameManager.losePanel = lose.root;
  Caption(*lose.card, "Level", 170, LevelCaption(), 58, kInkSoft);
  eng::ui::CreateImage(*lose.card, "Flag", Place::Top(-270, {200, 200}), "icon/flag", kRed);
  Caption(*lose.card, "Hint", 480, "So close! Try it again?", 54, kInk);
  WideButton(*lose.card, "Retry Button", 250, "TRY AGAIN", kGreen)
      ->onClick.AddListener(CallOn(mc, &MenuController::RestartScene));
  eng::Button* skip = WithVideoSign(
      eng::ui::CreateButton(*lose.card, "Skip Button", Shifted(Place::Bottom(70, {300, 160}), -170),
                            "SKIP", kPurple, 56));
  skip->onClick.AddListener(CallOn(mc, &MenuController::SkipLevelCall));
  eng::Button* loseHome = eng::ui::CreateButton(
      *lose.card, "Home Button", Shifted(Place::Bottom(70, {300, 160}), 170), "HOME", kBlue, 56);
  loseHome->onClick.AddListener(CallOn(mc, &MenuController::GoToMainMenu));
  gameManager.loseTween = lose.card;
  return lose.root;
}

// The level is won: stars, the reward counters, next level, double coins, home.
GameObject* BuildWin(const Panels& p) {
  GameManager& gameManager = p.gameManager;
  const eng::Ref<MenuController> mc = p.mc;
  Screen win = MakeScreen(p.canvas, "Win Panel", {880, 1380}, kGreen, "LEVEL COMPLETE!");
  gameManager.winGamePanel = win.root;
  gameManager.winTween = win.card;
  Caption(*win.card, "Level", 160, LevelCaption(), 58, kInkSoft);
  // The stars earned light up one after another when the panel opens.
  auto* stars = win.card->AddComponent<WinStars>();
  stars->earnedColor = kGold;
  for (int i = 0; i < 3; ++i) {
    const float size = i == 1 ? 190.f : 150.f;
    eng::Image* star = eng::ui::CreateImage(
        *win.card, "Star " + std::to_string(i + 1),
        Shifted(Place::Top(i == 1 ? -230.f : -260.f, {size, size}), (i - 1) * 210.f), "icon/star",
        kGold);
    AddPunchScale(star->gameObject(), "star",
                  {.duration = 0.5f, .amount = 0.4f, .delay = 0.2f + 0.15f * i});
    stars->stars.push_back(&star->gameObject());
  }
  gameManager.rewardText =
      &CounterRow(*win.card, "Level Reward", 450, "Level reward", kInk)->gameObject();
  gameManager.bonusText =
      &CounterRow(*win.card, "Shot Bonus", 590, "Shot bonus", kInk)->gameObject();
  auto* bonusGame = win.root->AddComponent<MiniGameWinPanel>();
  bonusGame->title =
      win.card->transform().Find("Ribbon/Title")->gameObject().GetComponent<eng::Text>();
  bonusGame->levelCaption =
      win.card->transform().Find("Level")->gameObject().GetComponent<eng::Text>();
  bonusGame->rewardLabel =
      win.card->transform().Find("Level Reward/Label")->gameObject().GetComponent<eng::Text>();
  bonusGame->shotBonusRow = &win.card->transform().Find("Shot Bonus")->gameObject();
  GameObject* rewards =
      &eng::ui::CreateRect(*win.card, "Rewards", Place::Top(-730, {700, 150}))->gameObject();
  gameManager.rewardsParent = rewards;
  gameManager.popAnimation = rewards;
  AddPunchScale(*rewards, "pop", {.duration = 0.45f, .amount = 0.3f});
  WideButton(*win.card, "Next Button", 270, "NEXT LEVEL", kGreen)->onClick.AddListener([mc] {
    if (!mc) return;
    // After a mini-game the level it stood in for comes next.
    if (LevelType::type == LevelType::Type::MINI_GAME)
      mc->NextRandomLevel();
    else
      mc->NextLevel();
  });
  eng::Button* doubleButton = WithVideoSign(
      eng::ui::CreateButton(*win.card, "Double Button",
                            Shifted(Place::Bottom(80, {420, 160}), -110), "x2 COINS", kPurple, 56));
  doubleButton->onClick.AddListener(CallOn(mc, &MenuController::GetDoubleRewardCall));
  gameManager.doubleButton = &doubleButton->gameObject();
  eng::Button* winHome = eng::ui::CreateIconButton(
      *win.card, "Home Button", Shifted(Place::Bottom(80, {160, 160}), 220), "icon/home", kBlue);
  winHome->onClick.AddListener(CallOn(mc, &MenuController::GoToMainMenu));
  return win.root;
}

// Every course is done: the coin total and a button to keep playing random levels.
GameObject* BuildEndGame(const Panels& p) {
  const eng::Ref<MenuController> mc = p.mc;
  Screen end = MakeScreen(p.canvas, "End Game Panel", {860, 1000}, kGold, "ALL COURSES DONE!");
  p.gameManager.endGamePanel = end.root;
  eng::ui::CreateImage(*end.card, "Trophy", Place::Top(-200, {260, 260}), "icon/trophy", kGold);
  Caption(*end.card, "Thanks", 500, "You finished every course", 54, kInk);
  eng::Text* total = Caption(*end.card, "Total", 620, "Total Coins : 0", 64, kOrange);
  end.root->AddComponent<EndGame>()->rewardText = &total->gameObject();
  WideButton(*end.card, "Play Button", 90, "KEEP PLAYING", kGreen)
      ->onClick.AddListener(CallOn(mc, &MenuController::RandomLevel));
  return end.root;
}

struct LuckyShotPanels {
  GameObject* start = nullptr;
  GameObject* win = nullptr;
  GameObject* lose = nullptr;
};

// A lucky-shot result panel: the plays left, play again (while any are left), continue.
Screen LuckyShotResult(const Panels& p, const std::string& name, Color ribbon,
                       const std::string& title, eng::Ref<GameObject>& countText) {
  const eng::Ref<MenuController> mc = p.mc;
  Screen s = MakeScreen(p.canvas, name, {860, 1080}, ribbon, title);
  countText = &Caption(*s.card, "Plays", 480, "", 50, kInkSoft)->gameObject();
  eng::Button* again = WideButton(*s.card, "Replay Button", 280, "PLAY AGAIN", kGreen);
  again->onClick.AddListener(CallOn(mc, &MenuController::LuckyShotReplay));
  eng::Button* back = WideButton(*s.card, "Continue Button", 70, "CONTINUE", kBlue, 460);
  back->onClick.AddListener(CallOn(mc, &MenuController::LuckShotBackBtn));
  eng::Ref<GameObject> againObject = &again->gameObject();
  p.gameManager.OnLuckyShotsRemaining.AddListener([againObject] {
    if (againObject) againObject->SetActive(true);
  });
  p.gameManager.OnLuckyShotsNotRemaining.AddListener([againObject] {
    if (againObject) againObject->SetActive(false);
  });
  return s;
}

// The lucky shot: the rules and ring rewards before the shot, then a win or a miss.
LuckyShotPanels BuildLuckyShot(const Panels& p) {
  GameManager& gameManager = p.gameManager;
  const eng::Ref<GameManager> gm = p.gm;
  const eng::Ref<MenuController> mc = p.mc;
  Screen luckyStart = MakeScreen(p.canvas, "Lucky Shot Panel", {860, 1200}, kPurple, "LUCKY SHOT");
  eng::RawImage* luckyPicture =
      luckyStart.root->transform().Find("Screenshot")->gameObject().GetComponent<eng::RawImage>();
  gameManager.LuckyShotImage = &luckyPicture->gameObject();
  Caption(*luckyStart.card, "Rules", 190, "One shot. Stop the ball in the rings!", 52, kInk, 780,
          150);
  const std::pair<const char*, int> rings[] = {{"Inner ring", gameManager.bigReward},
                                               {"Middle ring", gameManager.medReward},
                                               {"Outer ring", gameManager.smallReward}};
  for (int i = 0; i < 3; ++i) {
    eng::Text* v =
        CounterRow(*luckyStart.card, rings[i].first, 360 + 140.f * i, rings[i].first, kOrange);
    v->SetText(std::to_string(rings[i].second) + " Coins");
  }
  gameManager.LShotsCountText =
      &Caption(*luckyStart.card, "Plays", 790, "", 50, kInkSoft)->gameObject();
  eng::Ref<GameObject> luckyPanel = luckyStart.root;
  WideButton(*luckyStart.card, "Play Button", 80, "PLAY", kGreen)
      ->onClick.AddListener([gm, mc, luckyPanel] {
        if (luckyPanel) luckyPanel->SetActive(false);
        if (mc) mc->LuckyShotPlay();
        if (gm) gm->LuckyShotEnd();
      });
  // The shot may be played once the panel's Play has started it.
  gameManager.OnLuckyShotStart.AddListener([gm] {
    if (gm) gm->playerActive = true;
  });
  gameManager.LuckyShotActivation.AddListener([gm, luckyPanel] {
    if (gm) gm->StartingLuckyShots();
    if (luckyPanel) luckyPanel->SetActive(true);
  });

  Screen lsWin = LuckyShotResult(p, "LS Win", kGreen, "BULLSEYE!", gameManager.LShotsCountText2);
  gameManager.LSWin = lsWin.root;
  eng::Text* lsReward = Caption(*lsWin.card, "Reward", 200, "0 Coins", 96, kGold, 780, 160);
  gameManager.LSRewardText = &lsReward->gameObject();
  eng::ui::CreateImage(*lsWin.card, "Coin", Place::Top(-360, {110, 110}), "icon/coin", kGold);
  Screen lsLose = LuckyShotResult(p, "LS Lose", kRed, "MISSED!", gameManager.LShotsCountText3);
  gameManager.LSLose = lsLose.root;
  Caption(*lsLose.card, "Hint", 220, "Not in the rings this time", 54, kInk);
  // The scored shot pays at once and opens its result panel.
  gameManager.OnLuckyShotEnd.AddListener(CallOn(gm, &GameManager::LuckyShotEnd));
  eng::Ref<GameObject> lsWinRef = lsWin.root, lsLoseRef = lsLose.root;
  gameManager.OnLuckyShotWin.AddListener([gm, mc, lsWinRef] {
    if (lsWinRef) lsWinRef->SetActive(true);
    if (gm) gm->StartingLuckyShots();
    if (mc) mc->LuckyShotRewardText();
  });
  gameManager.OnLuckyShotLose.AddListener([gm, lsLoseRef] {
    if (lsLoseRef) lsLoseRef->SetActive(true);
    if (gm) gm->StartingLuckyShots();
  });
  return {luckyStart.root, lsWin.root, lsLose.root};
}

// The praise texts after a putt ("PERFECT!", ...); they stay hidden under the pause and
// out-of-shots panels.
void BuildPraiseTexts(const Panels& p, GameObject* pausePanel, GameObject* outOfShotsPanel) {
  GameObject* textsHolder =
      &eng::ui::CreateRect(p.canvas, "Win Texts", Place::Fill())->gameObject();
  auto* texts = textsHolder->AddComponent<DisplayWinTexts>();
  texts->perfectText = PraiseText(*textsHolder, "Perfect Text", "PERFECT!", kGold);
  texts->greatText = PraiseText(*textsHolder, "Great Text", "GREAT!", kGreen);
  texts->niceText = PraiseText(*textsHolder, "Nice Text", "NICE!", kBlue);
  texts->lastShotText = PraiseText(*textsHolder, "Last Shot Text", "LAST SHOT!", kRed);
  texts->pausePanel = pausePanel;
  texts->outOfShotsPanel = outOfShotsPanel;
  p.gameManager.displayWinTexts = texts;
}

// The button that skips the opening flight; it hides itself once the flight is over.
GameObject* BuildSkipTransition(const Panels& p) {
  const eng::Ref<MenuController> mc = p.mc;
  eng::Button* skipButton =
      eng::ui::CreateButton(p.canvas, "Skip Transition Button", Place::Bottom(300, {360, 130}),
                            "SKIP", Color::Bytes(0, 0, 0, 120), 52);
  skipButton->onClick.AddListener(CallOn(mc, &MenuController::SkipTransition));
  auto* hideSkip = skipButton->gameObject().AddComponent<DelayedActivation>();
  hideSkip->deactivationDelay = kOpeningFlightSeconds;
  hideSkip->gameObjectsToDeactivate.push_back(&skipButton->gameObject());
  p.gameManager.skipTransitionButton = &skipButton->gameObject();
  return &skipButton->gameObject();
}

// The loading screen shown while the next scene loads.
GameObject* BuildLoadingScreen(const Panels& p) {
  eng::Image* loading = eng::ui::CreateImage(p.canvas, "Loading Screen", Place::Fill(),
                                             "ui/gradient", Color::Bytes(60, 170, 90));
  eng::ui::CreateImage(loading->gameObject(), "Ball", Place::Centered({0, 120}, {180, 180}),
                       "icon/ball", Color::White());
  eng::ui::CreateText(loading->gameObject(), "Caption", Place::Centered({0, -60}, {800, 120}),
                      "LOADING...", 72);
  loading->gameObject().SetActive(false);
  loading->gameObject().AddComponent<LoadNewScene>();
  p.gameManager.loadingScreen = &loading->gameObject();
  return &loading->gameObject();
}

}  // namespace

InGamePanels BuildInGamePanels(GameManager& gameManager) {
  MenuController* controller = gameManager.GetComponent<MenuController>();
  if (!controller) controller = gameManager.gameObject().AddComponent<MenuController>();

  InGamePanels out;
  eng::Canvas* canvasComponent = eng::ui::CreateCanvas("In-Game Interface", 20);
  eng::ui::FitAnyScreen(*canvasComponent);  // as the heads-up display
  GameObject& canvas = canvasComponent->gameObject();
  out.canvas = &canvas;
  const Panels p{canvas, gameManager, &gameManager, controller};

  // Built in drawing order: later panels cover earlier ones.
  out.coveringPanels.push_back(BuildCover(p));
  // The rewarded offers sit over the course, under every panel.
  if (!gameManager.newRewarded) BuildLevelOffers(canvas, gameManager);
  GameObject* pause = BuildPause(p);
  GameObject* outOfShots = BuildOutOfShots(p);
  GameObject* lose = BuildLose(p);
  GameObject* win = BuildWin(p);
  GameObject* end = BuildEndGame(p);
  const LuckyShotPanels lucky = BuildLuckyShot(p);
  BuildPraiseTexts(p, pause, outOfShots);
  out.skipTransitionButton = BuildSkipTransition(p);
  GameObject* loading = BuildLoadingScreen(p);

  // The panels that cover the course (presses on the ball wait while one is open).
  for (GameObject* panel :
       {pause, outOfShots, lose, win, end, lucky.start, lucky.win, lucky.lose, loading})
    out.coveringPanels.push_back(panel);
  AnswerBackKey(gameManager, out.coveringPanels);
  // The end panels' entrance tweens and sounds; the level's controls come back
  // with the pause button.
  canvas.AddComponent<InGameUISounds>()->gameManager = &gameManager;
  if (GameObject* pauseButton = gameManager.pauseButton.get())
    pauseButton->AddComponent<LevelUIContainerActivation>();
  // Coins burst over every panel; the win panel aims them at its total.
  if (!gameManager.coinsSpawner) gameManager.coinsSpawner = PlaceCoinBurst();
  return out;
}

}  // namespace golf
