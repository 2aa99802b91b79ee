/*
 * Builds the whole menu in code when its scene loads, and registers that builder under the menu's
 * scene index. The builders run in one fixed order and hand objects on through a shared MenuParts,
 * where each fills pointers that later ones read, so a builder moved too early would find null. A
 * press runs from a button's listener to the MenuManager, the helper or a selection component, and
 * the way into a game leads from the ball through the mode screen, level map and kit panel to the
 * loading screen. Order of creation under the canvas also decides which screen covers which.
 */
#include "scenes/menu_scene.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "audio/audio_setup.h"
#include "audio/sound_settings.h"
#include "course/tap_effect.h"
#include "level/coins_spawner.h"
#include "menus/ball_ui.h"
#include "menus/kit_selection.h"
#include "menus/level_selection.h"
#include "menus/menu_manager.h"
#include "menus/menu_scene_helper.h"
#include "menus/mode_selection.h"
#include "menus/more_games.h"
#include "menus/recommended_kit.h"
#include "menus/scene_props.h"
#include "persistence/save_keys.h"
#include "persistence/update_level_unlocker.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/net/http_client.h"
#include "platform/render/texture.h"
#include "platform/sdk/services_endpoint.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/back_action.h"
#include "platform/ui/canvas.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_builder.h"
#include "scenes/free_rewards_scene_parts.h"
#include "scenes/match_lobby.h"
#include "scenes/menu_style.h"
#include "scenes/startup_scene.h"
#include "scenes/store_screen.h"
#include "services/ads/ads_manager.h"
#include "store/coin_pop_up_state_machine.h"
#include "store/coins_controller.h"
#include "store/so_reference.h"

namespace golf {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::ui::Place;
namespace style = menu_style;

// The kit screen opens this index and BuildLoading prepares the loading screen for it, so both
// have to use the same constant.
constexpr int kGameScene = 2;
// How many slots BuildLevelPage puts on a page. The slot spacing there is worked out for five on a
// page 1500 units high, so a larger count also needs a new step.
constexpr int kSlotsPerPage = 5;

// What the screens share while the scene is put together.
struct MenuParts {
  // These pointers stay null until their builder has run. The struct lives on BuildMenuScene's
  // stack, so a listener has to copy the pointer or Ref it needs and must not capture the struct
  // by reference.
  eng::Scene* scene = nullptr;
  GameObject* canvas = nullptr;
  MenuSceneHelper* helper = nullptr;
  // Filled by the first builder, because nearly all later ones copy it into the listeners of their
  // buttons.
  MenuAudio* audio = nullptr;
  GameObject* prototypes = nullptr;  // inactive templates copied at run time
  GameObject* mainScreen = nullptr;
  GameObject* modeScreen = nullptr;
  GameObject* levelScreen = nullptr;
  GameObject* kitPanel = nullptr;
  GameObject* coinPill = nullptr;
  // One stopper serves the play ball, the level map, the kit screen and the store, so whoever
  // raises it blocks the main screen for the others too.
  GameObject* clickStopper = nullptr;
  GameObject* matchSeat = nullptr;        // the match entry's place on the main screen
  GameObject* freeRewardsSeat = nullptr;  // the free rewards row's place
  // Holds the lucky-shot tile on the left, the match seat in the middle and the more-games tile on
  // the right.
  GameObject* tilesRow = nullptr;
  eng::Text* quickPlayLevel = nullptr;  // "LEVEL n" under quick play
  // This and coinAnimation are filled by BuildCoinPopup and copied by the kit screen and the
  // store, so the pop-up has to be built before either of them.
  CoinPopUpStateMachine* coinPopUp = nullptr;
  eng::TweenAnimation* coinAnimation = nullptr;
};

// Makes a tween that waits to be started, since autoPlay is off; a caller that wants it to run by
// itself turns that on afterwards. For Scale the callers pass the scale to reach, with z at 1, and
// for PunchScale the size of the kick, with z at 0.
eng::TweenAnimation* AddTween(GameObject& go, const std::string& id, eng::TweenAnimationType type,
                              float duration, eng::Vec3 end, eng::Ease ease = eng::Ease::OutQuad) {
  auto* t = go.AddComponent<eng::TweenAnimation>();
  t->id = id;
  t->animationType = type;
  t->duration = duration;
  t->endValueV3 = end;
  t->easeType = ease;
  t->autoPlay = false;
  return t;
}

// Clicks of the menu's buttons.
void Click(eng::Button* b, MenuAudio* audio, bool big = false) {
  // The listener keeps a Ref and tests it before use, so a press with no audio behind it is
  // silent. It handles sound alone; the caller adds the button's action as a second listener.
  b->onClick.AddListener([a = eng::Ref<MenuAudio>(audio), big] {
    if (!a) return;
    if (big)
      a->PlayBigClickSound();
    else
      a->PlaySmallClickSound();
  });
}

// The button returned here plays the cancel sound and does nothing else. Each screen adds its own
// listener to hide itself, and the Back key goes through the same button, so key and press stay
// alike.
eng::Button* BackButton(GameObject& screen, MenuAudio* audio) {
  eng::Button* back = eng::ui::CreateIconButton(
      screen, "Back Button", {{0, 1}, {0, 1}, {110, -110}, {130, 130}, {0.5f, 0.5f}},
      "icon/arrow_left", style::kOrange);
  back->onClick.AddListener([a = eng::Ref<MenuAudio>(audio)] {
    if (a) a->PlayCancelSound();
  });
  // The Back key presses it while the screen is the top one.
  screen.AddComponent<eng::BackAction>()->button = back;
  return back;
}

// ---- objects without a screen ---------------------------------------------------

void BuildMenuManager(MenuParts& parts) {
  // The object's name matters: BuildMenuScene looks it up again with Find to pass it to the store,
  // so a new name has to be changed in both places.
  GameObject* mm = parts.scene->CreateGameObject("Menu Manager");
  parts.audio = &AddMenuAudio(*mm);
  mm->AddComponent<UpdateLevelUnlocker>();
  MenuManager::Ensure();
}

// Needs parts.audio from BuildMenuManager, and provides the canvas, helper and prototypes that the
// screens after it hang their objects on.
void BuildCanvas(MenuParts& parts) {
  eng::Canvas* canvas = eng::ui::CreateCanvas("Canvas", 0, parts.scene);
  eng::ui::FitAnyScreen(*canvas);
  parts.canvas = &canvas->gameObject();
  parts.helper = parts.canvas->AddComponent<MenuSceneHelper>();
  parts.helper->menuAudio = parts.audio;
  // The wallet sits on the canvas, and the coin pop-up's reward reaches it later through
  // CoinsController::instance.
  parts.canvas->AddComponent<CoinsController>();
  style::Sky(*parts.canvas, Color::Bytes(70, 168, 230), Color::Bytes(170, 226, 255));
  // Stays active while templates are added and is switched off at the end of BuildMenuScene.
  // Nothing under an inactive parent is shown, so a copy has to be placed under another parent to
  // appear.
  parts.prototypes = &eng::ui::CreateRect(*parts.canvas, "Prototypes", Place::Fill())->gameObject();
}

// ---- main screen -----------------------------------------------------------------

void BuildTitle(MenuParts& parts) {
  GameObject& title =
      eng::ui::CreateRect(*parts.mainScreen, "Title", Place::Top(-230, {1000, 380}))->gameObject();
  eng::Text* mini =
      style::Caption(title, "Mini", Place::Top(0, {1000, 160}), "MINI", 150, Color::White());
  mini->gameObject().AddComponent<eng::Outline>()->effectColor = Color::Bytes(30, 90, 160);
  eng::Text* golf =
      style::Caption(title, "Golf", Place::Top(-140, {1000, 210}), "GOLF", 200, style::kGold);
  golf->gameObject().AddComponent<eng::Outline>()->effectColor = Color::Bytes(150, 80, 0);
}

// The big ball in the middle: its launch leads to the mode selection.
void BuildPlayBall(MenuParts& parts) {
  // Runs after BuildClickStopper and BuildModeScreen because BallUI copies both pointers here. The
  // ball is still a child of the main screen, so its late creation does not lift it over the
  // selection screens.
  GameObject& holder =
      eng::ui::CreateRect(*parts.mainScreen, "Play", Place::At({0.5f, 0.57f}, {0, 0}, {420, 420}))
          ->gameObject();
  eng::Image* glow =
      eng::ui::CreateImage(holder, "Glow", Place::Fill(-60), "ui/glow", Color(1, 1, 1, 0.5f));
  glow->raycastTarget = false;
  eng::Button* ball = eng::ui::CreateIconButton(holder, "Play Button", Place::Fill(), "icon/play",
                                                Color::White(), style::kGreen);
  // Swells the ball to 1.06 and back without end: loops of -1 repeat for ever and Yoyo plays each
  // second run backwards.
  auto* idle =
      AddTween(ball->gameObject(), "idle", eng::TweenAnimationType::Scale, 0.9f, {1.06f, 1.06f, 1});
  idle->loops = -1;
  idle->loopType = eng::LoopType::Yoyo;
  idle->easeType = eng::Ease::InOutSine;
  idle->autoPlay = true;
  // The kick of the launch. It does not play by itself; BallUI holds it as tweenAnimation, and its
  // completion leads to BallAnimationEnd below.
  auto* launch = AddTween(ball->gameObject(), "5", eng::TweenAnimationType::PunchScale, 0.35f,
                          {0.25f, 0.25f, 0});
  launch->vibrato = 4;
  style::Caption(holder, "Caption", Place::Bottom(-85, {600, 90}), "PLAY", 76, Color::White())
      ->gameObject()
      .AddComponent<eng::Shadow>()
      ->effectColor = Color(0, 0.1f, 0.3f, 0.4f);

  auto* ui = ball->gameObject().AddComponent<BallUI>();
  ui->modeScreen = parts.modeScreen;
  ui->clickStopper = parts.clickStopper;
  ui->slideIn = idle;
  ui->tweenAnimation = launch;
  // Second half of the launch: the press calls BallAnimationStart, and the end of the tween calls
  // this. If the tween did not complete, BallAnimationEnd would not be reached from here.
  launch->onComplete.AddListener([ref = eng::Ref<BallUI>(ui)] {
    if (ref) ref->BallAnimationEnd();
  });
  Click(ball, parts.audio, true);
  ball->onClick.AddListener(
      [ref = eng::Ref<BallUI>(ui), stop = eng::Ref<GameObject>(parts.clickStopper)] {
        // The stopper goes up before anything else, so a second press cannot reach the ball or the
        // tiles while the launch is running.
        if (stop) stop->SetActive(true);
        MenuManager::Ensure().MainScreen_Play();
        if (ref) ref->BallAnimationStart();
      });
}

// Skips the mode, level and kit screens: the press goes straight to the MenuManager. The level
// line shows the saved level as it stands when the scene is built.
void BuildQuickPlay(MenuParts& parts) {
  eng::Button* quick = eng::ui::CreateButton(*parts.mainScreen, "Quick Play Button",
                                             Place::At({0.5f, 0.365f}, {0, 0}, {640, 150}),
                                             "QUICK PLAY", style::kOrange, 58);
  // The button's own label moves up 24 units to leave room for the level line below it. The child
  // is found by the name Text; without it the label stays where it is.
  if (GameObject* label = quick->transform().Find("Text")
                              ? &quick->transform().Find("Text")->gameObject()
                              : nullptr)
    label->GetComponent<eng::RectTransform>()->SetAnchoredPosition({0, 24});
  std::string n = std::to_string(SaveKeys::Level.Get());
  // Kept in the parts so that the level testing row can rewrite the line after it has changed the
  // saved level.
  parts.quickPlayLevel = style::Caption(quick->gameObject(), "Level", Place::Bottom(12, {600, 44}),
                                        "LEVEL " + n, 34, Color(1, 1, 1, 0.9f));
  Click(quick, parts.audio, true);
  quick->onClick.AddListener([] { MenuManager::Ensure().PlayRandomLevel(); });
}

// A tile of the row under the quick-play button.
GameObject& Tile(MenuParts& parts, const std::string& name, float x, const std::string& icon,
                 Color color, const std::string& title) {
  // Tiles are 320 wide in a row of 1000, so centres at -340 and 340 reach exactly to the row's
  // ends, from -500 to -180 and from 180 to 500. The middle seat is 300 wide and so keeps a gap of
  // 30 on each side.
  eng::Image* card = eng::ui::CreateImage(
      *parts.tilesRow, name, Place::Centered({x, 0}, {320, 330}), "ui/panel", Color::White());
  GameObject& tile = card->gameObject();
  // The names Icon Back and Icon form a path that BuildMoreGames searches to swap the picture, so
  // they have to stay as they are.
  eng::Image* back =
      eng::ui::CreateImage(tile, "Icon Back", Place::Top(-30, {150, 150}), "ui/circle", color);
  back->raycastTarget = false;
  eng::Image* ic =
      eng::ui::CreateImage(back->gameObject(), "Icon", Place::Fill(34), icon, Color::White());
  ic->raycastTarget = false;
  style::Caption(tile, "Title", Place::Top(-190, {300, 60}), title, 36, style::kInk)
      ->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  // The tile has no Button yet; the caller adds one along with its sound and action.
  return tile;
}

// Builds the tile and gives the helper its status line, both badges and the counter, so that it
// can change them while the menu runs. The press goes to the helper, which can answer with
// LuckyShotClick to open the panel built later.
void BuildLuckyShotTile(MenuParts& parts) {
  MenuSceneHelper& h = *parts.helper;
  GameObject& tile =
      Tile(parts, "Lucky Shot Tile", -340, "icon/star", style::kPurple, "LUCKY SHOT");
  auto* press = tile.AddComponent<eng::Button>();
  Click(press, parts.audio, true);
  press->onClick.AddListener([ref = eng::Ref<MenuSceneHelper>(&h)] {
    if (ref) ref->LuckyShotButton();
  });
  // The status (a ready line or a countdown) is one line that keeps a margin from the
  // tile's sides.
  eng::Text* status = style::Caption(tile, "Status", Place::Bottom(24, {272, 60}),
                                     "Lucky Shot Available!", 21, style::kInkSoft);
  status->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  h.luckyShotTimer2 = status;
  // The play and watch badges sit inside the tile's top-right corner: above it they
  // would slip under the quick-play button.
  const Place cornerBadge{{1, 1}, {1, 1}, {-42, -42}, {72, 72}, {0.5f, 0.5f}};
  // Both badges use the same corner place, so just one should be on at a time; the play badge
  // starts visible and the watch badge hidden. With its centre 42 units in and a radius of 36, a
  // badge ends 6 units inside the tile's edges.
  eng::Image* ready =
      eng::ui::CreateImage(tile, "Play Badge", cornerBadge, "ui/circle", style::kGreen);
  ready->raycastTarget = false;
  eng::ui::CreateImage(ready->gameObject(), "Icon", Place::Fill(20), "icon/play", Color::White())
      ->raycastTarget = false;
  h.luckyShotButton = &ready->gameObject();
  eng::Image* video =
      eng::ui::CreateImage(tile, "Watch Badge", cornerBadge, "ui/circle", style::kOrange);
  video->raycastTarget = false;
  eng::ui::CreateImage(video->gameObject(), "Icon", Place::Fill(18), "icon/video", Color::White())
      ->raycastTarget = false;
  h.watchVideo_LuckyShotButton = &video->gameObject();
  video->gameObject().SetActive(false);
  eng::Image* counter =
      eng::ui::CreateImage(tile, "Counter", {{0, 1}, {0, 1}, {10, -10}, {90, 90}, {0.5f, 0.5f}},
                           "ui/circle", style::kGold);
  counter->raycastTarget = false;
  eng::ui::CreateImage(counter->gameObject(), "Icon", Place::Fill(22), "icon/star", Color::White())
      ->raycastTarget = false;
  h.luckyShoCounterObj = &counter->gameObject();
  // Checked after the normal tile is complete, so this branch has to undo what was set above: the
  // press, the badges and the helper's references.
  if (!MenuSceneHelper::LuckyShotLevelsExist()) {
    // No lucky-shot course in this build yet: the tile says so and takes no press.
    press->SetInteractable(false);
    tile.AddComponent<eng::CanvasGroup>()->alpha = 0.7f;
    // Without this reference the helper has no line on the tile to write a countdown to, so the
    // notice set below stays in place.
    h.luckyShotTimer2 = {};
    // Loops over the addresses of the helper's fields, so that reset empties the fields themselves
    // and not copies. Each badge is hidden first, since after the reset the helper could no longer
    // reach it to do so.
    for (auto* badge : {&h.luckyShotButton, &h.watchVideo_LuckyShotButton, &h.luckyShoCounterObj}) {
      if (*badge) (*badge)->SetActive(false);
      badge->reset();
    }
    status->text = "COMING SOON";
  }
}

// Creates the screen that later builders add to: the play ball, the settings button, the level
// testing row and the more-games tile come after the screens they open or need.
void BuildMainScreen(MenuParts& parts) {
  parts.mainScreen =
      &eng::ui::CreateRect(*parts.canvas, "Main Screen", Place::Fill())->gameObject();
  parts.helper->menuScreen = parts.mainScreen;
  // An oval 700 units wider than the screen and 1200 high, sunk 330 below the bottom edge. What
  // shows is a rounded hilltop 870 units high.
  eng::Image* hill = eng::ui::CreateImage(*parts.mainScreen, "Hill",
                                          Place{{0, 0}, {1, 0}, {0, -330}, {700, 1200}, {0.5f, 0}},
                                          "ui/circle", Color::Bytes(98, 196, 92));
  hill->raycastTarget = false;
  BuildTitle(parts);
  // Has to exist before BuildLuckyShotTile, because Tile puts its card into this row.
  parts.tilesRow = &eng::ui::CreateRect(*parts.mainScreen, "Tiles",
                                        Place::At({0.5f, 0.235f}, {0, 0}, {1000, 330}))
                        ->gameObject();
  BuildQuickPlay(parts);
  BuildLuckyShotTile(parts);
  // The match entry takes the middle tile (scenes/match_lobby.cpp).
  parts.matchSeat =
      &eng::ui::CreateRect(*parts.tilesRow, "Match Seat", Place::Centered({0, 0}, {300, 330}))
           ->gameObject();
  // Above the bottom banner (180 units on a 16:9 phone), below the tiles.
  parts.freeRewardsSeat =
      &eng::ui::CreateRect(*parts.mainScreen, "Free Rewards Seat", Place::Bottom(200, {1000, 100}))
           ->gameObject();
}

// Coins at the top right (with the coin button) and the settings at the top left. The
// button hangs 58 units past the pill's right end, so the pill keeps 70 from the edge.
void BuildTopBar(MenuParts& parts) {
  eng::Text* coins =
      style::Pill(*parts.canvas, "Coin Pill", {{1, 1}, {1, 1}, {-70, -60}, {360, 110}, {1, 1}},
                  "icon/coin", "0", style::kGold);
  // Pill returns its text, and the pill itself is that text's parent. It is kept because the level
  // map takes it as coinTopRight and BuildMenuScene raises it over the screens; the coin button is
  // its child and moves with it.
  parts.coinPill =
      coins->transform().parent() ? &coins->transform().parent()->gameObject() : nullptr;
  parts.helper->coinTexts.push_back(coins);
  // Coins paid in the menu fly into this counter.
  if (eng::Transform* icon =
          parts.coinPill ? parts.coinPill->transform().Find("Icon Back") : nullptr)
    PlaceCoinBurst(&icon->gameObject());
  eng::Button* add = eng::ui::CreateIconButton(
      *parts.coinPill, "Coin Button", {{1, 0.5f}, {1, 0.5f}, {10, 0}, {96, 96}, {0.5f, 0.5f}},
      "icon/gift", style::kGreen);
  Click(add, parts.audio);
  add->onClick.AddListener([ref = eng::Ref<MenuSceneHelper>(parts.helper)] {
    if (ref) ref->OnCoinButtonClick();
  });
}

// ---- level map templates ------------------------------------------------------------

// One page of the map: overlay, path, slots, and the decorations of the bottom,
// top and middle pages (children 3, 4, 5), each with one variant per mode.
GameObject& BuildLevelPage(MenuParts& parts) {
  // The order in which children are created here fixes their indexes: Overlay 0, Path 1, Slots 2,
  // Start 3, Top 4 and Middle 5. A new child belongs at the end, or the numbers used for the
  // decorations would shift.
  eng::Image* page = eng::ui::CreateImage(*parts.prototypes, "Level Page",
                                          Place::Top(0, {1080, 1500}), "ui/white", Color::White());
  page->raycastTarget = false;
  GameObject& p = page->gameObject();
  // Tells the scrolling content's layout how high a page is. It has to match the 1500 of the
  // page's own size, or pages would overlap or leave gaps.
  auto* element = p.AddComponent<eng::LayoutElement>();
  element->preferredHeight = 1500;
  eng::ui::CreateImage(p, "Overlay", Place::Fill(), "ui/gradient", Color::White())->raycastTarget =
      false;
  eng::ui::CreateImage(p, "Path", Place::Centered({0, 0}, {170, 1500}), "ui/white", Color::White())
      ->raycastTarget = false;
  GameObject& slots = eng::ui::CreateRect(p, "Slots", Place::Fill())->gameObject();
  for (int i = 0; i < kSlotsPerPage; ++i) {
    // Slots go down the page in a zigzag. Slot 0 is at (-170, 620), slot 1 at (170, 370), slot 2
    // at (-170, 120) and slot 4 at (-170, -380), measured from the page's centre.
    const float y = 620 - i * 250.f;
    const float x = (i % 2 == 0 ? -1.f : 1.f) * 170;
    GameObject& slot =
        eng::ui::CreateRect(slots, "Slot " + std::to_string(i), Place::Centered({x, y}, {220, 220}))
            ->gameObject();
    // The negative inset makes the glow larger than its slot: 70 units more on each side turns 220
    // into 360.
    eng::Image* sparkle = eng::ui::CreateImage(slot, "Sparkle", Place::Fill(-70), "ui/glow",
                                               Color(1, 0.9f, 0.4f, 0.9f));
    sparkle->raycastTarget = false;
    auto* pulse = AddTween(sparkle->gameObject(), "sparkle", eng::TweenAnimationType::Scale, 0.7f,
                           {1.2f, 1.2f, 1});
    pulse->loops = -1;
    pulse->loopType = eng::LoopType::Yoyo;
    // Set to play by itself although the glow starts hidden, so that switching the object on is
    // enough to make it pulse.
    pulse->autoPlay = true;
    sparkle->gameObject().SetActive(false);
  }
  // Puts one picture per mode at the same spot, so a page should show one of the three at a time.
  // The child's index equals the mode's number, and its colour is the mode's colour moved 35
  // percent towards white.
  auto modeVariants = [&](GameObject& parent, const std::string& name, const char* icon, Vec2 at,
                          float size) {
    GameObject& group = eng::ui::CreateRect(parent, name, Place::Fill())->gameObject();
    for (int m = 0; m < 3; ++m) {
      eng::Image* img = eng::ui::CreateImage(group, "Mode " + std::to_string(m),
                                             Place::Centered(at, {size, size}), icon,
                                             eng::Lerp(style::ModeColor(m), Color::White(), 0.35f));
      img->raycastTarget = false;
    }
    return &group;
  };
  // 3: the bottom page, where the course starts.
  GameObject& start = eng::ui::CreateRect(p, "Start", Place::Fill())->gameObject();
  modeVariants(start, "Flags", "icon/flag", {-360, -600}, 150);
  modeVariants(start, "Balls", "icon/ball", {360, -640}, 110);
  // Start, Top and Middle are each left off, so a fresh copy of the page has no decoration until
  // the one that suits its position is switched on.
  start.SetActive(false);
  // 4: the page under the unfinished top.
  GameObject& top = eng::ui::CreateRect(p, "Top", Place::Fill())->gameObject();
  style::Caption(top, "Sign", Place::Top(-20, {900, 80}), "MORE LEVELS SOON", 44,
                 Color(1, 1, 1, 0.85f));
  modeVariants(top, "Trophies", "icon/trophy", {360, 560}, 170);
  top.SetActive(false);
  // 5: the pages in between, one of a few ornaments per mode.
  GameObject& middle = eng::ui::CreateRect(p, "Middle", Place::Fill())->gameObject();
  const char* ornaments[] = {"icon/star", "icon/flag", "icon/gift"};
  for (int m = 0; m < 3; ++m) {
    GameObject& group =
        eng::ui::CreateRect(middle, "Mode " + std::to_string(m), Place::Fill())->gameObject();
    for (int v = 0; v < 3; ++v) {
      // The ornaments change sides on the way down: the star at (-380, 420), the flag at (380, 40)
      // and the gift at (-380, -340). They lie outside the column of slots.
      eng::Image* img = eng::ui::CreateImage(
          group, std::string("Ornament ") + std::to_string(v),
          Place::Centered({v % 2 ? 380.f : -380.f, 420.f - v * 380.f}, {130, 130}), ornaments[v],
          eng::Lerp(style::ModeColor(m), Color::White(), 0.5f));
      img->raycastTarget = false;
    }
  }
  middle.SetActive(false);
  return p;
}

// The template is in its locked state: grey face, lock shown, number hidden and no presses taken.
// A copy that gets no further treatment is therefore a locked level. It fills its parent, so it
// takes the size of the slot it is put into.
GameObject& BuildLevelButtonTemplate(MenuParts& parts) {
  eng::Image* face = eng::ui::CreateImage(*parts.prototypes, "Level Button", Place::Fill(),
                                          "ui/circle", style::kLocked);
  GameObject& b = face->gameObject();
  auto* button = b.AddComponent<eng::Button>();
  button->SetInteractable(false);
  eng::Text* number = style::Caption(b, "Text", Place::Fill(), "", 80, Color::White());
  number->gameObject().AddComponent<eng::Outline>()->effectColor = Color(0, 0, 0, 0.35f);
  number->gameObject().SetActive(false);
  eng::ui::CreateImage(b, "Lock", Place::Fill(58), "icon/lock", Color::White())->raycastTarget =
      false;
  // Loops for ever once started, but does not start by itself, so a copied button stays still
  // until it is told to bounce.
  auto* bounce = AddTween(b, "bounce", eng::TweenAnimationType::Scale, 0.5f, {1.12f, 1.12f, 1},
                          eng::Ease::InOutSine);
  bounce->loops = -1;
  bounce->loopType = eng::LoopType::Yoyo;
  return b;
}

// ---- selection screens -------------------------------------------------------------

// A full-screen page over the main screen with a title at the top; hidden at first.
GameObject& Screen(MenuParts& parts, const std::string& name, const std::string& title,
                   Color bottom, Color top) {
  // A direct child of the canvas, created after the main screen, so it covers that screen when
  // shown. BuildLevelScreen finds the caption by its name, Title.
  GameObject& screen = eng::ui::CreateRect(*parts.canvas, name, Place::Fill())->gameObject();
  style::Sky(screen, bottom, top);
  eng::Text* t =
      style::Caption(screen, "Title", Place::Top(-150, {900, 100}), title, 64, Color::White());
  t->gameObject().AddComponent<eng::Shadow>()->effectColor = Color(0, 0.1f, 0.3f, 0.4f);
  // Hidden before the caller fills it. A search for components inside the screen therefore has to
  // include inactive objects, as BuildKitScreen does.
  screen.SetActive(false);
  return screen;
}

// Returns the row and the dot template as a pair for a selection component. The row centres
// whatever is put into it, so the number of dots need not be known here.
PageDots DotsUnder(MenuParts& parts, GameObject& screen, float y) {
  PageDots dots;
  GameObject& row =
      eng::ui::CreateRect(screen, "Dots", Place::At({0.5f, 0}, {0, y}, {900, 60}))->gameObject();
  auto* layout = row.AddComponent<eng::HorizontalLayoutGroup>();
  layout->spacing = 18;
  layout->childAlignment = eng::TextAnchor::MiddleCenter;
  // Each call adds its own Dot template to the prototypes. The two share a name, which does no
  // harm because the template is handed on by pointer.
  eng::Image* border =
      eng::ui::CreateImage(*parts.prototypes, "Dot", Place::Centered({0, 0}, {52, 52}), "ui/circle",
                           Color(1, 1, 1, 0.35f));
  border->raycastTarget = false;
  eng::ui::CreateImage(border->gameObject(), "Inner", Place::Centered({0, 0}, {22, 22}),
                       "ui/circle", Color::White())
      ->raycastTarget = false;
  dots.toggleCircleParent = &row;
  dots.toggleCircle = &border->gameObject();
  return dots;
}

// What opens a locked course: finishing the one before it.
std::string UnlockHint(int mode) {
  // Takes a mode from 1 up: mode 1 names mode 0 as the one to finish. The first mode has none
  // before it, so callers must not pass 0.
  return std::string("FINISH ") + style::ModeName(mode - 1) + " FIRST";
}

// Has to run before the play ball, which stores the screen, and before the level screen, which
// listens to its ModeSelection.
void BuildModeScreen(MenuParts& parts) {
  GameObject& screen = Screen(parts, "Mode Screen", "CHOOSE A COURSE", Color::Bytes(60, 120, 210),
                              Color::Bytes(130, 200, 255));
  parts.modeScreen = &screen;
  parts.helper->modeScreen = &screen;
  auto* mode = screen.AddComponent<ModeSelection>();
  // The index in this list is the mode's number everywhere in the menu. The last value comes out
  // as 10, 15 and 20 for modes 0, 1 and 2. A fourth mode would also need a colour, an icon, a
  // blurb, map sprites and page decorations.
  for (int m = 0; m < 3; ++m)
    mode->gameModes.push_back({style::ModeName(m), "", "ui/panel", "ui/panel", 10 + 5 * m});
  for (int m = 0; m < 3; ++m) mode->modeColors.push_back(style::ModeColor(m));

  GameObject& card =
      eng::ui::CreateRect(screen, "Mode Card", Place::Centered({0, 40}, {780, 980}))->gameObject();
  card.AddComponent<ModeAnimation>();
  eng::Image* picture =
      eng::ui::CreateImage(card, "Mode Picture", Place::Fill(), "ui/panel", style::ModeColor(0));
  mode->modeScreenshot = picture;
  eng::Image* hill =
      eng::ui::CreateImage(card, "Hill", Place{{0, 0}, {1, 0.45f}, {0, 0}, {-40, 0}, {0.5f, 0}},
                           "ui/rounded", Color(1, 1, 1, 0.28f));
  hill->raycastTarget = false;
  eng::Image* icon = eng::ui::CreateImage(card, "Mode Icon", Place::Centered({0, 90}, {300, 300}),
                                          "icon/flag", Color::White());
  icon->raycastTarget = false;
  mode->modeIcon = icon;
  for (int m = 0; m < 3; ++m)
    mode->gameModes[m].modeIcon = m == 0 ? "icon/flag" : (m == 1 ? "icon/star" : "icon/trophy");
  mode->modeTitle = style::Caption(card, "Mode Name", Place::Top(-50, {740, 110}),
                                   style::ModeName(0), 72, Color::White());
  mode->modeTitle->gameObject().AddComponent<eng::Shadow>()->effectColor = Color(0, 0, 0, 0.3f);
  // What the course is like, on the grass of the card.
  const char* blurbs[] = {"APPLE TREES, BRIDGES\nAND GENTLE SLOPES",
                          "SANDY DUNES, PALMS\nAND TRICKY RAMPS",
                          "ICE, SNOWDRIFTS\nAND FAST GREENS"};
  eng::Text* blurb = style::Caption(card, "Mode Blurb", Place::Bottom(150, {700, 160}), blurbs[0],
                                    44, Color::White());
  // Capturing the array copies its three pointers into the listener, and the literals they point
  // to live as long as the program, so the listener may outlast this function. The range check
  // keeps a stray mode number from reading past the array.
  mode->onModeShown.AddListener([t = eng::Ref<eng::Text>(blurb), blurbs](int m) {
    if (t && m >= 0 && m < 3) t->text = blurbs[m];
  });
  // A locked course: the lock between the icon and the blurb, and which course opens it.
  GameObject& locked = eng::ui::CreateRect(card, "Locked", Place::Fill())->gameObject();
  eng::ui::CreateImage(locked, "Lock", Place::Centered({0, -120}, {100, 100}), "icon/lock",
                       Color::White())
      ->raycastTarget = false;
  eng::Text* hint = style::Caption(locked, "Hint", Place::Bottom(60, {700, 70}), UnlockHint(1), 38,
                                   Color::White());
  // Mode 0 is left out since UnlockHint has no earlier course to name for it; the old text then
  // stays.
  mode->onModeShown.AddListener([t = eng::Ref<eng::Text>(hint)](int m) {
    if (t && m >= 1 && m < 3) t->text = UnlockHint(m);
  });
  // ModeSelection gets the whole group, so the lock and the hint are switched together.
  mode->lockedMark = &locked;
  // Restart in the listeners below begins the kick anew, even when the last one is still running.
  // It plays on every press of an arrow, whereas the kit arrows wait for a slide that succeeded.
  auto* pop = AddTween(card, "pop", eng::TweenAnimationType::PunchScale, 0.3f, {0.06f, 0.06f, 0});
  pop->vibrato = 4;

  eng::Button* prev = eng::ui::CreateIconButton(screen, "Previous Button",
                                                Place::At({0, 0.5f}, {90, 40}, {130, 130}),
                                                "icon/arrow_left", style::kOrange);
  eng::Button* next =
      eng::ui::CreateIconButton(screen, "Next Button", Place::At({1, 0.5f}, {-90, 40}, {130, 130}),
                                "icon/arrow_right", style::kOrange);
  mode->previousButton = prev;
  mode->nextButton = next;
  for (eng::Button* b : {prev, next}) Click(b, parts.audio);
  prev->onClick.AddListener(
      [ref = eng::Ref<ModeSelection>(mode), card = eng::Ref<eng::TweenAnimation>(pop)] {
        if (ref) ref->PreviousButton();
        if (card) card->Restart();
      });
  next->onClick.AddListener(
      [ref = eng::Ref<ModeSelection>(mode), card = eng::Ref<eng::TweenAnimation>(pop)] {
        if (ref) ref->NextButton();
        if (card) card->Restart();
      });
  eng::Button* select = eng::ui::CreateButton(
      screen, "Select Button", Place::Bottom(230, {560, 170}), "PLAY", style::kGreen, 70);
  mode->selectButton = &select->gameObject();
  Click(select, parts.audio, true);
  select->onClick.AddListener([ref = eng::Ref<ModeSelection>(mode)] {
    if (ref) ref->Mode_Selected();
  });
  mode->dots = DotsUnder(parts, screen, 140);
  eng::Button* back = BackButton(screen, parts.audio);
  // Hiding this screen uncovers the main screen, which was not switched off when this one opened.
  back->onClick.AddListener([s = eng::Ref<GameObject>(&screen)] {
    if (s) s->SetActive(false);
  });
  auto* slide =
      AddTween(screen, "open", eng::TweenAnimationType::PunchScale, 0.35f, {0.04f, 0.04f, 0});
  // The helper gets the opening tween because it does not play by itself.
  parts.helper->modeAnimation = slide;
}

// Uses the mode screen, the stopper and the coin pill, so it comes after all three. The kit panel
// does not exist yet; BuildKitScreen adds it to the LevelSelection made here.
void BuildLevelScreen(MenuParts& parts) {
  GameObject& screen =
      Screen(parts, "Level Screen", "LEVELS", Color::Bytes(40, 90, 60), Color::Bytes(90, 160, 110));
  parts.levelScreen = &screen;
  // The map scrolls under the title.
  eng::ScrollRect* scroll = eng::ui::CreateScrollView(
      screen, "Map", Place{{0, 0}, {1, 1}, {0, -130}, {0, -260}, {0.5f, 0.5f}}, 0.f);
  GameObject& content = scroll->content->gameObject();
  parts.helper->levelsParent = &content;
  // Map pages and level buttons are templates among the prototypes; the real ones are copied under
  // the scroll content.
  parts.helper->levelBg = &BuildLevelPage(parts);
  parts.helper->levelButton = &BuildLevelButtonTemplate(parts);
  // The title sits over the map.
  if (eng::Transform* title = screen.transform().Find("Title")) title->SetAsLastSibling();

  // Sits on the scroll view and not on the screen itself, so whoever needs it from the screen has
  // to search the children.
  auto* levels = scroll->gameObject().AddComponent<LevelSelection>();
  levels->levelsParent = scroll->content;
  levels->menuSceneHelper = parts.helper;
  levels->menuAudio = parts.audio;
  // One entry per mode, in the order of their numbers. The path is the mode's colour moved 55
  // percent towards white, so it stands out from the page, which has the full colour.
  for (int m = 0; m < 3; ++m) {
    LevelSelection::ModeSprites s;
    s.biomeSprite = "ui/white";
    s.overlaySprite = "ui/gradient";
    s.pathSprite = "ui/white";
    s.underConstructionSprite = "ui/white";
    s.biomeColor = style::ModeColor(m);
    s.overlayColor = Color(1, 1, 1, 0.25f);
    s.pathColor = eng::Lerp(style::ModeColor(m), Color::White(), 0.55f);
    levels->modeSprites.push_back(s);
  }
  levels->unlockedLevelSprite = levels->lockedLevelSprite = levels->selectedLevelSprite =
      "ui/circle";
  levels->unlockedLevelColor = style::kBlue;
  levels->lockedLevelColor = style::kLocked;
  levels->selectedLevelColor = style::kOrange;
  auto* group = scroll->gameObject().AddComponent<eng::CanvasGroup>();
  levels->levelCanvasGroup = group;
  levels->clickStopperPanel = parts.clickStopper;
  levels->coinTopRight = parts.coinPill;
  eng::Button* back = BackButton(screen, parts.audio);
  back->onClick.AddListener([s = eng::Ref<GameObject>(&screen)] {
    if (s) s->SetActive(false);
  });
  // Choosing a mode shows the map on top of the mode screen. The map's back button hides just the
  // map.
  if (auto* mode = parts.modeScreen->GetComponent<ModeSelection>())
    mode->onModeSelected.AddListener([s = eng::Ref<GameObject>(&screen)] {
      if (s) s->SetActive(true);
    });
}

// Returns the bars from left to right, so index 0 is the first to be filled. They start in pale
// grey, the look of an empty bar.
std::vector<eng::Ref<eng::Image>> Bars(GameObject& parent, const std::string& name, float y,
                                       const std::string& caption) {
  GameObject& row = eng::ui::CreateRect(parent, name, Place::Top(y, {640, 60}))->gameObject();
  style::Caption(row, "Caption", Place{{0, 0}, {0, 1}, {0, 0}, {200, 0}, {0, 0.5f}}, caption, 36,
                 style::kInkSoft)
      ->alignment = eng::TextAnchor::MiddleLeft;
  std::vector<eng::Ref<eng::Image>> out;
  for (int i = 0; i < 5; ++i) {
    // Bars are 72 wide at a step of 84, which leaves 12 between them. The first starts at 230 and
    // the fifth at 566, ending at 638, just within the row's 640.
    eng::Image* bar = eng::ui::CreateImage(
        row, "Bar " + std::to_string(i),
        Place{{0, 0.5f}, {0, 0.5f}, {230.f + i * 84.f, 0}, {72, 40}, {0, 0.5f}}, "ui/rounded_small",
        Color::Bytes(226, 230, 238));
    bar->raycastTarget = false;
    out.push_back(bar);
  }
  return out;
}

// Built after the level screen, whose LevelSelection gets this panel, and after the coin pop-up,
// whose parts are copied into KitSelection below. The name, price and bars are blank here and are
// left to that component.
void BuildKitScreen(MenuParts& parts) {
  GameObject& screen = Screen(parts, "Kit Panel", "CHOOSE A KIT", Color::Bytes(110, 70, 200),
                              Color::Bytes(190, 150, 255));
  parts.kitPanel = &screen;
  GameObject& carousel =
      eng::ui::CreateRect(screen, "Kit Selection", Place::Centered({0, 140}, {900, 1100}))
          ->gameObject();
  auto* kits = carousel.AddComponent<KitSelection>();
  kits->menuAudio = parts.audio;
  eng::Image* card = style::Card(carousel, "Card", Place::Fill());
  GameObject& c = card->gameObject();
  kits->kitName = style::Caption(c, "Kit Name", Place::Top(-50, {820, 100}), "", 70);
  eng::Image* glow = eng::ui::CreateImage(c, "Glow", Place::Top(-170, {460, 460}), "ui/glow",
                                          Color(1, 0.85f, 0.4f, 0.6f));
  glow->raycastTarget = false;
  eng::Image* picture = eng::ui::CreateImage(c, "Kit Image", Place::Top(-220, {360, 360}),
                                             "icon/ball", Color::White());
  picture->raycastTarget = false;
  kits->kitImage = picture;
  kits->speedImages = Bars(c, "Power", -640, "POWER");
  kits->accuracyImages = Bars(c, "Aim", -720, "AIM");
  eng::Button* select = eng::ui::CreateButton(c, "Select Button", Place::Bottom(60, {520, 160}),
                                              "PLAY", style::kGreen, 64);
  kits->selectButton = &select->gameObject();
  // Takes the same place as the select button, so KitSelection has to show one and hide the other.
  // It is given both as whole objects for that purpose.
  eng::Button* buy =
      eng::ui::CreateButton(c, "Buy Button", Place::Bottom(60, {520, 160}), "", style::kGold, 64);
  kits->buyButton = &buy->gameObject();
  eng::ui::CreateImage(buy->gameObject(), "Coin",
                       Place{{0, 0.5f}, {0, 0.5f}, {90, 6}, {90, 90}, {0.5f, 0.5f}}, "icon/coin",
                       Color::White())
      ->raycastTarget = false;
  kits->kitPrice = style::Caption(buy->gameObject(), "Price",
                                  Place{{0, 0}, {1, 1}, {40, 6}, {-80, 0}, {0.5f, 0.5f}}, "", 60,
                                  Color::White());
  style::Caption(c, "Owned", Place::Bottom(240, {520, 60}), "", 40, style::kInkSoft);
  Click(select, parts.audio, true);
  select->onClick.AddListener([ref = eng::Ref<KitSelection>(kits)] {
    if (ref) ref->SelectButton();
  });
  buy->onClick.AddListener([ref = eng::Ref<KitSelection>(kits)] {
    if (ref) ref->BuyButton();
  });
  eng::Button* prev = eng::ui::CreateIconButton(screen, "Previous Button",
                                                Place::At({0, 0.5f}, {80, 240}, {120, 120}),
                                                "icon/arrow_left", style::kOrange);
  eng::Button* next =
      eng::ui::CreateIconButton(screen, "Next Button", Place::At({1, 0.5f}, {-80, 240}, {120, 120}),
                                "icon/arrow_right", style::kOrange);
  kits->previousButton = prev;
  kits->nextButton = next;
  auto* pop = AddTween(c, "pop", eng::TweenAnimationType::PunchScale, 0.3f, {0.06f, 0.06f, 0});
  pop->vibrato = 4;
  for (eng::Button* b : {prev, next}) Click(b, parts.audio);
  // SlidePrevious and SlideNext report whether the kit changed. The card kicks on success alone,
  // so a press that moves nothing gives no false sign of a new kit.
  prev->onClick.AddListener(
      [ref = eng::Ref<KitSelection>(kits), p = eng::Ref<eng::TweenAnimation>(pop)] {
        if (ref && ref->SlidePrevious() && p) p->Restart();
      });
  next->onClick.AddListener(
      [ref = eng::Ref<KitSelection>(kits), p = eng::Ref<eng::TweenAnimation>(pop)] {
        if (ref && ref->SlideNext() && p) p->Restart();
      });
  kits->dots = DotsUnder(parts, screen, 490);

  // The mode's recommended kit, under the carousel and clear of a banner at the bottom.
  GameObject& recHolder =
      eng::ui::CreateRect(screen, "Recommended Kit", Place::Bottom(190, {900, 250}))->gameObject();
  eng::Image* recCard = style::Card(recHolder, "Card", Place::Fill(), Color::Bytes(255, 248, 228));
  GameObject& r = recCard->gameObject();
  auto* rec = recHolder.AddComponent<RecommendedKit>();
  // One kit per mode, in the order of the modes: the first entry goes with mode 0.
  rec->recommendedKits = {{"classic", "STEADY ON THE ORCHARD GREENS"},
                          {"sunset", "STRONG ON THE LONG SANDY RUNS"},
                          {"glacier", "SURE AIM ON THE SLIPPERY ICE"}};
  eng::Image* recPic = eng::ui::CreateImage(
      r, "Kit Image", Place{{0, 0.5f}, {0, 0.5f}, {140, 0}, {200, 200}, {0.5f, 0.5f}}, "icon/ball",
      Color::White());
  recPic->raycastTarget = false;
  rec->kitImage = recPic;
  style::Caption(r, "Badge", Place{{0, 1}, {1, 1}, {40, -40}, {-460, 50}, {0.5f, 0.5f}},
                 "RECOMMENDED", 34, style::kOrange);
  rec->kitName = style::Caption(
      r, "Kit Name", Place{{0, 0.5f}, {1, 0.5f}, {40, 20}, {-460, 70}, {0.5f, 0.5f}}, "", 50);
  rec->kitDetails =
      style::Caption(r, "Kit Details", Place{{0, 0}, {1, 0}, {-15, 55}, {-550, 70}, {0.5f, 0.5f}},
                     "", 28, style::kInkSoft);
  eng::Button* recSelect = eng::ui::CreateButton(
      r, "Select Button", Place{{1, 0.5f}, {1, 0.5f}, {-150, 0}, {260, 120}, {0.5f, 0.5f}},
      "SELECT", style::kGreen, 34);
  // Shares its place with the small select button, so one of the two should be visible at a time.
  eng::Button* recGet = eng::ui::CreateButton(
      r, "Get Button", Place{{1, 0.5f}, {1, 0.5f}, {-150, 0}, {260, 120}, {0.5f, 0.5f}}, "GET",
      style::kGold, 44);
  rec->selectButton = recSelect;
  rec->getButton = recGet;
  // The same button is given to both RecommendedKit and KitSelection, so a change to its state or
  // label in one affects the other.
  kits->recSelectButton = recSelect;
  kits->recSelectText =
      recSelect->transform().Find("Text")
          ? recSelect->transform().Find("Text")->gameObject().GetComponent<eng::Text>()
          : nullptr;
  // These three are copied now and not looked up later. If the coin pop-up were built after this
  // screen, they would stay null.
  kits->coinScreen = parts.helper->coinPopup;
  kits->coinAnimation = parts.coinAnimation;
  kits->coinPopUpStateMachine = parts.coinPopUp;

  eng::Button* back = BackButton(screen, parts.audio);
  back->onClick.AddListener(
      [s = eng::Ref<GameObject>(&screen), stop = eng::Ref<GameObject>(parts.clickStopper)] {
        if (s) s->SetActive(false);
        // The stopper is lowered along with the panel, since it lies over the main screen; left
        // up, it would go on taking the presses meant for the ball and the tiles.
        if (stop) stop->SetActive(false);
      });
  // The end of the way through the menu: once a kit is chosen, the game scene opens.
  kits->onKitSelected.AddListener([] { OpenSceneThroughLoadingScreen(kGameScene); });
  auto* open =
      AddTween(screen, "open", eng::TweenAnimationType::PunchScale, 0.35f, {0.04f, 0.04f, 0});
  // The argument true includes inactive objects. The level screen is hidden by now, so without it
  // the search would find nothing and the map would have no kit panel to open.
  if (auto* levels = parts.levelScreen->GetComponentInChildren<LevelSelection>(true)) {
    levels->kitPanel = &screen;
    levels->kitPanelAnimation = open;
  }
}

// ---- pop-ups ----------------------------------------------------------------------------

void BuildClickStopper(MenuParts& parts) {
  // Fully transparent but still a target for presses, which is how it blocks what lies below. It
  // is created after the main screen and before the selection screens, so it covers the former and
  // not the latter.
  eng::Image* stop = eng::ui::CreateImage(*parts.canvas, "Click Stopper", Place::Fill(), "ui/white",
                                          Color(0, 0, 0, 0));
  parts.clickStopper = &stop->gameObject();
  parts.helper->clickStopperPanel = parts.clickStopper;
  stop->gameObject().SetActive(false);
}

// The coin pop-up: "not enough coins" after a failed purchase, or the free coins
// offer from the coin button; either face grants the free offer for a rewarded ad.
void BuildCoinPopup(MenuParts& parts) {
  // Popup returns the outer panel and passes the card back through this pointer. Contents go on
  // the card, while components that manage the pop-up go on the panel.
  GameObject* card = nullptr;
  GameObject& popup =
      style::Popup(*parts.canvas, "Coin Popup", {860, 900}, "COINS", style::kGold, &card);
  parts.helper->coinPopup = &popup;
  auto* machine = popup.AddComponent<CoinPopUpStateMachine>();
  machine->menuAudio = parts.audio;
  parts.coinPopUp = machine;
  parts.helper->coinPopUpStateMachine = machine;
  // Popup has already put the opening tween on the card. The same tween goes to the parts, the
  // helper and the state machine, so they share one animation.
  eng::TweenAnimation* open = card->GetComponent<eng::TweenAnimation>();
  parts.coinAnimation = open;
  parts.helper->coinAnimation = open;
  machine->popUpTween = open;

  // The amount is read once and used for both the label and the grant, so the player gets what the
  // button says. With several free offers the last in the list counts, and with none the amount
  // stays 0.
  int freeCoins = 0;
  if (SO_Reference::instance)
    for (const auto& offer : SO_Reference::instance->coinOffers)
      if (offer && offer->free) freeCoins = offer->amount;
  // Makes one of the two faces and returns it with its entry tween. Both start hidden so that the
  // state machine can choose which to show; the buttons lie on the card itself and serve both
  // faces.
  auto face = [&](const std::string& name, const std::string& line) {
    GameObject& f = eng::ui::CreateRect(*card, name, Place::Fill())->gameObject();
    style::Caption(f, "Line", Place::Top(-200, {760, 140}), line, 50);
    eng::ui::CreateImage(f, "Coin", Place::Top(-360, {200, 200}), "icon/coin", style::kGold)
        ->raycastTarget = false;
    auto* bounce = AddTween(f, "in", eng::TweenAnimationType::PunchScale, 0.3f, {0.08f, 0.08f, 0});
    f.SetActive(false);
    return std::pair{&f, bounce};
  };
  auto [noCoin, noCoinTween] = face("No Coins", "NOT ENOUGH COINS!\nWATCH A VIDEO FOR MORE");
  auto [store, storeTween] = face("Free Coins", "FREE COINS FOR\nWATCHING A VIDEO");
  machine->noCoinFace = noCoin;
  machine->coinStoreFace = store;
  machine->noCoinTween = noCoinTween;
  machine->coinStoreTween = storeTween;
  eng::Button* watch =
      eng::ui::CreateButton(*card, "Watch Button", Place::Bottom(200, {600, 170}),
                            "+" + std::to_string(freeCoins) + " COINS", style::kGreen, 60);
  eng::ui::CreateImage(watch->gameObject(), "Icon",
                       Place{{0, 0.5f}, {0, 0.5f}, {80, 6}, {80, 80}, {0.5f, 0.5f}}, "icon/video",
                       Color::White())
      ->raycastTarget = false;
  Click(watch, parts.audio, true);
  watch->onClick.AddListener([freeCoins, audio = eng::Ref<MenuAudio>(parts.audio)] {
    // Runs when the advert has earned its reward, which can be long after the press. The wallet is
    // therefore looked up at that moment, and the coins are added before SetCoinValues is called.
    RequestRewarded([freeCoins, audio] {
      if (CoinsController* wallet = CoinsController::instance.get()) {
        wallet->RewardCoins(freeCoins);
        wallet->SetCoinValues();
      }
      if (audio) audio->PlayCoinsSound();
    });
  });
  eng::Button* close = eng::ui::CreateButton(*card, "Close Button", Place::Bottom(40, {360, 120}),
                                             "LATER", Color::Bytes(150, 160, 180), 48);
  popup.AddComponent<eng::BackAction>()->button = close;
  close->onClick.AddListener([p = eng::Ref<GameObject>(&popup),
                              m = eng::Ref<CoinPopUpStateMachine>(machine),
                              a = eng::Ref<MenuAudio>(parts.audio)] {
    if (a) a->PlayCancelSound();
    // The state machine is a component of the pop-up, so it is sent back while the pop-up is still
    // active; hiding comes last because it switches the machine's object off too.
    if (m) {
      m->SetTransitionBack();
      m->StartTransition();
    }
    if (p) p->SetActive(false);
  });
}

void BuildSettings(MenuParts& parts) {
  // The settings object stays active so its stored values are set up at start; the
  // panel under it opens from the settings button.
  GameObject& holder = eng::ui::CreateRect(*parts.canvas, "Settings", Place::Fill())->gameObject();
  GameObject* card = nullptr;
  GameObject& panel =
      style::Popup(holder, "Settings Panel", {860, 900}, "SETTINGS", style::kBlue, &card);
  // Goes on the holder and not on the panel, so it is there even when the player does not open the
  // settings.
  auto* settings = holder.AddComponent<SoundSettings>();
  // Builds one line of the card and returns its switch and slider through the two pointer
  // references. Rows are 220 high and start 250 apart, at -190 and -440, which leaves 30 units
  // between them.
  auto row = [&](const std::string& name, float y, const char* icon, const std::string& caption,
                 float value, eng::Toggle*& toggle, eng::Slider*& slider) {
    GameObject& r = eng::ui::CreateRect(*card, name, Place::Top(y, {740, 220}))->gameObject();
    eng::Image* back =
        eng::ui::CreateImage(r, "Icon Back", {{0, 1}, {0, 1}, {60, -60}, {110, 110}, {0.5f, 0.5f}},
                             "ui/circle", Color::Bytes(236, 242, 252));
    back->raycastTarget = false;
    eng::ui::CreateImage(back->gameObject(), "Icon", Place::Fill(26), icon, style::kBlue)
        ->raycastTarget = false;
    style::Caption(r, "Caption", {{0, 1}, {1, 1}, {150, -60}, {-340, 100}, {0, 0.5f}}, caption, 52)
        ->alignment = eng::TextAnchor::MiddleLeft;
    toggle = eng::ui::CreateToggle(
        r, "Switch", {{1, 1}, {1, 1}, {-90, -60}, {170, 90}, {0.5f, 0.5f}}, true, style::kGreen);
    slider = eng::ui::CreateSlider(r, "Volume", Place::Bottom(20, {700, 60}), 0.f, 1.f, value,
                                   style::kGreen);
  };
  eng::Toggle *soundToggle = nullptr, *musicToggle = nullptr;
  eng::Slider *soundSlider = nullptr, *musicSlider = nullptr;
  row("Sound Row", -190, "icon/sound", "Sound", kDefaultSoundVolume, soundToggle, soundSlider);
  row("Music Row", -440, "icon/music", "Music", kDefaultMusicVolume, musicToggle, musicSlider);
  settings->soundToggle = soundToggle;
  settings->musicToggle = musicToggle;
  settings->soundSlider = soundSlider;
  settings->musicSlider = musicSlider;
  // Called after the four controls have been assigned, so the connection is made on a complete
  // settings object.
  ConnectMenuSound(*settings, *parts.audio);
  eng::Button* done = eng::ui::CreateButton(*card, "Close Button", Place::Bottom(60, {420, 150}),
                                            "DONE", style::kGreen, 56);
  Click(done, parts.audio);
  panel.AddComponent<eng::BackAction>()->button = done;
  done->onClick.AddListener([p = eng::Ref<GameObject>(&panel)] {
    if (p) p->SetActive(false);
  });
  // Belongs to the main screen, so it disappears under any selection screen that is opened.
  eng::Button* open = eng::ui::CreateIconButton(
      *parts.mainScreen, "Settings Button", {{0, 1}, {0, 1}, {110, -115}, {120, 120}, {0.5f, 0.5f}},
      "icon/settings", style::kBlue);
  Click(open, parts.audio);
  open->onClick.AddListener([p = eng::Ref<GameObject>(&panel)] {
    if (p) p->SetActive(true);
  });
}

// Opened from the lucky-shot tile when nothing is banked: the wait for the free
// play, or a play now for a rewarded video.
void BuildLuckyShotPanel(MenuParts& parts) {
  GameObject* card = nullptr;
  GameObject& panel = style::Popup(*parts.canvas, "Lucky Shot Panel", {860, 860}, "LUCKY SHOT",
                                   style::kPurple, &card);
  // The helper runs this panel: it has the panel and its timer text, receives the press for a
  // video, and raises the event that opens the panel.
  MenuSceneHelper& h = *parts.helper;
  h.luckyShotPanel = &panel;
  style::Caption(*card, "Line", Place::Top(-190, {760, 80}), "NEXT FREE SHOT IN", 44,
                 style::kInkSoft);
  // A second text besides the tile's status line, so the helper has one to write to here and one
  // on the tile.
  h.luckyShotTimer =
      style::Caption(*card, "Timer", Place::Top(-280, {760, 130}), "READY!", 96, style::kInk);
  eng::Button* watch = eng::ui::CreateButton(*card, "Watch Button", Place::Bottom(200, {600, 170}),
                                             "PLAY NOW", style::kGreen, 60);
  eng::ui::CreateImage(watch->gameObject(), "Icon",
                       Place{{0, 0.5f}, {0, 0.5f}, {80, 6}, {80, 80}, {0.5f, 0.5f}}, "icon/video",
                       Color::White())
      ->raycastTarget = false;
  Click(watch, parts.audio, true);
  watch->onClick.AddListener([ref = eng::Ref<MenuSceneHelper>(&h)] {
    if (ref) ref->LuckyShot_Rewarded();
  });
  eng::Button* close = eng::ui::CreateButton(*card, "Close Button", Place::Bottom(40, {360, 120}),
                                             "LATER", Color::Bytes(150, 160, 180), 48);
  panel.AddComponent<eng::BackAction>()->button = close;
  close->onClick.AddListener(
      [p = eng::Ref<GameObject>(&panel), a = eng::Ref<MenuAudio>(parts.audio)] {
        if (a) a->PlayCancelSound();
        if (p) p->SetActive(false);
      });
  // Opening goes by this event and not by the tile's press, which leaves the helper free to start
  // the game at once when no wait is needed.
  h.LuckyShotClick.AddListener([p = eng::Ref<GameObject>(&panel)] {
    if (p) p->SetActive(true);
  });
}

// Our other games: a tile on the main screen opens the downloaded list.
void BuildMoreGames(MenuParts& parts) {
  GameObject* card = nullptr;
  GameObject& panel = style::Popup(*parts.canvas, "More Games Panel", {900, 1300}, "MORE GAMES",
                                   style::kPink, &card);
  eng::ScrollRect* list = eng::ui::CreateScrollView(
      *card, "List", Place{{0, 0}, {1, 1}, {0, -20}, {-60, -420}, {0.5f, 0.5f}}, 20.f);
  // The wait notice and the one for an empty list fill the same spot, so MoreGames is given both
  // and has to show one at most.
  GameObject& waiting =
      eng::ui::CreateRect(*card, "Wait", Place::Centered({0, 0}, {600, 200}))->gameObject();
  style::Caption(waiting, "Text", Place::Fill(), "LOADING GAMES...", 48, style::kInkSoft);
  GameObject& none =
      eng::ui::CreateRect(*card, "No Games", Place::Centered({0, 0}, {700, 200}))->gameObject();
  style::Caption(none, "Text", Place::Fill(), "NO GAMES TO SHOW YET", 48, style::kInkSoft);

  // One entry: icon, name, open button, "soon" marker, "new" badge.
  eng::Image* entry =
      eng::ui::CreateImage(*parts.prototypes, "Game Entry", Place::Top(0, {800, 200}), "ui/rounded",
                           Color::Bytes(240, 244, 252));
  // A template for the list. MoreGames copies it once per game under the scroll content, where the
  // preferred height of 200 sets the row's size.
  entry->raycastTarget = false;
  GameObject& e = entry->gameObject();
  e.AddComponent<eng::LayoutElement>()->preferredHeight = 200;
  eng::ui::CreateImage(e, "Icon", Place{{0, 0.5f}, {0, 0.5f}, {100, 0}, {160, 160}, {0.5f, 0.5f}},
                       "icon/ball", style::kLocked)
      ->raycastTarget = false;
  style::Caption(e, "Name", Place{{0, 0.5f}, {1, 0.5f}, {40, 0}, {-520, 120}, {0.5f, 0.5f}}, "", 46)
      ->alignment = eng::TextAnchor::MiddleLeft;
  eng::ui::CreateButton(e, "Open Button",
                        Place{{1, 0.5f}, {1, 0.5f}, {-120, 0}, {200, 120}, {0.5f, 0.5f}}, "PLAY",
                        style::kGreen, 44)
      ->gameObject()
      .SetActive(false);
  GameObject& soon =
      style::Caption(e, "Soon", Place{{1, 0.5f}, {1, 0.5f}, {-120, 0}, {220, 80}, {0.5f, 0.5f}},
                     "SOON", 44, style::kOrange)
          ->gameObject();
  // The marker and the open button share one place and both start hidden, so a copy shows
  // whichever suits its game.
  soon.SetActive(false);
  eng::ui::CreateImage(e, "Badge", Place{{0, 1}, {0, 1}, {40, -30}, {60, 60}, {0.5f, 0.5f}},
                       "icon/star", style::kGold)
      ->raycastTarget = false;

  auto* games = panel.AddComponent<MoreGames>();
  games->gameElement = &e;
  games->elementParent = &list->content->gameObject();
  games->waitImage = &waiting;
  games->noGamesImage = &none;
  games->menuAudio = parts.audio;
  games->urlToFetch = eng::sdk::ServicesEndpoint::Endpoint("/v1/games");

  eng::Button* close = eng::ui::CreateButton(*card, "Close Button", Place::Bottom(50, {420, 140}),
                                             "CLOSE", style::kBlue, 52);
  panel.AddComponent<eng::BackAction>()->button = close;
  close->onClick.AddListener(
      [p = eng::Ref<GameObject>(&panel), a = eng::Ref<MenuAudio>(parts.audio)] {
        if (a) a->PlayCancelSound();
        if (p) p->SetActive(false);
      });

  // Tile builds the same card as for the lucky shot, here on the right end of the row; the Button
  // is added further down.
  GameObject& tile = Tile(parts, "More Games Tile", 340, "icon/trophy", style::kPink, "MORE GAMES");
  // The tile turns through the icons of the games kept from the last download.
  MenuSceneHelper& h = *parts.helper;
  if (const auto cached = ReadCachedGamesList())
    for (const MoreGameElementData& game : cached->moreGameElementsData) {
      // Skips games that are not published or whose address is not a web address, so the tile does
      // not advertise something that cannot be opened. A game without an icon texture is left out
      // as well.
      if (!game.published || !eng::net::IsWebAddress(game.url)) continue;
      if (auto texture = GameIconTexture(game))
        h.ads.push_back({"", game.url, eng::Sprite::Create(texture)});
    }
  // Follows the names given in Tile. With no stored list there are no pictures to turn through
  // from here, and the trophy set above is what the tile starts with.
  if (eng::Transform* icon = tile.transform().Find("Icon Back/Icon"))
    h.adIcon = icon->gameObject().GetComponent<eng::Image>();
  h.adDelay = 3;
  // Each time the timer runs out, the next picture is shown and the timer started again. Without
  // the second call the icon would change once and then stay.
  h.AdTimerComplete.AddListener([ref = eng::Ref<MenuSceneHelper>(&h)] {
    if (!ref) return;
    ref->ShowNextAd();
    ref->StartAdTimer();
  });
  auto* press = tile.AddComponent<eng::Button>();
  Click(press, parts.audio, true);
  press->onClick.AddListener([p = eng::Ref<GameObject>(&panel)] {
    if (p) p->SetActive(true);
  });
}

// Development builds: a row under the title that sets the running level number.
void BuildLevelTesting(MenuParts& parts) {
  GameObject& row =
      eng::ui::CreateImage(*parts.mainScreen, "Level Testing",
                           Place{{0, 1}, {0, 1}, {430, -115}, {440, 96}, {0.5f, 0.5f}}, "ui/pill",
                           Color::Bytes(20, 30, 60, 140))
          ->gameObject();
  auto* testing = row.AddComponent<LevelTesting>();
  // This text is also where the chosen number is kept: the arrows read it, change it and write it
  // back, and the set button passes it on. Nothing is saved until then.
  eng::Text* number = style::Caption(row, "Level", Place::Centered({-95, 0}, {110, 80}),
                                     std::to_string(SaveKeys::Level.Get()), 44, Color::White());
  // Makes an arrow that adds by to the shown number. The amount and the text's Ref are captured by
  // value, because this helper is gone once the row is built.
  auto step = [&](const char* name, float x, const char* icon, int by) {
    eng::Button* b =
        eng::ui::CreateIconButton(row, name, Place::Centered({x, 0}, {76, 76}), icon, style::kBlue);
    b->onClick.AddListener([t = eng::Ref<eng::Text>(number), by] {
      if (!t) return;
      int n = 1;
      // On text that is not a number, or one too large for an int, from_chars leaves n untouched,
      // so counting goes on from 1.
      std::from_chars(t->text.data(), t->text.data() + t->text.size(), n);
      // Keeps the number at 1 or more: down from 1 gives max(1, 0), which is 1, while up from 7
      // gives 8.
      t->text = std::to_string(std::max(1, n + by));
    });
  };
  step("Down", -175, "icon/arrow_left", -1);
  step("Up", -15, "icon/arrow_right", 1);
  eng::Button* set = eng::ui::CreateButton(row, "Set Button", Place::Centered({125, 0}, {150, 76}),
                                           "SET", style::kGreen, 40);
  set->onClick.AddListener([ref = eng::Ref<LevelTesting>(testing), t = eng::Ref<eng::Text>(number),
                            q = eng::Ref<eng::Text>(parts.quickPlayLevel)] {
    if (!ref || !t) return;
    ref->SetLevel(t->text);
    // Reads the saved level back and does not reuse the typed text, so the quick-play line shows
    // what was really stored.
    if (q) q->text = "LEVEL " + std::to_string(SaveKeys::Level.Get());
  });
}

// Runs after the coin pill was moved to the front, so the loading screen comes after it among the
// canvas's children and covers the coins too.
void BuildLoading(MenuParts& parts) {
  parts.helper->loadingScreen = &style::LoadingScreen(*parts.canvas, kGameScene);
}

}  // namespace

// The order below is part of the design: each step relies on pointers set by those before it. The
// main ties are stopper and mode screen before the ball, mode screen before the map, and map and
// coin pop-up before the kit screen.
void BuildMenuScene(eng::Scene& scene) {
  SetUpRunServices();
  MenuParts parts;
  parts.scene = &scene;
  BuildMenuManager(parts);
  BuildCanvas(parts);
  BuildMainScreen(parts);
  BuildTopBar(parts);
  BuildClickStopper(parts);
  BuildModeScreen(parts);
  BuildPlayBall(parts);
  BuildLevelScreen(parts);
  BuildCoinPopup(parts);
  BuildKitScreen(parts);
  BuildSettings(parts);
  BuildLuckyShotPanel(parts);
  BuildFreeRewards(*parts.canvas, *parts.freeRewardsSeat, *parts.helper, parts.audio);
  BuildMoreGames(parts);
  BuildMatchLobby({parts.canvas, parts.mainScreen, parts.matchSeat, parts.prototypes, parts.audio,
                   parts.helper});
  // Comes late because it takes the pop-up, its tween and the stopper by value, and finds the Menu
  // Manager object by name.
  BuildStore({parts.canvas, eng::GameObject::Find("Menu Manager"), parts.mainScreen,
              parts.prototypes, parts.clickStopper, parts.helper, parts.audio, parts.coinPopUp,
              parts.coinAnimation});
  BuildLevelTesting(parts);
  // The coins stay in view over the selection screens.
  if (parts.coinPill) parts.coinPill->transform().SetAsLastSibling();
  BuildLoading(parts);
  // Done last, once all templates are in place. The templates themselves may stay active, since
  // their inactive parent hides them, and a copy placed elsewhere then shows at once.
  parts.prototypes->SetActive(false);
  TapEffect::Create(scene);
}

// Registers the function and not a finished scene, so nothing is built until the scene manager
// calls it.
void RegisterMenuScene() {
  eng::SceneManager::RegisterBuildScene(kMenuSceneIndex, "Menu", BuildMenuScene);
}

namespace {
struct AutoRegister {
  // Runs while the program's globals are set up, so the menu can be loaded by its index without an
  // explicit call. The order relative to globals in other source files is not fixed, so this
  // constructor must not depend on them.
  AutoRegister() { RegisterMenuScene(); }
} g_autoRegister;
}  // namespace

}  // namespace golf
