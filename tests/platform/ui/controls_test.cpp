#include "platform/ui/layout.h"
#include "ui_fixture.h"

namespace {

using eng::Vec2;
namespace ui = eng::ui;

class ControlsTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = ui::CreateCanvas("Settings", 0);
  }
  eng::Canvas* canvas = nullptr;
};

TEST_F(ControlsTest, SliderValuesListenersAndPointer) {
  // 800 wide, centred at (540, 960): the handle travels from x = 140 + 30 to 940 - 30.
  auto* s = ui::CreateSlider(canvas->gameObject(), "Volume", ui::Place::Centered({0, 0}, {800, 60}),
                             0.f, 1.f, 0.5f, eng::Color::Bytes(255, 170, 40));
  std::vector<float> heard;
  s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
  Frames(1);

  struct Case {
    const char* what;
    std::function<void()> act;
    float value;
    size_t heardCount;
  };
  const std::vector<Case> cases = {
      {"set", [&] { s->SetValue(0.25f); }, 0.25f, 1},
      {"same value again is silent", [&] { s->SetValue(0.25f); }, 0.25f, 1},
      {"without notice", [&] { s->SetValueWithoutNotify(0.4f); }, 0.4f, 1},
      {"clamped to the range", [&] { s->SetValue(7.f); }, 1.f, 2},
      {"not a number stays in range", [&] { s->SetValue(std::nanf("")); }, 0.f, 3},
      {"a new maximum",
       [&] {
         s->SetMaxValue(10.f);
         s->SetWholeNumbers(true);
         s->SetValue(3.4f);
       },
       3.f, 4},
      {"the maximum shrinks under the value", [&] { s->SetMaxValue(2.f); }, 2.f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    EXPECT_FLOAT_EQ(s->value(), c.value);
    EXPECT_EQ(heard.size(), c.heardCount);
  }

  s->SetWholeNumbers(false);
  s->SetMaxValue(1.f);
  heard.clear();
  // Pressing three quarters along the handle's travel, then dragging to the start.
  const float x0 = 140 + 30, x1 = 940 - 30;
  Down(S(x0 + 0.75f * (x1 - x0), 960));
  EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
  MoveTo(S(x0 + 0.5f * (x1 - x0), 965));
  MoveTo(S(0, 965));
  EXPECT_NEAR(s->value(), 0.f, 1e-3f);
  Up(S(0, 965));
  ASSERT_FALSE(heard.empty());
  EXPECT_FLOAT_EQ(heard.back(), 0.f);
  // The fill ends at the value.
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.f);

  s->SetInteractable(false);
  Tap(S(900, 960));
  EXPECT_NEAR(s->value(), 0.f, 1e-3f);
}

TEST_F(ControlsTest, ToggleFlipsAndTellsListeners) {
  auto* t = ui::CreateToggle(canvas->gameObject(), "Sound", ui::Place::Centered({0, 0}, {200, 100}),
                             true, eng::Color::Bytes(80, 200, 90));
  std::vector<bool> heard;
  t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
  Frames(1);
  Tap(S(540, 960));
  EXPECT_FALSE(t->isOn());
  Tap(S(540, 960));
  EXPECT_TRUE(t->isOn());
  t->SetIsOnWithoutNotify(false);
  t->SetIsOn(false);  // no change, no call
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  Frames(12);
  EXPECT_FLOAT_EQ(t->graphic->alphaMultiplier, 0.f);  // the "on" look has faded out
  t->SetInteractable(false);
  Tap(S(540, 960));
  EXPECT_FALSE(t->isOn());
}

TEST_F(ControlsTest, DragInScrollViewScrollsAndCancelsTheClick) {
  // A list 600 high showing 10 buttons of 150 with 24 between.
  auto* scroll =
      ui::CreateScrollView(canvas->gameObject(), "Levels", ui::Place::Centered({0, 0}, {600, 600}));
  std::vector<eng::Button*> buttons;
  int clicks = 0;
  for (int i = 0; i < 10; ++i) {
    auto* b = ui::CreateButton(scroll->content->gameObject(), "Level " + std::to_string(i + 1),
                               ui::Place::Centered({0, 0}, {400, 150}), std::to_string(i + 1),
                               eng::Color::Bytes(250, 180, 50));
    b->onClick.AddListener([&] { ++clicks; });
    buttons.push_back(b);
  }
  Frames(1);
  // Content: 24 + 10 * 150 + 9 * 24 + 24 = 1764 high; the view shows the top.
  EXPECT_FLOAT_EQ(scroll->content->size().y, 1764.f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4f);
  const eng::Rect first = buttons[0]->gameObject().GetComponent<eng::RectTransform>()->worldRect();
  EXPECT_NEAR(first.yMax(), S(0, 960 + 300 - 24).y, 0.01f);

  // Drag the list up by 300 canvas units starting on the first button: the content
  // follows the finger exactly.
  scroll->inertia = false;
  Down(S(540, 1160));
  for (int k = 1; k <= 6; ++k) MoveTo(S(540, 1160 + 50.f * float(k)));
  Up(S(540, 1460));
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(scroll->content->anchoredPosition().y, 300.f, 1.f);
  // A quick fling keeps it going after the release, and it comes to rest inside.
  scroll->inertia = true;
  Down(S(540, 1000));
  for (int k = 1; k <= 4; ++k) MoveTo(S(540, 1000 + 60.f * float(k)));
  Up(S(540, 1240));
  const float released = scroll->content->anchoredPosition().y;
  Frames(120);
  const float rest = scroll->content->anchoredPosition().y;
  EXPECT_GT(rest, released + 20.f);
  EXPECT_LE(rest, 1764.f - 600.f + 0.5f);
  EXPECT_EQ(clicks, 0);

  // Scrolling to the last level puts it in the middle of the view, within bounds.
  scroll->ScrollTo(*buttons[9]->gameObject().GetComponent<eng::RectTransform>());
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-3f);  // clamped at the bottom
  scroll->ScrollTo(*buttons[5]->gameObject().GetComponent<eng::RectTransform>());
  const eng::Rect r5 = buttons[5]->gameObject().GetComponent<eng::RectTransform>()->worldRect();
  EXPECT_NEAR(r5.center().y, S(0, 960).y, 0.5f);

  // Rows outside the viewport are clipped: a press there reaches nothing.
  auto hits = eng::EventSystem::current()->RaycastAll(S(540, 960 + 290 + 40));
  for (auto& h : hits)
    EXPECT_EQ(h.gameObject->name.rfind("Level", 0), std::string::npos) << h.gameObject->name;
}

TEST_F(ControlsTest, CanvasScalesToTheReferenceAndAnchorsPlaceElements) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  const Case cases[] = {{540, 960, 0.f, 0.5f},
                        {1080, 1920, 0.f, 1.f},
                        {1080, 1080, 1.f, 0.5625f},
                        {2160, 1920, 0.5f, 1.41421356f}};
  for (const Case& c : cases) {
    eng::Screen::width = c.w;
    eng::Screen::height = c.h;
    canvas->matchWidthOrHeight = c.match;
    Frames(1);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    const eng::Rect r = canvas->rectTransform().worldRect();
    EXPECT_NEAR(r.width, float(c.w), 0.01f);
    EXPECT_NEAR(r.height, float(c.h), 0.01f);
  }
  // A least size keeps a portrait layout whole on screens of other shapes, and
  // leaves the portrait screen it was made for as it was.
  canvas->minimumSize = {1000, 1600};
  const Case fitted[] = {{540, 960, 0.5f, 0.5f},            // the portrait screen: unchanged
                         {960, 540, 0.5f, 540.f / 1600.f},  // landscape: the height limits
                         {1080, 2400, 0.5f, 1.08f},         // a tall phone: the width limits
                         {3840, 2160, 0.5f, 1.35f}};
  for (const Case& c : fitted) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    eng::Screen::width = c.w;
    eng::Screen::height = c.h;
    canvas->matchWidthOrHeight = c.match;
    Frames(1);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    const eng::Rect r = canvas->rectTransform().rect();
    EXPECT_GE(r.width, 1000.f - 0.01f);
    EXPECT_GE(r.height, 1600.f - 0.01f);
  }
  canvas->minimumSize = {0, 0};
  eng::Screen::width = 540;
  eng::Screen::height = 960;
  canvas->matchWidthOrHeight = 0.f;
  // Bottom-right corner, pivot at its own corner, 40 in from both edges.
  auto* badge = ui::CreateRect(canvas->gameObject(), "Badge",
                               {{1, 0}, {1, 0}, {-40, 40}, {200, 100}, {1, 0}});
  // Stretched across the top with insets.
  auto* bar = ui::CreateRect(canvas->gameObject(), "Bar",
                             {{0, 1}, {1, 1}, {0, -20}, {-100, 150}, {0.5f, 1}});
  Frames(1);
  const eng::Rect br = badge->worldRect();
  EXPECT_NEAR(br.x, S(1080 - 40 - 200, 0).x, 1e-3f);
  EXPECT_NEAR(br.y, S(0, 40).y, 1e-3f);
  const eng::Rect tr = bar->worldRect();
  EXPECT_NEAR(tr.width, S(980, 0).x, 1e-3f);
  EXPECT_NEAR(tr.yMax(), S(0, 1900).y, 1e-3f);
  // A tween or code moving the transform moves the element; the anchored position follows.
  badge->transform().SetLocalPosition(badge->transform().localPosition() + eng::Vec3(0, 60, 0));
  EXPECT_NEAR(badge->anchoredPosition().y, 100.f, 1e-3f);
  eng::Screen::width = 1080;
  eng::Screen::height = 1920;
  Frames(1);
  EXPECT_NEAR(badge->worldRect().y, 100.f, 1e-3f);  // kept through the resize
}

}  // namespace
