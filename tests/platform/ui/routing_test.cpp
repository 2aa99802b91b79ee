#include <map>

#include "ui_fixture.h"

namespace {

using eng::Vec2;
namespace ui = eng::ui;

// A screen (sorting order 0) with a full-screen panel and buttons, a pop-up canvas
// above it (order 5) and overlays that must or must not take presses.
class RoutingTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto* screen = ui::CreateCanvas("Screen", 0);
    panel = ui::CreateImage(screen->gameObject(), "Panel", ui::Place::Fill(), "ui/white",
                            eng::Color::Bytes(40, 120, 200));
    // Left column, from the bottom: plain, locked, under a faded group, under a
    // group that lets presses through.
    play = Add(panel->gameObject(), "Play", {300, 300});
    locked = Add(panel->gameObject(), "Locked", {300, 700});
    locked->interactable = false;
    under = Add(panel->gameObject(), "Under", {300, 1100});
    auto* faded = ui::CreateRect(panel->gameObject(), "Faded",
                                 ui::Place::At({0, 0}, {300, 1100}, {400, 200}));
    faded->gameObject().AddComponent<eng::CanvasGroup>()->alpha = 0.f;
    overFaded = Add(faded->gameObject(), "OverFaded", {0, 0}, true);
    under2 = Add(panel->gameObject(), "Under2", {300, 1500});
    auto* ghost = ui::CreateRect(panel->gameObject(), "Ghost",
                                 ui::Place::At({0, 0}, {300, 1500}, {400, 200}));
    ghost->gameObject().AddComponent<eng::CanvasGroup>()->blocksRaycasts = false;
    overGhost = Add(ghost->gameObject(), "OverGhost", {0, 0}, true);
    // Right column: a button under a pop-up on a higher canvas, and a button in a
    // group that is not interactable.
    covered = Add(panel->gameObject(), "Covered", {800, 300});
    auto* popupCanvas = ui::CreateCanvas("Popup", 5);
    popup = Add(popupCanvas->gameObject(), "PopupButton", {800, 300});
    auto* lockedGroup = ui::CreateRect(panel->gameObject(), "LockedGroup",
                                       ui::Place::At({0, 0}, {800, 900}, {400, 200}));
    lockedGroup->gameObject().AddComponent<eng::CanvasGroup>()->interactable = false;
    inLockedGroup = Add(lockedGroup->gameObject(), "InLockedGroup", {0, 0}, true);
    // A later sibling drawn over an earlier one.
    back = Add(panel->gameObject(), "Back", {800, 1500});
    front = Add(panel->gameObject(), "Front", {800, 1500});
    Frames(1);
  }

  eng::Button* Add(eng::GameObject& parent, const char* name, Vec2 at, bool centred = false) {
    auto place =
        centred ? ui::Place::Centered(at, {400, 200}) : ui::Place::At({0, 0}, at, {400, 200});
    auto* b = ui::CreateButton(parent, name, place, name, eng::Color::Bytes(90, 200, 80));
    b->onClick.AddListener([this, name] {
      clicks.push_back(name);
      // The listener sees the pressed button as the selected element.
      selectedDuringClick = Selected() ? Selected()->name : "";
    });
    return b;
  }

  eng::Image* panel = nullptr;
  eng::Button *play, *locked, *under, *overFaded, *under2, *overGhost, *covered, *popup,
      *inLockedGroup, *back, *front;
  std::vector<std::string> clicks;
  std::string selectedDuringClick;
};

TEST_F(RoutingTest, PressGoesToTheTopMostInteractableElement) {
  struct Case {
    const char* what;
    Vec2 canvasPoint;
    const char* clicked;   // "" for no click
    const char* selected;  // after the release; "" for none
  };
  const Case cases[] = {
      {"a plain button", {300, 300}, "Play", "Play"},
      {"a button that is not interactable takes the press and does nothing", {300, 700}, "", ""},
      {"a group at alpha 0 lets the press through", {300, 1100}, "Under", "Under"},
      {"a group that does not block lets the press through", {300, 1500}, "Under2", "Under2"},
      {"a higher sorting order wins", {800, 300}, "PopupButton", "PopupButton"},
      {"a group that is not interactable", {800, 900}, "", ""},
      {"the later sibling is on top", {800, 1500}, "Front", "Front"},
      {"the panel itself is no control", {540, 1800}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    selectedDuringClick.clear();
    EXPECT_TRUE(eng::EventSystem::current()->RaycastTop(S(c.canvasPoint.x, c.canvasPoint.y)));
    Tap(S(c.canvasPoint.x, c.canvasPoint.y));
    if (*c.clicked) {
      ASSERT_EQ(clicks.size(), 1u);
      EXPECT_EQ(clicks[0], c.clicked);
      EXPECT_EQ(selectedDuringClick, c.clicked);
    } else {
      EXPECT_TRUE(clicks.empty());
    }
    EXPECT_EQ(Selected() ? Selected()->name : "", c.selected);
  }
}

TEST_F(RoutingTest, SelectionStaysAfterReleaseUntilTheNextPress) {
  Tap(S(300, 300));
  ASSERT_EQ(Selected(), &play->gameObject());
  Frames(10);
  EXPECT_EQ(Selected(), &play->gameObject());
  // A press on the button again keeps it; on another button moves it.
  Tap(S(300, 300));
  EXPECT_EQ(Selected(), &play->gameObject());
  Tap(S(800, 1500));
  EXPECT_EQ(Selected(), &front->gameObject());
  // Pressing where there is no interface at all clears it.
  panel->gameObject().SetActive(false);
  Frames(1);
  EXPECT_FALSE(eng::EventSystem::current()->IsPointerOverGameObject());
  EXPECT_FALSE(eng::Input::IsPressBlocked(S(540, 1800)));  // presses reach the course
  EXPECT_TRUE(eng::Input::IsPressBlocked(S(800, 300)));    // the pop-up still covers this
  Tap(S(540, 1800));
  EXPECT_EQ(Selected(), nullptr);
}

TEST_F(RoutingTest, ReleaseElsewhereOrDisabledButtonGivesNoClick) {
  Down(S(300, 300));
  EXPECT_TRUE(play->IsPressed());
  MoveTo(S(302, 302));  // a small wobble is still a tap
  Up(S(540, 1800));     // released off the button
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(play->IsPressed());

  Down(S(300, 300));
  play->SetInteractable(false);
  Up(S(300, 300));
  EXPECT_TRUE(clicks.empty());
  play->SetInteractable(true);
  play->Press();  // the runner's way to press by path
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(selectedDuringClick, "Play");
}

TEST_F(RoutingTest, PointerOverInterfaceAndPressFeedback) {
  eng::Input::scripted().PointerMove(S(300, 300));
  Frames(1);
  EXPECT_TRUE(eng::EventSystem::current()->IsPointerOverGameObject());
  Down(S(300, 300));
  Frames(20);
  // The pressed button shrinks a little and darkens.
  EXPECT_NEAR(play->visualScale(), 0.95f, 1e-3f);
  auto* img = play->gameObject().GetComponent<eng::Image>();
  EXPECT_LT(img->tint.r, 0.9f);
  Up(S(300, 300));
  Frames(20);
  EXPECT_NEAR(play->visualScale(), 1.f, 1e-3f);
}

}  // namespace
