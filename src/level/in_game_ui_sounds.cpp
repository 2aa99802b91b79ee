/*
 * Polls three panels each frame and turns the moment one becomes visible into a restarted tween
 * and a sound. Start resolves the references, Update compares each panel with its own flag, and a
 * change from closed to open runs that panel's reaction. The win and out-of-shots reactions are
 * coroutines, so their wait does not hold up the frame loop.
 */
#include "level/in_game_ui_sounds.h"

#include "audio/audio_manager.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "platform/core/reflection.h"
#include "platform/tween/tween_animation.h"

namespace golf {

namespace {

eng::TypeRegistration<InGameUISounds> reg("InGameUISounds", [](auto& t) {
  t.Field("gameManager", &InGameUISounds::gameManager);
  t.Field("winPanel", &InGameUISounds::winPanel);
  t.Field("losePanel", &InGameUISounds::losePanel);
  t.Field("outOfShotsPanel", &InGameUISounds::outOfShotsPanel);
  t.Field("soundDelay", &InGameUISounds::soundDelay);
  t.Field("winSoundPlayed", &InGameUISounds::winSoundPlayed);
  t.Field("loseSoundPlayed", &InGameUISounds::loseSoundPlayed);
  t.Field("shotsSoundPlayed", &InGameUISounds::shotsSoundPlayed);
});

eng::GameObject* Child(eng::GameObject& parent, const char* name) {
  eng::Transform* t = parent.transform().Find(name);
  return t ? &t->gameObject() : nullptr;
}

eng::TweenAnimation* FirstTween(const eng::Ref<eng::GameObject>& panel) {
  return panel ? panel->GetComponentInChildren<eng::TweenAnimation>(true) : nullptr;
}

// Hiding a parent also counts as closing, so showing it again triggers a new reaction. A missing
// panel reads as closed.
bool Open(const eng::Ref<eng::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

// Reacts once per opening: the flag is set while the panel is open and cleared once
// it has closed, so the next opening reacts again.
template <class React>
void Watch(const eng::Ref<eng::GameObject>& panel, bool& flag, React react) {
  const bool open = Open(panel);
  if (open && !flag) {
    // Set before reacting, so later frames with the panel still open fall through both branches.
    flag = true;
    react();
  } else if (!open && flag) {
    flag = false;
  }
}

}  // namespace

// References that are already set are kept. The panels must be resolved before the tween lookups
// below, which read them.
void InGameUISounds::Start() {
  if (!gameManager) gameManager = GameManager::instance;
  if (!audioManager)
    if (eng::GameObject* player = eng::GameObject::Find(objects::kPlayer))
      audioManager = player->GetComponent<AudioManager>();
  if (!winPanel) winPanel = Child(gameObject(), "Win Panel");
  if (!losePanel) losePanel = Child(gameObject(), "Lose Panel");
  if (!outOfShotsPanel) outOfShotsPanel = Child(gameObject(), "Extra Shot Panel");
  winTween = FirstTween(winPanel);
  // Both fields hold the same tween; Update restarts it through loseTween1 alone.
  loseTween1 = loseTween2 = FirstTween(losePanel);
  outOfShotsTween = FirstTween(outOfShotsPanel);
}

void InGameUISounds::Update() {
  Watch(winPanel, winSoundPlayed, [this] { StartCoroutine(WinReaction()); });
  Watch(losePanel, loseSoundPlayed, [this] {
    if (loseTween1) loseTween1->Restart();
    if (audioManager) audioManager->PlayLoseSound();
  });
  Watch(outOfShotsPanel, shotsSoundPlayed, [this] { StartCoroutine(OutOfShotsReaction()); });
}

eng::Routine InGameUISounds::WinReaction() {
  if (winTween) winTween->Restart();
  co_await eng::WaitForSeconds{soundDelay};
  if (audioManager) audioManager->PlayWinSound();
}

// The tween restarts at once and the sound waits soundDelay; audioManager is tested after the
// wait, when it is used.
eng::Routine InGameUISounds::OutOfShotsReaction() {
  if (outOfShotsTween) outOfShotsTween->Restart();
  co_await eng::WaitForSeconds{soundDelay};
  if (audioManager) audioManager->PlayOutOfShotsSound();
}

}  // namespace golf
