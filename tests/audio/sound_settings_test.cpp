// The menu's sound settings panel against the stored settings.

#include "audio/sound_settings.h"

#include <gtest/gtest.h>

#include "audio/menu_audio.h"
#include "persistence/save_keys.h"
#include "platform/audio/audio_system.h"
#include "platform/ui/ui_builder.h"
#include "support/engine_test.h"

namespace {

using golf::SoundSettings;
namespace SaveKeys = golf::SaveKeys;
namespace ui = eng::ui;

// Runs the real panel against the stored settings: a test fills the store or leaves it empty,
// builds the panel, lets it start with a frame, then compares store, controls and knob animations.
class SoundSettingsTest : public testing_support::EngineTest {
 public:
  // The panel as the menu authors it: sliders at their authored positions, and
  // one scale animation per switch (its knob grows when on).
  SoundSettings* BuildPanel(float authoredSound, float authoredMusic) {
    // The panel component sits on the canvas object itself, so destroying its object also removes
    // the controls and knobs created below it.
    eng::Canvas* canvas = ui::CreateCanvas("Settings Canvas");
    eng::GameObject& root = canvas->gameObject();
    auto* s = root.AddComponent<SoundSettings>();
    s->soundSlider =
        ui::CreateSlider(root, "Sound Slider", ui::Place::Centered({0, 200}, {600, 60}), 0, 1,
                         authoredSound, eng::Color::White());
    s->musicSlider = ui::CreateSlider(root, "Music Slider", ui::Place::Centered({0, 0}, {600, 60}),
                                      0, 1, authoredMusic, eng::Color::White());
    s->soundToggle = ui::CreateToggle(
        root, "Sound Toggle", ui::Place::Centered({0, -200}, {160, 80}), true, eng::Color::White());
    s->musicToggle = ui::CreateToggle(
        root, "Music Toggle", ui::Place::Centered({0, -400}, {160, 80}), true, eng::Color::White());
    s->soundAnimations = {Grow(root, "Sound Knob")};
    s->musicAnimations = {Grow(root, "Music Knob")};
    return s;
  }
  // Scales the knob from 1 to 2 in 0.1 s. With autoPlay off it moves only when the panel plays it,
  // so the scale shows which direction the panel chose.
  eng::TweenAnimation* Grow(eng::GameObject& parent, const char* name) {
    eng::GameObject* knob = scene().CreateGameObject(name, &parent.transform());
    auto* a = knob->AddComponent<eng::TweenAnimation>();
    a->animationType = eng::TweenAnimationType::Scale;
    a->endValueV3 = eng::Vec3(2.f);
    a->duration = 0.1f;
    a->autoPlay = false;
    return a;
  }
  // Reads x alone, which is enough because the end value is the same on all axes. Expects at least
  // one animation in the list.
  static float KnobScale(const std::vector<eng::Ref<eng::TweenAnimation>>& a) {
    return a[0]->transform().localScale().x;
  }
};

TEST_F(SoundSettingsTest, TheFirstStartStoresTheAuthoredValuesAndLaterStartsDoNot) {
  // The test depends on an empty store; with a volume already stored, the panel would show that
  // instead of storing the authored one.
  ASSERT_FALSE(SaveKeys::SoundVolume.Exists());
  SoundSettings* first = BuildPanel(0.8f, 0.6f);
  Frames(1);
  EXPECT_EQ(SaveKeys::SoundVolumeOn.Get(), 1);
  EXPECT_EQ(SaveKeys::MusicVolumeOn.Get(), 1);
  EXPECT_FLOAT_EQ(SaveKeys::SoundVolume.Get(), 0.8f);
  EXPECT_FLOAT_EQ(SaveKeys::MusicVolume.Get(), 0.6f);
  EXPECT_TRUE(first->soundToggle->isOn());
  EXPECT_TRUE(first->soundSlider->interactable);
  // Removes the first panel so that the changes to the store below are seen only by the one built
  // next.
  eng::DestroyImmediate(&first->gameObject());

  // The player turned music down and effects off; the panel opens again.
  SaveKeys::MusicVolume.Set(0.25f);
  SaveKeys::SoundVolumeOn.Set(0);
  // Authored again at 0.8 and 0.6, so the stored 0.25 for music can survive only if this start
  // does not write.
  SoundSettings* later = BuildPanel(0.8f, 0.6f);
  Frames(1);
  EXPECT_FLOAT_EQ(SaveKeys::SoundVolume.Get(), 0.8f);
  EXPECT_FLOAT_EQ(SaveKeys::MusicVolume.Get(), 0.25f);
  EXPECT_EQ(SaveKeys::SoundVolumeOn.Get(), 0);
  EXPECT_FLOAT_EQ(later->musicSlider->value(), 0.25f);
  EXPECT_FALSE(later->soundToggle->isOn());
  // Switching effects off locks their slider but keeps the stored 0.8 for when they are switched
  // on again.
  EXPECT_FALSE(later->soundSlider->interactable);
  EXPECT_TRUE(later->musicSlider->interactable);
}

TEST_F(SoundSettingsTest, ControlsStoreWhatThePlayerChanges) {
  SaveKeys::SoundVolumeOn.Set(1);
  SaveKeys::MusicVolumeOn.Set(1);
  SaveKeys::SoundVolume.Set(0.5f);
  SaveKeys::MusicVolume.Set(0.5f);
  // Authored at 1 while 0.5 is stored, so the two sources of a value cannot be confused.
  SoundSettings* s = BuildPanel(1.f, 1.f);
  int changes = 0;
  // Added before the first frame, so that changes reported while the panel starts would be counted
  // too.
  s->onSettingsChanged.AddListener([&] { ++changes; });
  // Enough frames for the 0.1 s knob animation to finish.
  Frames(12);
  EXPECT_FLOAT_EQ(KnobScale(s->musicAnimations), 2.f);  // on: played forwards
  EXPECT_EQ(changes, 0);                                // showing the stored state stores nothing

  s->musicToggle->Press();
  EXPECT_EQ(SaveKeys::MusicVolumeOn.Get(), 0);
  EXPECT_FALSE(s->musicSlider->interactable);
  Frames(12);
  EXPECT_FLOAT_EQ(KnobScale(s->musicAnimations), 1.f);  // off: played backwards
  s->musicToggle->Press();
  EXPECT_EQ(SaveKeys::MusicVolumeOn.Get(), 1);
  EXPECT_TRUE(s->musicSlider->interactable);

  s->soundSlider->SetValue(0.3f);
  EXPECT_FLOAT_EQ(SaveKeys::SoundVolume.Get(), 0.3f);
  s->musicSlider->SetValue(0.9f);
  EXPECT_FLOAT_EQ(SaveKeys::MusicVolume.Get(), 0.9f);
  // Two presses and two slider moves, each reported once.
  EXPECT_EQ(changes, 4);

  // The callback must also bring the toggle in line, since here it was not the toggle that started
  // the change.
  s->SoundToggle(false);  // a scene binding calling the callback directly
  EXPECT_EQ(SaveKeys::SoundVolumeOn.Get(), 0);
  EXPECT_FALSE(s->soundToggle->isOn());
  // Stores both switches as on again, undoing the effects switch set to off just above.
  s->TogglesStart();
  EXPECT_EQ(SaveKeys::SoundVolumeOn.Get(), 1);
  EXPECT_EQ(SaveKeys::MusicVolumeOn.Get(), 1);
}

TEST_F(SoundSettingsTest, TheMenuHearsThePanelOnceConnected) {
  SoundSettings* s = BuildPanel(0.8f, 0.6f);
  eng::GameObject* menu = scene().CreateGameObject("Menu Manager");
  menu->AddComponent<eng::AudioSource>()->playOnAwake = false;
  auto* ma = menu->AddComponent<golf::MenuAudio>();
  eng::GameObject* musicObject = scene().CreateGameObject("Background Music", &menu->transform());
  // playOnAwake keeps its default here, and the music is expected to run after the first frame.
  auto* music = musicObject->AddComponent<eng::AudioSource>();
  music->SetLoop(true);
  music->SetClip(
      eng::AudioClip::Create("menu test music", 1, 48000, std::vector<float>(48000, 0.1f)));
  ma->backgroundMusic = music;
  // Connected before the frame in which both components start. From then on a change in the panel
  // makes the menu reload its copies and apply the music volume.
  golf::ConnectMenuSound(*s, *ma);
  Frames(1);
  auto& mixer = eng::AudioSystem::Get()->mixer();
  ASSERT_TRUE(music->isPlaying());
  // MenuAudio may start before the panel's first-run store: either way the
  // first change through the panel brings the menu in line.
  s->musicSlider->SetValue(0.4f);
  // Read from the mixer, so the whole path is covered: slider, store, change event, menu reload
  // and the running voice.
  EXPECT_FLOAT_EQ(mixer.VolumeOf(music->voice()), 0.4f);
  s->musicToggle->Press();
  EXPECT_FLOAT_EQ(mixer.VolumeOf(music->voice()), 0.f);
  s->soundSlider->SetValue(0.7f);
  // No effect is playing, so the menu's copy is checked instead of a voice.
  EXPECT_FLOAT_EQ(ma->SoundVolume(), 0.7f);
}

}  // namespace
