/*
 * Builds a pause screen from the interface toolkit and animates its entrance. BuildUiDemo creates
 * one canvas and adds its children from back to front: sky, light spots, top bar, panel, stars and
 * tip, with small helpers for the shapes that repeat. The controls have no game behind them, as no
 * handlers are attached. RunUiDemo hands the builder to RunDemo, which calls it once the engine
 * and any window exist; the tweens it starts then play during the frame loop.
 */
#include "app/ui_demo.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/demo_window.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/main_loop.h"
#include "platform/render/window.h"
#include "platform/tween/tween.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_sprites.h"

namespace app {

namespace {

using eng::Color;
using eng::Vec2;
namespace ui = eng::ui;

// The game's palette.
const Color kSkyTop = Color::Bytes(72, 196, 242);
const Color kSkyBottom = Color::Bytes(28, 104, 196);
const Color kPanel = Color::Bytes(255, 255, 255);
const Color kInk = Color::Bytes(52, 64, 96);
const Color kInkSoft = Color::Bytes(124, 136, 166);
const Color kGreen = Color::Bytes(104, 204, 64);
const Color kOrange = Color::Bytes(255, 160, 36);
const Color kBlue = Color::Bytes(64, 150, 255);
const Color kPink = Color::Bytes(255, 92, 120);
const Color kGold = Color::Bytes(255, 200, 44);

// The shadow is created first so that it lies beneath the shape, and only the shape is returned.
// The two are siblings: moving or scaling the returned image alone would leave its shadow behind.
// A shadowAlpha of 0 or less creates no shadow.
eng::Image* Shadowed(eng::GameObject& parent, const std::string& name, const ui::Place& place,
                     const std::string& sprite, Color color, float shadowAlpha = 0.28f) {
  // A soft shadow a little below, then the shape itself.
  ui::Place shadowPlace = place;
  // With a centred pivot, 60 more each way and 18 down let the shadow reach 30 past the sides, 12
  // above and 48 below.
  shadowPlace.position += Vec2(0, -18);
  shadowPlace.size += Vec2(60, 60);
  if (shadowAlpha > 0.f)
    ui::CreateImage(parent, name + " Shadow", shadowPlace, "ui/shadow",
                    Color(0.03f, 0.1f, 0.25f, shadowAlpha))
        ->raycastTarget = false;
  return ui::CreateImage(parent, name, place, sprite, color);
}

// Sizes follow from the height of the place, so a pill scales as a whole. At a height of 104 the
// icon is 119.6 square, centred 57.2 from the left end, and overhangs by 7.8 above and below; the
// text size is 54.
void Pill(eng::GameObject& parent, const std::string& name, const ui::Place& place,
          const std::string& icon, const std::string& text, Color iconColor) {
  auto* pill = ui::CreateImage(parent, name, place, "ui/pill", Color(0.02f, 0.12f, 0.32f, 0.35f));
  // Decoration gives up raycastTarget, here and below, so that it does not catch presses meant for
  // a control.
  pill->raycastTarget = false;
  const float h = place.size.y;
  auto* ic =
      ui::CreateImage(pill->gameObject(), "Icon",
                      {{0, 0.5f}, {0, 0.5f}, {h * 0.55f, 0}, {h * 1.15f, h * 1.15f}, {0.5f, 0.5f}},
                      icon, iconColor);
  ic->raycastTarget = false;
  ic->preserveAspect = true;
  // The box stretches with the pill. In one 360 by 104 it is 224.8 wide and runs from 124.8 to
  // 349.6, just clear of the icon, which ends at 117.
  auto* t = ui::CreateText(pill->gameObject(), "Text",
                           {{0, 0}, {1, 1}, {h * 0.55f, 0}, {-h * 1.3f, 0}, {0.5f, 0.5f}}, text,
                           int(h * 0.52f), Color::White());
  // Lets a long text run past its box instead of wrapping onto a second line.
  t->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  auto* sh = t->gameObject().AddComponent<eng::Shadow>();
  sh->effectColor = Color(0, 0.1f, 0.3f, 0.4f);
  sh->effectDistance = {0, -3};
}

// A settings row: icon, caption, and a switch on the right.
eng::Toggle* SwitchRow(eng::GameObject& parent, const std::string& name, float y,
                       const std::string& icon, const std::string& caption, bool on) {
  // In the 760 wide row the icon's disc spans 4 to 116, the caption starts at 160, and the switch,
  // 180 wide and centred 90 from the right end, finishes flush with the row.
  auto* row = ui::CreateRect(parent, name, ui::Place::Top(y, {760, 130}));
  auto* iconBack = ui::CreateImage(row->gameObject(), "Icon Back",
                                   {{0, 0.5f}, {0, 0.5f}, {60, 0}, {112, 112}, {0.5f, 0.5f}},
                                   "ui/circle", Color::Bytes(236, 242, 252));
  iconBack->raycastTarget = false;
  auto* ic = ui::CreateImage(iconBack->gameObject(), "Icon", ui::Place::Fill(26), icon, kBlue);
  ic->preserveAspect = true;
  ic->raycastTarget = false;
  ui::CreateText(row->gameObject(), "Caption", {{0, 0}, {1, 1}, {160, 0}, {-320, 0}, {0, 0.5f}},
                 caption, 52, kInk, eng::TextAnchor::MiddleLeft);
  return ui::CreateToggle(row->gameObject(), "Switch",
                          {{1, 0.5f}, {1, 0.5f}, {-90, 0}, {180, 96}, {0.5f, 0.5f}}, on, kGreen);
}

}  // namespace

void BuildUiDemo(eng::Scene& scene) {
  auto* canvas = ui::CreateCanvas("Pause Canvas", 10, &scene);
  eng::GameObject& root = canvas->gameObject();

  // Sky: a deep blue with a lighter top, and soft light spots.
  ui::CreateImage(root, "Sky", ui::Place::Fill(), "ui/white", kSkyBottom)->raycastTarget = false;
  // Anchored from a quarter of the height up to the top, so the lowest quarter keeps the plain
  // base colour.
  ui::CreateImage(root, "Sky Light", {{0, 0.25f}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}},
                  "ui/gradient", kSkyTop)
      ->raycastTarget = false;
  const struct {
    Vec2 at;
    float size, alpha;
  } spots[] = {{{140, 1650}, 520, 0.22f},
               {{960, 1320}, 640, 0.16f},
               {{260, 380}, 700, 0.14f},
               {{900, 180}, 420, 0.18f}};
  for (auto& s : spots)
    ui::CreateImage(root, "Light Spot", ui::Place::At({0, 0}, s.at, {s.size, s.size}), "ui/glow",
                    Color(1, 1, 1, s.alpha))
        ->raycastTarget = false;

  // Top bar: level and coins.
  Pill(root, "Level Pill", {{0, 1}, {0, 1}, {60, -70}, {360, 104}, {0, 1}}, "icon/flag", "LEVEL 05",
       kPink);
  // Anchor and pivot are both the top right corner, so negative offsets move the pill inwards: 60
  // from the right edge and 70 from the top.
  Pill(root, "Coin Pill", {{1, 1}, {1, 1}, {-60, -70}, {320, 104}, {1, 1}}, "icon/coin", "1,250",
       kGold);

  // The panel.
  // Panel and shadow in one holder, so they pop in together.
  auto* holder = ui::CreateRect(root, "Pause Panel", ui::Place::Centered({0, -90}, {920, 1280}));
  auto* panel = Shadowed(holder->gameObject(), "Panel", ui::Place::Fill(), "ui/panel", kPanel);
  eng::GameObject& p = panel->gameObject();
  auto* header = Shadowed(p, "Header", ui::Place::Top(70, {620, 150}), "ui/button", kOrange, 0.f);
  auto* title =
      ui::CreateText(header->gameObject(), "Title", {{0, 0}, {1, 1}, {0, 8}, {0, 0}, {0.5f, 0.5f}},
                     "PAUSED", 80, Color::White());
  auto* ts = title->gameObject().AddComponent<eng::Shadow>();
  ts->effectColor = Color(0.55f, 0.25f, 0.f, 0.55f);
  ts->effectDistance = {0, -5};

  // Shots left: a dial with the count inside.
  auto* dialBack = ui::CreateImage(p, "Dial Back", ui::Place::Top(-150, {300, 300}), "ui/ring",
                                   Color::Bytes(232, 238, 248));
  dialBack->raycastTarget = false;
  // Starts empty; the tween at the end of this function supplies the fill, and without it the dial
  // would stay at 0.
  auto* dial = ui::CreateRadialDial(dialBack->gameObject(), "Dial", ui::Place::Fill(), kGreen, 0.f);
  dial->raycastTarget = false;
  ui::CreateText(dialBack->gameObject(), "Count",
                 {{0, 0.5f}, {1, 0.5f}, {0, 22}, {0, 120}, {0.5f, 0.5f}}, "3/5", 88, kInk);
  ui::CreateText(dialBack->gameObject(), "Caption",
                 {{0, 0.5f}, {1, 0.5f}, {0, -52}, {0, 50}, {0.5f, 0.5f}}, "SHOTS", 34, kInkSoft);

  // Sound settings.
  SwitchRow(p, "Sound Row", -500, "icon/sound", "Sound", true);
  // Rows 130 high and 140 apart leave a gap of 10. The offsets are set by hand, so a row added
  // here means moving whatever lies under it.
  SwitchRow(p, "Music Row", -640, "icon/music", "Music", false);
  auto* volRow = ui::CreateRect(p, "Volume Row", ui::Place::Top(-790, {760, 110}));
  ui::CreateText(volRow->gameObject(), "Caption", {{0, 0}, {0, 1}, {0, 0}, {200, 0}, {0, 0.5f}},
                 "Volume", 44, kInkSoft, eng::TextAnchor::MiddleLeft, eng::FontStyle::Normal);
  // The width is the row's 760 less 200, and the shift of 100 to the right places it from 200 to
  // 760, starting where the caption's box ends.
  auto* slider = ui::CreateSlider(volRow->gameObject(), "Volume Slider",
                                  {{0, 0.5f}, {1, 0.5f}, {100, 0}, {-200, 76}, {0.5f, 0.5f}}, 0.f,
                                  1.f, 0.7f, kOrange);
  (void)slider;

  // Resume, then restart and home.
  auto* resume = ui::CreateButton(p, "Resume Button", ui::Place::Bottom(190, {620, 170}), "RESUME",
                                  kGreen, 72);
  (void)resume;
  // This button and the next are created at the same place and then moved to either side. Being
  // 140 wide with centres 220 apart, they leave 80 between them. The call replaces the whole
  // position, hence the 30 repeated for y.
  ui::CreateIconButton(p, "Restart Button", ui::Place::Bottom(30, {140, 140}), "icon/restart",
                       kBlue)
      ->gameObject()
      .GetComponent<eng::RectTransform>()
      ->SetAnchoredPosition({-110, 30});
  ui::CreateIconButton(p, "Home Button", ui::Place::Bottom(30, {140, 140}), "icon/home", kPink)
      ->gameObject()
      .GetComponent<eng::RectTransform>()
      ->SetAnchoredPosition({110, 30});

  // Stars earned so far on this course.
  for (int i = 0; i < 3; ++i) {
    auto* star = ui::CreateImage(root, "Star", ui::Place::Top(-170, {130, 130}), "icon/star",
                                 i < 2 ? kGold : Color(1, 1, 1, 0.35f));
    star->raycastTarget = false;
    // i - 1 runs through -1, 0 and 1, which puts the stars at x -150, 0 and 150, the middle one 25
    // higher than its neighbours.
    star->rectTransform().SetAnchoredPosition({float(i - 1) * 150.f, i == 1 ? -200.f : -225.f});
    if (i < 2) {
      auto* o = star->gameObject().AddComponent<eng::Outline>();
      o->effectColor = Color(0.75f, 0.45f, 0.f, 0.5f);
      o->effectDistance = {2, -2};
    }
    // At scale 0 a star stays unseen during its delay. The delays of 0.35, 0.47 and 0.59 s make
    // the stars pop up one after another, the last one done at 1.04 s.
    star->transform().SetLocalScale(eng::Vec3(0));
    eng::Tween::Scale(star->transform(), 1.f, 0.45f)
        .SetDelay(0.35f + 0.12f * float(i))
        .SetEase(eng::Ease::OutBack);
  }

  auto* tip =
      ui::CreateText(root, "Tip", ui::Place::Bottom(70, {1000, 100}),
                     "Drag back from the ball to aim, let go to putt!", 38, Color(1, 1, 1, 0.85f),
                     eng::TextAnchor::MiddleCenter, eng::FontStyle::Normal);
  auto* tipShadow = tip->gameObject().AddComponent<eng::Shadow>();
  tipShadow->effectColor = Color(0, 0.1f, 0.3f, 0.35f);
  tipShadow->effectDistance = {0, -3};

  // Entrance: the panel pops up, the dial fills to the shots left.
  holder->transform().SetLocalScale(eng::Vec3(0.6f));
  // Scaling the holder carries the shadow, the panel and all its controls along. OutBack goes a
  // little past full size before it settles.
  eng::Tween::Scale(holder->transform(), 1.f, 0.45f).SetEase(eng::Ease::OutBack);
  // The tween calls back on later frames, when the dial may be gone, so the callback holds a Ref
  // and tests it; SetLink also ties the tween to the dial's object.
  eng::Ref<eng::Image> dialRef = dial;
  // The end value 0.6 is the 3/5 written inside the dial; change the two together.
  eng::Tween::Value(0.f, 0.6f, 0.9f,
                    [dialRef](float v) {
                      if (dialRef) dialRef->SetFillAmount(v);
                    })
      .SetDelay(0.3f)
      .SetEase(eng::Ease::OutCubic)
      .SetLink(&dial->gameObject());
}

// The 90 frames of a default screenshot last 1.5 s at the fixed step, enough for the slowest
// entrance, the dial, which ends at 0.3 + 0.9 = 1.2 s. Longer tweens would need more frames, or
// the picture would show them half done.
int RunUiDemo(const golf::CommandLine& cl) {
  return RunDemo(cl, "Mini Golf - interface demo", 90, BuildUiDemo);
}

}  // namespace app
