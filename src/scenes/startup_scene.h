#pragma once
// The start-up scene (build index 0): the splash with the game's name, the privacy
// panel on the very first run, the consent step, and the start-up sequence that
// opens the tutorial (first run) or the menu. It also sets up what lives for the
// whole run: the catalogue holder, the remote configuration and advertisement
// facades, and the stored sound defaults of a fresh installation.

namespace eng {
class Scene;
}

namespace golf {

inline constexpr int kStartupSceneIndex = 0;

// The effects and music volumes a fresh installation plays at (the settings
// panel's sliders start there too).
inline constexpr float kDefaultSoundVolume = 0.8f;
inline constexpr float kDefaultMusicVolume = 0.6f;

void BuildStartupScene(eng::Scene& scene);
void RegisterStartupScene();

// The run's persistent objects, made once (later calls find them).
void SetUpRunServices();

// On a fresh installation: both switches on and the default volumes stored, so the
// first level is heard before the settings panel was ever opened.
void StoreSoundDefaults();

}  // namespace golf
