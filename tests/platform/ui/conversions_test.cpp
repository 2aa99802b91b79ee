#include "platform/core/reflection.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform_utility.h"
#include "ui_fixture.h"

namespace {

using eng::Vec2;
using eng::Vec3;
namespace ui = eng::ui;

class ConversionsTest : public ui_test::UiTest {};

TEST_F(ConversionsTest, ElementsOverWorldPointsAndBack) {
  auto* cam = scene().CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<eng::Camera>();  // at the origin, looking along +Z
  auto* canvas = ui::CreateCanvas("Coins", 0);
  auto* holder =
      ui::CreateRect(canvas->gameObject(), "Holder", ui::Place::Centered({100, 50}, {400, 400}));
  auto* coin = ui::CreateRect(holder->gameObject(), "Coin", ui::Place::Centered({0, 0}, {80, 80}));
  Frames(1);

  Vec2 screen;
  ASSERT_TRUE(eng::RectTransformUtility::WorldToScreenPoint({0, 0, 10}, screen));
  EXPECT_NEAR(screen.x, 270.f, 0.5f);
  EXPECT_NEAR(screen.y, 480.f, 0.5f);
  EXPECT_FALSE(eng::RectTransformUtility::WorldToScreenPoint({0, 0, -10}, screen));  // behind

  // A coin placed over a world point sits there, and stays after the next layout.
  ASSERT_TRUE(eng::RectTransformUtility::PlaceAtWorldPoint(*coin, {0, 0, 10}));
  Frames(1);
  const Vec2 at = eng::RectTransformUtility::ElementScreenPoint(*coin);
  EXPECT_NEAR(at.x, 270.f, 0.5f);
  EXPECT_NEAR(at.y, 480.f, 0.5f);
  // In the holder's space that is 50 left and 25 down of its middle, in canvas units
  // (-100, -50).
  EXPECT_NEAR(coin->anchoredPosition().x, -100.f, 1e-2f);
  EXPECT_NEAR(coin->anchoredPosition().y, -50.f, 1e-2f);
  Vec2 local;
  ASSERT_TRUE(
      eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(*holder, {320, 505}, local));
  EXPECT_NEAR(local.x, 0.f, 1e-3f);
  EXPECT_NEAR(local.y, 0.f, 1e-3f);
  EXPECT_TRUE(eng::RectTransformUtility::RectangleContainsScreenPoint(*holder, {320, 505}));
  EXPECT_FALSE(eng::RectTransformUtility::RectangleContainsScreenPoint(*holder, {10, 10}));
  // An element scaled to nothing (a pop tween's start) has no local space.
  holder->transform().SetLocalScale(Vec3(0));
  EXPECT_FALSE(
      eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(*holder, {0, 0}, local));
}

// Screens authored in templates set the same fields by name.
// A finger (and a scenario's press) lands in an element's middle, wherever its pivot
// is: a card hung from its top edge is pressed 60 pixels below that edge.
TEST_F(ConversionsTest, AnElementIsPressedInItsMiddleWhereverItsPivotIs) {
  auto* canvas = ui::CreateCanvas("Cards", 0);
  canvas->uiScaleMode = eng::CanvasScaleMode::ConstantPixelSize;
  struct Case {
    ui::Place place;
    Vec2 pivotAt, middle;
  };
  // The screen is 540 x 960; the canvas is one unit a pixel.
  const Case cases[] = {
      {ui::Place::Top(-100, {200, 120}), {270, 860}, {270, 800}},
      {ui::Place::Bottom(40, {300, 80}), {270, 40}, {270, 80}},
      {ui::Place::Centered({-50, 20}, {100, 100}), {220, 500}, {220, 500}},
  };
  for (const Case& c : cases) {
    auto* rect = ui::CreateRect(canvas->gameObject(), "Card", c.place);
    Frames(1);
    const Vec2 pivot = eng::RectTransformUtility::ElementScreenPoint(*rect);
    const Vec2 middle = eng::RectTransformUtility::ElementScreenCentre(*rect);
    EXPECT_NEAR(pivot.x, c.pivotAt.x, 0.5f);
    EXPECT_NEAR(pivot.y, c.pivotAt.y, 0.5f);
    EXPECT_NEAR(middle.x, c.middle.x, 0.5f);
    EXPECT_NEAR(middle.y, c.middle.y, 0.5f);
    EXPECT_TRUE(eng::RectTransformUtility::RectangleContainsScreenPoint(*rect, middle));
  }
}

TEST_F(ConversionsTest, ComponentsFromTemplateFields) {
  auto* canvas = ui::CreateCanvas("Menu", 0);
  auto* go = ui::CreateRect(canvas->gameObject(), "Timer", ui::Place::Centered({0, 0}, {200, 200}));
  auto make = [&](const char* type) {
    const eng::TypeInfo* info = eng::TypeRegistry::Find(type);
    EXPECT_NE(info, nullptr) << type;
    return go->gameObject().AddComponentObject(info->create());
  };
  eng::Component* image = make("Image");
  eng::SetField(*image, "sprite", "ui/ring");
  eng::SetField(*image, "imageType", "Filled");
  eng::SetField(*image, "fillMethod", "Radial360");
  eng::SetField(*image, "fillAmount", 0.25);
  eng::SetField(*image, "color", "#FF8000");
  auto* img = static_cast<eng::Image*>(image);
  ASSERT_TRUE(img->sprite);
  EXPECT_EQ(eng::GetField(*image, "sprite"), "ui/ring");
  EXPECT_FLOAT_EQ(img->fillAmount, 0.25f);
  EXPECT_NEAR(img->color.g, 128.f / 255.f, 1e-3f);
  eng::SetField(*image, "sprite", "no/such/picture");  // logged, left empty
  EXPECT_FALSE(img->sprite);

  eng::Component* button = make("Button");
  eng::SetField(*button, "interactable", false);
  EXPECT_FALSE(static_cast<eng::Button*>(button)->IsInteractable());

  auto* slider = ui::CreateRect(canvas->gameObject(), "S", ui::Place::Centered({0, 0}, {200, 50}));
  const eng::TypeInfo* sliderType = eng::TypeRegistry::Find("Slider");
  eng::Component* s = slider->gameObject().AddComponentObject(sliderType->create());
  eng::SetField(*s, "maxValue", 5);
  eng::SetField(*s, "wholeNumbers", true);
  eng::SetField(*s, "value", 3.6);
  EXPECT_FLOAT_EQ(static_cast<eng::Slider*>(s)->value(), 4.f);
  EXPECT_TRUE(eng::CallMethod(*button, "Press"));  // the runner presses buttons by name
}

}  // namespace
