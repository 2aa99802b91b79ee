#include "platform/ui/back_action.h"

#include "ui_fixture.h"

namespace {

namespace ui = eng::ui;
using eng::BackAction;
using eng::GameObject;

class BackActionTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = &ui::CreateCanvas("Menu", 0)->gameObject();
  }
  GameObject* Panel(const std::string& name) {
    GameObject* p = &ui::CreateRect(*canvas, name, ui::Place::Fill())->gameObject();
    p->AddComponent<BackAction>();
    return p;
  }
  void PressBack(const char* key = "escape") {
    eng::Input::scripted().KeyDown(key);
    Frames(1);
    eng::Input::scripted().KeyUp(key);
    Frames(1);
  }
  GameObject* canvas = nullptr;
};

TEST_F(BackActionTest, ClosesPanelsFromTheLastOpenedDown) {
  GameObject* settings = Panel("Settings");
  GameObject* store = Panel("Store");
  GameObject* confirm = Panel("Confirm");
  Frames(1);

  PressBack();
  EXPECT_FALSE(confirm->activeSelf());
  EXPECT_TRUE(store->activeSelf());
  // A panel opened again comes back on top.
  confirm->SetActive(true);
  PressBack("ac back");  // a phone's Back key
  EXPECT_FALSE(confirm->activeSelf());
  EXPECT_TRUE(store->activeSelf());
  PressBack();
  PressBack();
  EXPECT_FALSE(store->activeSelf());
  EXPECT_FALSE(settings->activeSelf());
  EXPECT_EQ(BackAction::Top(), nullptr);
  EXPECT_FALSE(BackAction::Dispatch());
}

TEST_F(BackActionTest, ButtonsListenersHoldsAndPriority) {
  GameObject* level = &ui::CreateRect(*canvas, "Level", ui::Place::Fill())->gameObject();
  int pauses = 0;
  level->AddComponent<BackAction>()->onBack.AddListener([&] { ++pauses; });
  // A listener that opens a panel: that panel must not close in the same frame.
  GameObject* pause = Panel("Pause");
  pause->SetActive(false);
  level->GetComponent<BackAction>()->onBack.AddListener([&] { pause->SetActive(true); });
  eng::Button* resume = ui::CreateButton(*pause, "Resume", ui::Place::Centered({0, 0}, {300, 100}),
                                         "RESUME", eng::Color::White());
  int resumes = 0;
  resume->onClick.AddListener([&] {
    ++resumes;
    pause->SetActive(false);
  });
  pause->GetComponent<BackAction>()->button = resume;
  Frames(1);

  PressBack();
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(pause->activeSelf());
  PressBack();
  EXPECT_EQ(resumes, 1);
  EXPECT_FALSE(pause->activeSelf());

  // A button that cannot be pressed keeps the panel open and the press away from below.
  pause->SetActive(true);
  resume->interactable = false;
  Frames(1);
  PressBack();
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(pause->activeSelf());
  pause->SetActive(false);

  // A panel answered only by its own buttons holds Back.
  GameObject* win = Panel("Win");
  win->GetComponent<BackAction>()->closeObject = false;
  Frames(1);
  PressBack();
  EXPECT_TRUE(win->activeSelf());
  EXPECT_EQ(pauses, 1);

  // A higher priority wins over the one enabled last.
  GameObject* dialog = Panel("Dialog");
  dialog->GetComponent<BackAction>()->priority = 5;
  GameObject* toast = Panel("Toast");
  Frames(1);
  PressBack();
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_TRUE(toast->activeSelf());
}

}  // namespace
