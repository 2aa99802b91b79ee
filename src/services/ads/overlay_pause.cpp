/*
 * Counts nested Begin and End calls, so that the first Begin freezes the engine's time scale and
 * pauses the mixer and the End that brings the depth back to zero undoes both.
 */
#include "services/ads/overlay_pause.h"

#include "platform/audio/audio_system.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"

namespace golf {

namespace {
struct State {
  int depth = 0;
  float savedTimeScale = 1.f;
};
State& S() {
  static State s;
  return s;
}
eng::ResetHook resetPause{"OverlayPause", [] { S() = {}; }};

void HoldSound(bool hold) {
  if (eng::AudioSystem* audio = eng::AudioSystem::Get()) audio->mixer().SetAllPaused(hold);
}
}  // namespace

void OverlayPause::Begin() {
  if (S().depth++ > 0) return;
  S().savedTimeScale = eng::Time::timeScale;
  eng::Time::timeScale = 0.f;
  HoldSound(true);
}

void OverlayPause::End() {
  // An End without an open Begin is ignored, which keeps the depth from going negative.
  if (S().depth == 0) return;
  if (--S().depth > 0) return;
  eng::Time::timeScale = S().savedTimeScale;
  HoldSound(false);
}

bool OverlayPause::active() { return S().depth > 0; }

}  // namespace golf
