/*
 * Runs a one-shot bonus course: a coroutine waits for the shot, then for a target's decision or a
 * ball at rest, and hands the coins to the game manager. The ring, cup and zone targets watch
 * physics callbacks and report a multiplier through Decide to MiniGame::Conclude, which keeps the
 * first one. Each target also has its own latch, since the stay callbacks repeat while the ball
 * remains there. With no decision the multiplier keeps its starting value, so the base reward is
 * still paid.
 */
#include "level/mini_game.h"

#include "ball/heads_up_display.h"
#include "ball/holing.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace golf {

namespace {

constexpr const char* kLog = "minigame";

eng::TypeRegistration<MiniGame> regGame("MiniGame", [](auto& t) {
  t.Field("_reward", &MiniGame::_reward);
  t.Field("_multiplier", &MiniGame::_multiplier);
  t.Field("_concluded", &MiniGame::_concluded);
  t.Method("Conclude", &MiniGame::Conclude);
});

eng::TypeRegistration<MiniGameLuckyShot> regRings("MiniGameLuckyShot", [](auto& t) {
  t.Field("_miniGame", &MiniGameLuckyShot::_miniGame);
  t.Field("_multiplierSmall", &MiniGameLuckyShot::_multiplierSmall);
  t.Field("_multiplierMedium", &MiniGameLuckyShot::_multiplierMedium);
  t.Field("_multiplierLarge", &MiniGameLuckyShot::_multiplierLarge);
  t.Field("_radiusSmall", &MiniGameLuckyShot::_radiusSmall);
  t.Field("_radiusMedium", &MiniGameLuckyShot::_radiusMedium);
  t.Field("_radiusLarge", &MiniGameLuckyShot::_radiusLarge);
  t.Field("_hasTriggered", &MiniGameLuckyShot::_hasTriggered);
});

eng::TypeRegistration<MiniGamePot> regPot("MiniGamePot", [](auto& t) {
  t.Field("_miniGame", &MiniGamePot::_miniGame);
  t.Field("_multiplier", &MiniGamePot::_multiplier);
  t.Field("_hasPot", &MiniGamePot::_hasPot);
});

eng::TypeRegistration<MiniGameTrigger> regZone("MiniGameTrigger", [](auto& t) {
  t.Field("_miniGame", &MiniGameTrigger::_miniGame);
  t.Field("_multiplier", &MiniGameTrigger::_multiplier);
  t.Field("_hasTriggered", &MiniGameTrigger::_hasTriggered);
});

// The value is static and outlives the course, so it needs its own reset; 0 means no mini-game has
// been paid.
eng::ResetHook resetStatics{"MiniGame", [] { MiniGame::lastMultiplier = 0; }};

bool IsBall(const eng::Collider& other) { return other.gameObject().CompareTag(tags::kPlayer); }

// The ball's body has gone to sleep: it rests where it is.
bool Resting(const eng::Collider& ball) {
  // A collider without a body never counts as resting, so it cannot trigger a target.
  const eng::Rigidbody* rb = ball.attachedRigidbody();
  return rb && rb->IsSleeping();
}

// A target without a mini-game logs an error naming its object. The callers set their latch either
// way, so the error appears once per target, not on every physics step.
void Decide(const eng::Ref<MiniGame>& game, int multiplier, const eng::Component& target) {
  if (game)
    game->Conclude(multiplier);
  else
    eng::Log::Error(kLog, "the target '", target.gameObject().name,
                    "' points at no mini-game; its multiplier is lost");
}

}  // namespace

// ---- the course ------------------------------------------------------------------

void MiniGame::Start() { StartCoroutine(WaitForTheShot()); }

// Records the multiplier but pays nothing; WaitForTheShot sees _concluded and makes the payment.
void MiniGame::Conclude(int multiplier) {
  if (_concluded) return;
  _concluded = true;
  _multiplier = multiplier;
}

bool MiniGame::ShotPlayed() const {
  const GameManager* gm = GameManager::instance.get();
  const HeadsUpDisplay* hud = gm ? gm->headsUpDisplay.get() : nullptr;
  // Before the display has copied the allowance both counts read 0.
  return hud && hud->shotsAllowed > 0 && hud->ShotsPlayed == hud->shotsAllowed;
}

bool MiniGame::BallAtRest() const {
  const GameManager* gm = GameManager::instance.get();
  return gm && gm->ShotReady();
}

// Waits in stages: a game manager exists, the allowance is used up, then a target has decided or
// the manager reports the ball ready. With the default reward of 50 and a multiplier of 3, the
// course pays 150.
eng::Routine MiniGame::WaitForTheShot() {
  co_await eng::WaitUntil{[] { return static_cast<bool>(GameManager::instance); }};
  co_await eng::WaitUntil{[this] { return ShotPlayed(); }};
  // Rest is first tested a frame after the count is reached, so the frame that counted the shot
  // cannot also end the wait.
  co_await eng::NextFrame{};
  co_await eng::WaitUntil{[this] { return _concluded || BallAtRest(); }};
  // Fetched again because frames have passed since the first wait; if the manager is gone, nothing
  // is paid and paid_ stays false.
  GameManager* gm = GameManager::instance.get();
  if (!gm) co_return;
  eng::Log::Info(kLog, "Mini Game Reward : ", Reward());
  paid_ = true;
  // Stored before MiniGameWin runs, so anything that call opens can already read this course's
  // multiplier.
  lastMultiplier = _multiplier;
  gm->MiniGameWin(Reward());
}

// ---- the targets -----------------------------------------------------------------

std::optional<int> RingMultiplier(float distance, int radiusSmall, int radiusMedium,
                                  int radiusLarge, int multiplierSmall, int multiplierMedium,
                                  int multiplierLarge) {
  if (distance <= static_cast<float>(radiusSmall)) return multiplierSmall;
  if (distance <= static_cast<float>(radiusMedium)) return multiplierMedium;
  if (distance <= static_cast<float>(radiusLarge)) return multiplierLarge;
  return std::nullopt;
}

void MiniGameLuckyShot::OnTriggerStay(eng::Collider& other) {
  if (_hasTriggered || !IsBall(other) || !Resting(other)) return;
  // Measured between the two transform positions, so height counts as well. With the default radii
  // 1, 2 and 3, a distance of 1.5 falls in the medium ring and gives 3.
  const float d = eng::Distance(transform().position(), other.transform().position());
  if (const auto m = RingMultiplier(d, _radiusSmall, _radiusMedium, _radiusLarge, _multiplierSmall,
                                    _multiplierMedium, _multiplierLarge))
    Decide(_miniGame, *m, *this);
  // The first resting place decides, inside the rings or not.
  _hasTriggered = true;
}

// Runs on both enter and stay: a ball that arrives too fast leaves the latch open and is tested
// again while it keeps touching the cup.
void MiniGamePot::Check(const eng::Collision& c) {
  if (_hasPot || !c.CompareTag(tags::kPlayer) || !c.transform) return;
  // A collision without a body is treated as having speed 0.
  const float speed = c.rigidbody ? eng::Magnitude(c.rigidbody->velocity()) : 0.f;
  // The same test as the course's own cup.
  if (!holing::IsHoled(c.transform->position().y, transform().position().y, speed, false)) return;
  Decide(_miniGame, _multiplier, *this);
  _hasPot = true;
}

void MiniGameTrigger::OnTriggerStay(eng::Collider& other) {
  if (_hasTriggered || !IsBall(other) || !Resting(other)) return;
  Decide(_miniGame, _multiplier, *this);
  _hasTriggered = true;
}

}  // namespace golf
