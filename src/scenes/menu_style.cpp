/*
 * Builds the shared pieces of the start-up, menu and store screens as trees of UI objects, and
 * hands back the part that a caller goes on to fill or show. Purely decorative images and the
 * texts have raycastTarget turned off, so a press reaches what lies behind them. Siblings draw in
 * the order they are made, so shadows and backdrops are created before what stands on them. The
 * pop-ups and the loading screen are put together completely and end inactive; the caller decides
 * when to show them.
 */
#include "scenes/menu_style.h"

#include "menus/load_new_scene.h"
#include "platform/core/game_object.h"
#include "platform/tween/tween_animation.h"

namespace golf::menu_style {

using eng::Color;
using eng::GameObject;
using eng::ui::Place;

// Every value other than 1 and 2, negative ones included, falls to the green of the default case,
// so an unknown mode still gets a colour.
Color ModeColor(int mode) {
  switch (mode) {
    case 1:
      return Color::Bytes(240, 176, 74);
    case 2:
      return Color::Bytes(96, 178, 240);
    default:
      return Color::Bytes(92, 190, 88);
  }
}

// Uses the same cases as ModeColor, so a new mode needs a case in both. The results are string
// literals and stay valid for the whole run.
const char* ModeName(int mode) {
  switch (mode) {
    case 1:
      return "DESERT ISLAND";
    case 2:
      return "FROSTY ISLE";
    default:
      return "GREEN ORCHARD";
  }
}

void Sky(GameObject& parent, Color bottom, Color top) {
  // Three layers, back to front: a flat fill, a gradient from 30% of the height up to the top
  // edge, and the light spots.
  eng::ui::CreateImage(parent, "Sky", Place::Fill(), "ui/white", bottom)->raycastTarget = false;
  eng::ui::CreateImage(parent, "Sky Light", {{0, 0.3f}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}},
                       "ui/gradient", top)
      ->raycastTarget = false;
  // The spots are placed in canvas units from the bottom left corner, so they do not spread out
  // when the parent is wider or taller.
  const struct {
    eng::Vec2 at;
    float size, alpha;
  } spots[] = {{{140, 1650}, 520, 0.2f},
               {{960, 1320}, 640, 0.14f},
               {{260, 420}, 700, 0.12f},
               {{900, 180}, 420, 0.16f}};
  for (auto& s : spots)
    eng::ui::CreateImage(parent, "Light Spot", Place::At({0, 0}, s.at, {s.size, s.size}), "ui/glow",
                         Color(1, 1, 1, s.alpha))
        ->raycastTarget = false;
}

eng::Text* Pill(GameObject& parent, const std::string& name, const Place& place,
                const std::string& icon, const std::string& text, Color color) {
  eng::Image* pill =
      eng::ui::CreateImage(parent, name, place, "ui/pill", Color::Bytes(20, 30, 60, 110));
  // Everything inside is scaled from the height, so the place must carry a real height in size.y
  // and not a stretched place's difference from its parent. At a height of 100 the badge is 110
  // across, the icon 66 and the font 50.
  const float h = place.size.y;
  eng::Image* back = eng::ui::CreateImage(
      pill->gameObject(), "Icon Back",
      {{0, 0.5f}, {0, 0.5f}, {h * 0.5f, 0}, {h * 1.1f, h * 1.1f}, {0.5f, 0.5f}}, "ui/circle",
      color);
  back->raycastTarget = false;
  eng::Image* ic = eng::ui::CreateImage(back->gameObject(), "Icon", Place::Fill(h * 0.22f), icon,
                                        Color::White());
  ic->raycastTarget = false;
  ic->preserveAspect = true;
  // The text stretches with the pill but keeps clear of the badge: on a 400 by 100 pill it is 270
  // wide and runs from 120 to 390, while the badge ends at 105.
  eng::Text* t = eng::ui::CreateText(pill->gameObject(), "Text",
                                     {{0, 0}, {1, 1}, {h * 0.55f, 0}, {-h * 1.3f, 0}, {0.5f, 0.5f}},
                                     text, int(h * 0.5f), Color::White());
  t->raycastTarget = false;
  t->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  auto* sh = t->gameObject().AddComponent<eng::Shadow>();
  sh->effectColor = Color(0, 0.1f, 0.3f, 0.4f);
  sh->effectDistance = {0, -3};
  return t;
}

eng::Image* Card(GameObject& parent, const std::string& name, const Place& place, Color color) {
  eng::RectTransform* holder = eng::ui::CreateRect(parent, name, place);
  eng::Image* shadow = eng::ui::CreateImage(holder->gameObject(), "Shadow",
                                            Place{{0, 0}, {1, 1}, {0, -14}, {40, 40}, {0.5f, 0.5f}},
                                            "ui/shadow", Color(0, 0.05f, 0.2f, 0.35f));
  shadow->raycastTarget = false;
  // The face is returned, not the holder that carries the name and place. To move or hide the card
  // together with its shadow, act on the face's parent.
  eng::Image* card =
      eng::ui::CreateImage(holder->gameObject(), "Face", Place::Fill(), "ui/panel", color);
  return card;
}

GameObject& Popup(GameObject& canvas, const std::string& name, eng::Vec2 cardSize,
                  const std::string& title, Color ribbon, GameObject** cardOut) {
  eng::RectTransform* root = eng::ui::CreateRect(canvas, name, Place::Fill());
  GameObject& panel = root->gameObject();
  eng::ui::CreateImage(panel, "Dim", Place::Fill(), "ui/white", kDim);  // takes the presses behind
  eng::Image* card =
      eng::ui::CreateImage(panel, "Card", Place::Centered({0, -30}, cardSize), "ui/panel", kPanel);
  // A punch swings the scale by up to a tenth and settles back at the starting size, so the card's
  // layout is the same afterwards.
  auto* pop = card->gameObject().AddComponent<eng::TweenAnimation>();
  pop->id = "open";
  pop->animationType = eng::TweenAnimationType::PunchScale;
  pop->duration = 0.4f;
  pop->endValueV3 = {0.1f, 0.1f, 0};
  pop->vibrato = 6;
  pop->easeType = eng::Ease::OutQuad;
  // The ribbon is 60 wider than the card and so overhangs it by 30 on each side. The store's
  // detail panels look up "Ribbon/Title" by path, so both names have to stay.
  eng::Image* band = eng::ui::CreateImage(
      card->gameObject(), "Ribbon", Place::Top(70, {cardSize.x + 60, 170}), "ui/rounded", ribbon);
  band->raycastTarget = false;
  eng::Text* t = eng::ui::CreateText(band->gameObject(), "Title", Place::Fill(10), title, 78);
  t->raycastTarget = false;
  t->gameObject().AddComponent<eng::Shadow>()->effectColor = Color(0, 0, 0, 0.3f);
  panel.SetActive(false);
  if (cardOut) *cardOut = &card->gameObject();
  return panel;
}

eng::Text* Caption(GameObject& parent, const std::string& name, const Place& place,
                   const std::string& text, int size, Color color) {
  eng::Text* t = eng::ui::CreateText(parent, name, place, text, size, color);
  t->raycastTarget = false;
  return t;
}

GameObject& LoadingScreen(GameObject& canvas, int sceneIndex) {
  eng::RectTransform* root = eng::ui::CreateRect(canvas, "Loading Screen", Place::Fill());
  GameObject& screen = root->gameObject();
  eng::Image* back = eng::ui::CreateImage(screen, "Background", Place::Fill(), "ui/white",
                                          Color::Bytes(52, 150, 86));
  eng::ui::CreateImage(screen, "Light", {{0, 0.3f}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}},
                       "ui/gradient", Color::Bytes(140, 214, 120))
      ->raycastTarget = false;
  eng::Image* ball = eng::ui::CreateImage(screen, "Ball", Place::Centered({0, 160}, {200, 200}),
                                          "icon/ball", Color::White());
  ball->raycastTarget = false;
  auto* hop = ball->gameObject().AddComponent<eng::TweenAnimation>();
  hop->animationType = eng::TweenAnimationType::AnchorPos;
  hop->endValueV3 = {0, 260, 0};
  hop->duration = 0.35f;
  // A loop count of -1 repeats without end, and Yoyo plays every second pass backwards, so the
  // ball comes down the way it went up.
  hop->loops = -1;
  hop->loopType = eng::LoopType::Yoyo;
  hop->easeType = eng::Ease::OutQuad;
  Caption(screen, "Caption", Place::Centered({0, -40}, {800, 110}), "LOADING...", 72,
          Color::White());
  eng::Image* bar =
      eng::ui::CreateImage(screen, "Progress Bar", Place::Centered({0, -170}, {640, 44}), "ui/pill",
                           Color::Bytes(0, 0, 0, 90));
  bar->raycastTarget = false;
  eng::Image* fill =
      eng::ui::CreateImage(bar->gameObject(), "Fill", Place::Fill(6), "ui/pill", kGold);
  fill->raycastTarget = false;
  // With a horizontal fill the bar is cut off at fillAmount instead of being squeezed, which keeps
  // its rounded left end in shape. It starts empty.
  fill->type = eng::ImageType::Filled;
  fill->fillMethod = eng::FillMethod::Horizontal;
  fill->fillAmount = 0.f;
  // The loader sits on the screen it drives and gets its target scene and both images here, before
  // the screen is first shown.
  auto* loader = screen.AddComponent<LoadNewScene>();
  loader->sceneIndex = sceneIndex;
  loader->loadingImage = back;
  loader->progressFill = fill;
  screen.SetActive(false);
  return screen;
}

}  // namespace golf::menu_style
