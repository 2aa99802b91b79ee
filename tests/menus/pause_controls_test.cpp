// The pause panel's sound and music switches and sliders, and the rate-us link, on
// the real in-game interface.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "menus/in_game_panels.h"
#include "menus/menu_controller.h"
#include "persistence/save_keys.h"
#include "platform/core/application.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "support/engine_test.h"

namespace golf {
namespace {

// Gives each test the in-game interface without a ball or a level around it. `gm` and `mc` belong
// to the latest Build(); a further call loads a new scene and replaces both.
class PauseControlsTest : public testing_support::EngineTest {
 protected:
  void Build() {
    // Each build in a fresh, empty scene.
    eng::SceneManager::RegisterBuildScene(scenes::kGame, "Game", [](eng::Scene&) {});
    eng::SceneManager::LoadSceneImmediate(scenes::kGame);
    eng::GameObject* holder = eng::GameObject::Create(objects::kGameManager);
    // The holder wakes once the panels are wired to it, and the two frames that follow let its
    // start-up steps run before a test reads anything.
    holder->SetActive(false);
    gm = holder->AddComponent<GameManager>();
    mc = holder->AddComponent<MenuController>();
    BuildInGamePanels(*gm);
    holder->SetActive(true);
    Frames(2);
  }
  eng::Toggle* Switch(const eng::Ref<eng::GameObject>& go) {
    return go->GetComponent<eng::Toggle>();
  }
  eng::Slider* Slider(const eng::Ref<eng::GameObject>& go) {
    return go->GetComponent<eng::Slider>();
  }

  GameManager* gm = nullptr;
  MenuController* mc = nullptr;
};

TEST_F(PauseControlsTest, SwitchesStartFromTheStoredStateAndStoreEveryChange) {
  struct Case {
    int soundOn, musicOn;
  };
  // All four combinations, so that a switch wired to the wrong sound shows up in the mixed ones.
  for (const Case c : {Case{1, 1}, Case{0, 1}, Case{1, 0}, Case{0, 0}}) {
    SCOPED_TRACE(testing::Message() << "sound " << c.soundOn << ", music " << c.musicOn);
    // Stored before Build(), because the switches take their first state from these keys as the
    // interface starts.
    SaveKeys::SoundVolumeOn.Set(c.soundOn);
    SaveKeys::MusicVolumeOn.Set(c.musicOn);
    Build();
    EXPECT_EQ(Switch(gm->soundToggle)->isOn(), c.soundOn != 0);
    EXPECT_EQ(Switch(gm->musicToggle)->isOn(), c.musicOn != 0);
    EXPECT_EQ(Slider(gm->soundSlider)->interactable, c.soundOn != 0);
    EXPECT_EQ(Slider(gm->musicSlider)->interactable, c.musicOn != 0);

    // Flipping a switch stores it and the slider follows; the other sound is left alone.
    Switch(gm->soundToggle)->SetIsOn(c.soundOn == 0);
    EXPECT_EQ(SaveKeys::SoundVolumeOn.Get(), c.soundOn == 0 ? 1 : 0);
    EXPECT_EQ(Slider(gm->soundSlider)->interactable, c.soundOn == 0);
    // Checked before the music switch is touched. From {1, 1}, the sound key is now 0 and the
    // music key must still be 1.
    EXPECT_EQ(SaveKeys::MusicVolumeOn.Get(), c.musicOn);
    Switch(gm->musicToggle)->SetIsOn(c.musicOn == 0);
    EXPECT_EQ(SaveKeys::MusicVolumeOn.Get(), c.musicOn == 0 ? 1 : 0);
    EXPECT_EQ(Slider(gm->musicSlider)->interactable, c.musicOn == 0);
    // The icon lights up while its sound is on, even with time stopped by the panel.
    ASSERT_EQ(gm->musicAnimations.size(), 1u);
    // Stopped time is the panel's normal condition, so the icon's animation must run regardless of
    // it. Thirty frames give it time to reach its end colour, which is compared exactly.
    mc->StopTime();
    Frames(30);
    const eng::TweenAnimation& look = *gm->musicAnimations[0];
    const eng::Color lit = look.endValueColor;
    const eng::Color shown = look.gameObject().GetComponent<eng::Image>()->color;
    EXPECT_EQ(shown == lit, c.musicOn == 0) << "music is " << (c.musicOn == 0 ? "on" : "off");
    // Started again so that the next round does not build its scene with time stopped.
    mc->StartTime();
  }
}

TEST_F(PauseControlsTest, VolumesAreReadFromTheSelectedSlider) {
  Build();
  eng::EventSystem* events = eng::EventSystem::current();
  ASSERT_NE(events, nullptr);
  // Both start at 0.8, a value that neither slider is given below, so a changed key shows which
  // handler wrote it.
  SaveKeys::SoundVolume.Set(0.8f);
  SaveKeys::MusicVolume.Set(0.8f);
  // Nothing selected: nothing changes.
  events->SetSelectedGameObject(nullptr);
  mc->SoundVolume();
  mc->MusicVolume();
  EXPECT_FLOAT_EQ(SaveKeys::SoundVolume.Get(), 0.8f);
  EXPECT_FLOAT_EQ(SaveKeys::MusicVolume.Get(), 0.8f);
  // Moves the slider without telling its listeners, so the key can change only through the direct
  // call below. That call takes no argument: it finds its slider through the event system's
  // selection, which therefore has to be set first.
  Slider(gm->soundSlider)->SetValueWithoutNotify(0.25f);
  events->SetSelectedGameObject(gm->soundSlider.get());
  mc->SoundVolume();
  EXPECT_FLOAT_EQ(SaveKeys::SoundVolume.Get(), 0.25f);
  Slider(gm->musicSlider)->SetValueWithoutNotify(0.4f);
  events->SetSelectedGameObject(gm->musicSlider.get());
  mc->MusicVolume();
  EXPECT_FLOAT_EQ(SaveKeys::MusicVolume.Get(), 0.4f);
}

TEST_F(PauseControlsTest, RateUsOpensOnlyPlainWebAddresses) {
  Build();
  std::vector<std::string> opened;
  // Records each address in place of opening it, so no browser starts. Returning true reports
  // success to the caller.
  eng::Application::SetUrlOpener([&opened](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  gm->pausePanel->SetActive(true);
  Frames(1);
  auto* rate = gm->pausePanel->transform().Find("Card/Rate Button");
  ASSERT_NE(rate, nullptr);
  // Goes through the button's own wiring, so the address built into the panel is checked along
  // with RateUs().
  rate->gameObject().GetComponent<eng::Button>()->Press();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], addresses::kRateUsAddress);
  // Two other schemes, a web address with a space in it, and an empty text. The count staying at 1
  // shows that none of them reached the opener.
  for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "https://a b", ""}) {
    mc->RateUs(bad);
    EXPECT_EQ(opened.size(), 1u) << bad;
  }
  // The opener refers to the local `opened`, so it is removed before that list goes out of scope.
  eng::Application::SetUrlOpener(nullptr);
}

}  // namespace
}  // namespace golf
