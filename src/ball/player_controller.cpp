/*
 * Runs the ball from aim to cup. A press opens an aim, drags turn the pointer into
 * distanceCovered, and the release either cancels or starts MoveClub, which swings the club in and
 * then strikes. Nearly everything about an aim is read from distanceCovered, so it has to survive
 * until the strike and is cleared last. Update decides when the ball is ready again and puts a
 * fallen ball back on a saved position; Rewind uses the same list of positions. Contacts drive
 * effects, rolling sounds and the holing test, which starts WinGame once.
 */
#include "ball/player_controller.h"

#include <cmath>

#include "audio/audio_manager.h"
#include "ball/aim.h"
#include "ball/heads_up_display.h"
#include "ball/holing.h"
#include "ball/player_effects.h"
#include "ball/restore_player_position.h"
#include "ball/trajectory_projection.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "level/level_manager.h"
#include "level/level_type.h"
#include "level/tutorial.h"
#include "menus/game_scene_helper.h"
#include "menus/new_rewarded.h"
#include "opponent/pvp_controller.h"
#include "persistence/save_keys.h"
#include "platform/core/find_objects.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/input/pointer_event.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "services/device/in_app_review_manager.h"

namespace golf {

using eng::Vec2;
using eng::Vec3;

namespace {
// At or below this height the ball counts as having fallen off the course.
constexpr float kFallHeight = -15.f;
constexpr const char* kLog = "ball";

bool IsPvp() { return LevelType::type == LevelType::Type::PVP; }

}  // namespace

// Missing children and a missing body are logged and left null; the methods below test for null
// before using them.
void PlayerController::Start() {
  auto child = [this](const char* name) -> eng::GameObject* {
    eng::Transform* t = transform().Find(name);
    if (!t) eng::Log::Error(kLog, "the ball has no child \"", name, "\"");
    return t ? &t->gameObject() : nullptr;
  };
  dragger = child("Dragger");
  spark = child("Spark");
  fall = child("Fall");
  hit = child("Hit");
  win = child("Win");
  force = child("Force");

  trajectory = GetComponent<TrajectoryProjection>();
  hud = GetComponent<HeadsUpDisplay>();
  effects = GetComponent<PlayerEffects>();
  audioManager = GetComponent<AudioManager>();

  rb = GetComponent<eng::Rigidbody>();
  if (rb)
    rb->SetMaxAngularVelocity(500.f);
  else
    eng::Log::Error(kLog, "the ball has no Rigidbody");

  if (dragger) {
    draggerRenderer = dragger->GetComponentInChildren<eng::LineRenderer>(true);
    if (dragger->transform().childCount() > 0)
      club = &dragger->transform().GetChild(0)->gameObject();
  }
  // Kept so that Rewind can switch them all off during its jump.
  _colliders.clear();
  for (eng::Collider* c : gameObject().GetComponents<eng::Collider>()) _colliders.push_back(c);

  if (eng::Camera* main = eng::Camera::main()) cam = &main->gameObject();
  potArea = eng::GameObject::FindWithTag(tags::kPotArea);
  playerCamera = eng::GameObject::Find(objects::kPlayerCamera);
  gameSceneHelper = eng::FindObjectOfType<GameSceneHelper>();
  // The last resort of LoadLastPosition, for a fall before any position was saved.
  startPosition_ = transform().position();
}

void PlayerController::Update() {
  // The ball is ready when its body sleeps and nothing else holds it. While playerActive is false,
  // shotReady keeps its last value.
  if (gameManager && gameManager->playerActive && rb)
    shotReady = rb->IsSleeping() && !hasPot && !freeHand && !rewinding;

  const Vec3 ball = transform().position();
  // Once the level is over there is nothing to put the ball back on.
  const bool levelOver = LevelManager::instance && LevelManager::instance->levelEnded();
  // The hasPot test keeps a holed ball that drops on through the cup from being put back on the
  // course.
  if (ball.y <= kFallHeight && !levelOver && !hasPot) LoadLastPosition();

  // The ball spins as it rolls; its effect children must not.
  if (hit) hit->transform().SetPositionAndRotation(transform().position(), eng::quat::Identity());
  // This effect stays where the ball stood when the aim began, even after the ball has left.
  if (force) force->transform().SetPositionAndRotation(playerPosiition, eng::quat::Identity());
}

// The shared measure of power for the meter, colours, line width, swing speed, sounds and strike.
// Callers that need it within 0 to 1 clamp it themselves.
float PlayerController::LerpNormalized() const {
  return aim::PowerFraction(distanceCovered, draggerDistance);
}

// ---- press, drag, release ------------------------------------------------------

void PlayerController::OnPointerDown(const eng::PointerEventData&) {
  // While freeHand is set, pointer events do not reach the shot.
  if (!freeHand) ShotClicked();
}
void PlayerController::OnDrag(const eng::PointerEventData& e) {
  if (!freeHand) ShotDragged(e.position);
}
void PlayerController::OnPointerUp(const eng::PointerEventData&) {
  if (!freeHand) ShotReleased();
}

// An aim needs a ball at rest and a pointer that is not over the interface. Without shotStarted,
// later drags and releases do nothing, so a refused press cancels the whole gesture.
void PlayerController::ShotClicked() {
  if (!shotReady) return;
  if (gameSceneHelper && gameSceneHelper->CheckUIHovering()) return;
  isCancelling = false;
  if (hud) hud->HUDActivation(true);
  if (dragger) dragger->SetActive(true);
  // Drops the points of the previous line, which would otherwise show until the first drag.
  if (draggerRenderer) draggerRenderer->SetPositionCount(0);
  if (eng::Camera* main = eng::Camera::main()) {
    // The drag is measured from the ball's place on the screen, not from where the finger landed.
    const Vec3 screen = main->WorldToScreenPoint(transform().position());
    startPointer = {screen.x, screen.y};
  }
  playerPosiition = transform().position();
  shotStarted = true;
}

void PlayerController::ShotDragged(Vec2 pointer) {
  if (!shotStarted) return;
  endPointer = pointer;
  // The camera's turn about the vertical axis goes into the drag, so that it can be read relative
  // to the view.
  const float heading = cam ? cam->transform().eulerAngles().y : 0.f;
  const aim::Drag d =
      aim::FromPointer(startPointer, endPointer, draggerSensitivity, heading, draggerDistance);
  // Both distances are stored before the calls below, which take power and direction from
  // distanceCovered.
  originalDistanceCovered = d.originalDistanceCovered;
  distanceCovered = d.distanceCovered;
  SetDragger();
  ForceEffect();
  CheckCancel();
  SetPlayerColor();
}

void PlayerController::SetDragger() {
  if (!dragger) return;
  const Vec3 ball = transform().position();
  eng::Transform& d = dragger->transform();
  // The dragger stands off by the drag offset: with the ball at (1, 0, 2) and an offset of (0, 0,
  // -3), it goes to (1, 0, -1) and faces the ball.
  d.SetPosition(ball + distanceCovered);
  d.LookAt(ball);
  if (draggerRenderer) {
    const float t = eng::Clamp01(LerpNormalized());
    draggerRenderer->startWidth = draggerRendererStartSize;
    draggerRenderer->endWidth =
        aim::AimLineEndWidth(draggerRendererStartSize, draggerRendererFinalSize, t);
    draggerRenderer->SetPositionCount(2);
    draggerRenderer->SetPosition(0, aim::Lowered(ball));
    // Point 0 is at the ball and point 1 at the dragger. MoveClub relies on this order when it
    // shortens the line.
    draggerRenderer->SetPosition(1, aim::Lowered(d.position()));
  }
  SetDraggerColor();
  StartProjection();
}

void PlayerController::SetDraggerColor() {
  eng::Material* draggerMaterial = draggerRenderer ? draggerRenderer->material() : nullptr;
  if (!draggerMaterial) return;
  // Half power gives the colour halfway between the two; the clamp keeps overlong drags at the
  // final colour.
  draggerMaterial->SetColor("_BaseColor", eng::Lerp(draggerStartingColor, draggerFinalColor,
                                                    eng::Clamp01(LerpNormalized())));
}

// A cancelling aim shows no path, so its dots are removed instead of being updated.
void PlayerController::StartProjection() {
  if (!trajectory) return;
  if (isCancelling)
    trajectory->KillDots();
  else
    trajectory->SetTrajectory(impactForce, LerpNormalized(), distanceCovered);
}

void PlayerController::ForceEffect() {
  eng::ParticleSystem* ps = effects ? effects->forcePs.get() : nullptr;
  if (aim::IsFullPower(LerpNormalized())) {
    // Drags call this repeatedly, so the particles are started only when they are not running yet.
    if (ps && !ps->isPlaying()) ps->Play();
    if (club)
      club->transform().SetLocalPosition(
          {eng::Random::value() / 50.f, eng::Random::value() / 50.f, eng::Random::value() / 50.f});
  } else {
    if (ps && ps->isPlaying()) ps->Stop();
    if (club && club->transform().localPosition() != Vec3(0))
      club->transform().SetLocalPosition(Vec3(0));
  }
}

// stretchSoundPlayed limits the sound to once per pull. Dropping back into the cancel zone clears
// it, so pulling out again plays the sound again.
void PlayerController::CheckCancel() {
  if (aim::IsCancelling(distanceCovered, cancelOffset)) {
    isCancelling = true;
    stretchSoundPlayed = false;
    return;
  }
  isCancelling = false;
  if (!stretchSoundPlayed) {
    if (auto* s = audioManager.get()) s->PlayStretchSound();
    stretchSoundPlayed = true;
  }
}

void PlayerController::SetPlayerColor() {
  if (aim::IsFullPower(LerpNormalized())) {
    // The blink follows game time and mixes the two colours by its fraction. Below full power the
    // original colour returns.
    const float p = aim::BlinkFraction(eng::Time::time, playerBlinkingSpeed);
    SetBallColor(eng::Lerp(playerOriginalColor, playerFullForceColor, p));
  } else {
    SetBallColor(playerOriginalColor);
  }
}

void PlayerController::SetBallColor(const eng::Color& c) {
  if (eng::MeshRenderer* r = playerRenderer())
    if (eng::Material* m = r->material()) m->SetColor("_BaseColor", c);
}

// Uses "GFx" while it is active, otherwise the last child. The result is kept, so the first call
// has to come after the ball is dressed; a renderer found earlier could belong to a model that is
// hidden later.
eng::MeshRenderer* PlayerController::playerRenderer() {
  if (!playerRenderer_) {
    eng::Transform* gfx = transform().Find("GFx");
    eng::Transform* visible = nullptr;
    if (gfx && gfx->gameObject().activeSelf())
      visible = gfx;
    else if (transform().childCount() > 0)
      visible = transform().GetChild(transform().childCount() - 1);
    // A kit's ball model may keep its renderer on a child of the model.
    if (visible)
      playerRenderer_ = visible->gameObject().GetComponentInChildren<eng::MeshRenderer>();
  }
  return playerRenderer_.get();
}

// A cancelled aim is tidied up without a strike, so it costs no shot and saves no position.
// Otherwise the swing takes over and does the tidying itself.
void PlayerController::ShotReleased() {
  if (!shotStarted) return;
  if (isCancelling) {
    AfterShot();
    return;
  }
  StartCoroutine(MoveClub());
}

// Moves the dragger towards the ball a step per frame, at a speed that grows with power, and
// strikes once it is within contact distance.
eng::Routine PlayerController::MoveClub() {
  // Guard against a swing that cannot reach the ball (no speed), which would hold
  // the shot for ever: the strike then happens at once.
  while (dragger &&
         eng::Distance(dragger->transform().position(), transform().position()) >=
             aim::kSwingContactDistance &&
         draggerSpeed * eng::Clamp01(LerpNormalized()) > 0.f) {
    eng::Transform& d = dragger->transform();
    const Vec3 ball = transform().position();
    d.LookAt(ball);
    d.SetPosition(
        aim::SwingStep(d.position(), ball, draggerSpeed, LerpNormalized(), eng::Time::deltaTime));
    if (draggerRenderer) {
      draggerRenderer->SetPositionCount(2);
      // Only the dragger's end moves; the end at the ball stays, so the line shrinks as the club
      // closes in.
      draggerRenderer->SetPosition(1, d.position());
    }
    co_await eng::NextFrame{};
  }
  // The order matters: the sound and MovePlayer still need distanceCovered, which AfterShot leaves
  // alone and ShotEnd finally clears.
  if (auto* s = audioManager.get()) s->PlayHitSound(LerpNormalized());
  AfterShot();
  MovePlayer();
  ShotEnd();
}

// Shared by cancelled and played shots. It ends the aim's visuals and flags but does not touch the
// drag offset, because MovePlayer reads that next.
void PlayerController::AfterShot() {
  if (trajectory) trajectory->KillDots();
  if (effects && effects->forcePs && effects->forcePs->isPlaying()) effects->forcePs->Stop();
  SetBallColor(playerOriginalColor);
  if (hud) hud->HUDActivation(false);
  if (dragger) dragger->SetActive(false);
  stretchSoundPlayed = false;
  shotStarted = false;
  isCancelling = false;
}

void PlayerController::MovePlayer() {
  // A pull without horizontal offset gives no direction to strike in. Returning here saves no
  // position and counts no shot.
  if (!aim::HasHorizontalOffset(distanceCovered) || !rb) return;
  const Vec3 ball = transform().position();
  const Vec3 camPos = playerCamera ? playerCamera->transform().position() : Vec3(0);
  RestorePlayerPosition::restorePlayerPosition = ball;
  RestorePlayerPosition::restoreCameraPosition = camPos;
  // Saved before the impulse, so a fall or a rewind returns the ball to where it was struck from.
  PushPosition(ball);
  previousCamPosition = camPos;
  const Vec3 impulse =
      aim::StrikeImpulse(distanceCovered, impactForce, nearPot, nearPotForce, LerpNormalized());
  // The ball was asleep when the aim began, since shotReady requires it, and has to be awake to
  // move.
  rb->WakeUp();
  rb->AddForce(impulse, eng::ForceMode::Impulse);
  shotReady = false;  // the struck ball is moving, whatever the last frame said
  lookingForward = false;
  if (effects) effects->HitEffect();
  // In a PVP level the shot is reported once the ball is ready again; other levels count it on the
  // display at once.
  if (IsPvp())
    StartCoroutine(WaitForShot());
  else if (hud)
    hud->ShotsPlayed += 1;
}

// Clears the offset, which takes the power back to nothing and lets the display's meter drop.
void PlayerController::ShotEnd() {
  distanceCovered = Vec3(0);
  if (dragger) dragger->transform().SetLocalPosition(Vec3(0));
  if (draggerRenderer) draggerRenderer->SetPositionCount(0);
}

// Relies on MovePlayer having cleared shotReady; a stale true would end the turn straight away.
// While hasPot is set the ball does not become ready, so a holed shot is reported by WinGame
// instead.
eng::Routine PlayerController::WaitForShot() {
  co_await eng::NextFrame{};
  co_await eng::WaitUntil{[this] { return shotReady; }};
  if (PvP_Controller::Instance) PvP_Controller::Instance->ShotPlayed(true);
}

// ---- positions ---------------------------------------------------------------

void PlayerController::PushPosition(const Vec3& p) {
  _previousPositions.push_back(p);
  // Kept apart from the list, so the latest saved position is still known after the list has been
  // emptied.
  lastPushed_ = p;
  anyPushed_ = true;
}

// The list must not be empty, since back() on an empty vector is undefined; both callers check
// first.
Vec3 PlayerController::PopPosition() {
  Vec3 p = _previousPositions.back();
  _previousPositions.pop_back();
  return p;
}

void PlayerController::RewindPosition(Vec3 position) { PushPosition(position); }

// Picking the ball up saves its place and the camera's, so the move can be undone. Putting it down
// just gives control back to the shot.
void PlayerController::ToggleFreeHand(bool active) {
  if (!active) {
    freeHand = false;
    return;
  }
  freeHand = true;
  PushPosition(transform().position());
  if (playerCamera) previousCamPosition = playerCamera->transform().position();
}

void PlayerController::LoadLastPosition() {
  Vec3 target;
  if (!_previousPositions.empty()) {
    // The position is taken off the list, so a second fall without a new shot goes one position
    // further back.
    target = PopPosition();
  } else {
    // Every way the ball starts to move pushes a position first; after rewinds have
    // used them all up, go back to the last one that was saved.
    target = anyPushed_ ? lastPushed_ : startPosition_;
    eng::Log::Warning(kLog, "the ball fell with no saved position; back to ", target.x, ", ",
                      target.y, ", ", target.z);
  }
  if (playerCamera) playerCamera->SetActive(false);
  transform().SetPosition(target);
  // The camera returns to where it stood when the last shot or pick-up began.
  if (playerCamera) playerCamera->transform().SetPosition(previousCamPosition);
  if (rb) {
    // Without this the speed of the fall would carry on from the restored position.
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
  }
  if (playerCamera) playerCamera->SetActive(true);
  // A fall in a normal level outside the tutorial also brings up the skip button.
  if (LevelType::type == LevelType::Type::NORMAL && !Tutorial::IsTutorial && gameManager &&
      gameManager->newRewarded)
    gameManager->newRewarded->ActivateSkipButton();
}

namespace {
// Saved positions closer than this to the ball are where it already is.
constexpr float kSamePlace = 0.05f;
}  // namespace

// Searches the whole list, since the newest entries may be the spot the ball already occupies. If
// all of them lie within 0.05 of the ball, there is nowhere to go back to.
bool PlayerController::HasRewindTarget() const {
  const Vec3 ball = transform().position();
  for (const Vec3& p : _previousPositions)
    if (eng::Distance(p, ball) > kSamePlace) return true;
  return false;
}

void PlayerController::Rewind() {
  // A position the ball stands on (a pick-up put straight back) is no place to go
  // back to: skip to the one before it.
  const Vec3 ball = transform().position();
  // With A, B, B saved and the ball on B, both B entries are dropped and A becomes the target. The
  // last remaining entry is kept for PopPosition.
  while (_previousPositions.size() > 1 &&
         eng::Distance(_previousPositions.back(), ball) <= kSamePlace)
    _previousPositions.pop_back();
  // With nothing saved the ball hops on the spot, and _onRewind is still raised at the end.
  const Vec3 target = _previousPositions.empty() ? ball : PopPosition();
  eng::Tween::Jump(transform(), target, _rewindHeight, 1, _rewindDuration)
      .OnStart([self = eng::Ref<PlayerController>(this)] {
        if (!self) return;
        self->rewinding = true;
        // Physics lets go of the ball while the tween moves it: kinematic against forces, and
        // without colliders so that it passes over the course without contacts.
        if (self->rb) self->rb->SetIsKinematic(true);
        for (auto& c : self->_colliders)
          if (c) c->SetEnabled(false);
      })
      .OnComplete([self = eng::Ref<PlayerController>(this)] {
        if (!self) return;
        if (self->rb) {
          self->rb->SetIsKinematic(false);
          // Cleared once the body is dynamic again, so the ball lands without its old motion.
          self->rb->SetVelocity(Vec3(0));
          self->rb->SetAngularVelocity(Vec3(0));
        }
        for (auto& c : self->_colliders)
          if (c) c->SetEnabled(true);
        // Reset before the event, so listeners already see the rewind as finished.
        self->rewinding = false;
        self->_onRewind.Invoke();
      });
}

// ---- contacts ----------------------------------------------------------------

void PlayerController::OnCollisionEnter(const eng::Collision& c) {
  // A ball held in free hand touches things without effects and cannot be holed.
  if (freeHand) return;
  if (c.CompareTag(tags::kWall) || c.CompareTag(tags::kObstacle) || c.CompareTag(tags::kFan)) {
    if (effects) effects->SparkEffect(c);
  } else if (c.CompareTag(tags::kGround)) {
    if (effects) effects->FallEffect(c);
  }
  if (c.CompareTag(tags::kHole) && c.gameObject) TryHole(*c.gameObject);
}

void PlayerController::OnCollisionStay(const eng::Collision& c) {
  // Tested on every frame of contact, because a ball may arrive too fast or too high and meet the
  // limits only after it settles.
  if (c.CompareTag(tags::kHole) && c.gameObject) TryHole(*c.gameObject);
  // A ball ready for its next shot is at rest and makes no rolling sound.
  if (!shotReady) RollingSounds(c);
}

void PlayerController::OnCollisionExit(const eng::Collision& c) { StopRollingSound(c); }

// A cup built as a trigger volume holes the ball the same way.
void PlayerController::OnTriggerEnter(eng::Collider& other) {
  if (other.CompareTag(tags::kHole)) TryHole(other.gameObject());
}
void PlayerController::OnTriggerStay(eng::Collider& other) {
  if (other.CompareTag(tags::kHole)) TryHole(other.gameObject());
}

// Volume is speed divided by 40, so a speed of 20 gives 0.5. Ground takes priority: touching it
// turns the wood sound off and sets groundSound, which keeps walls, spirals and pipes quiet
// meanwhile.
void PlayerController::RollingSounds(const eng::Collision& c) {
  auto* s = audioManager.get();
  if (!s || !rb) return;
  const float volume = eng::Magnitude(rb->velocity()) / 40.f;
  if (c.CompareTag(tags::kGround) || c.CompareTag(tags::kObstacle)) {
    s->PlayWoodRollSound(volume, false);
    s->PlayGroundRollSound(volume, true);
    groundSound = true;
  } else if (c.CompareTag(tags::kWall) || c.CompareTag(tags::kSpiral)) {
    s->PlayWoodRollSound(volume, !groundSound);
  } else if (c.CompareTag(tags::kPipe)) {
    s->PlayPipeRollSound(volume, !groundSound);
  }
}

void PlayerController::StopRollingSound(const eng::Collision& c) {
  auto* s = audioManager.get();
  const float volume = rb ? eng::Magnitude(rb->velocity()) / 40.f : 0.f;
  if (c.CompareTag(tags::kGround) || c.CompareTag(tags::kObstacle)) {
    if (s) s->PlayGroundRollSound(volume, false);
    // With the flag cleared, a wall or pipe the ball still touches is heard again at its next
    // contact update.
    groundSound = false;
  } else if (c.CompareTag(tags::kWall) || c.CompareTag(tags::kSpiral)) {
    if (s) s->PlayWoodRollSound(volume, false);
  } else if (c.CompareTag(tags::kPipe)) {
    if (s) s->PlayPipeRollSound(volume, false);
  }
}

void PlayerController::TryHole(const eng::GameObject& hole) {
  if (freeHand || !rb) return;
  if (holing::IsHoled(transform().position().y, hole.transform().position().y,
                      eng::Magnitude(rb->velocity()), hasPot)) {
    hasPot = true;  // set at once so the next contact frame cannot start a second win
    StartCoroutine(WinGame());
  }
}

// Hides the controls, waits for an open pause panel to close, celebrates, and then either reports
// the pot in a PVP level or saves progress and ends the level.
eng::Routine PlayerController::WinGame() {
  GameManager* gm = gameManager.get();
  auto hide = [](const eng::Ref<eng::GameObject>& o) {
    if (o) o->SetActive(false);
  };
  if (gm) {
    hide(gm->pauseButton);
    hide(gm->levelUIPanel);
  }
  hasPot = true;
  if (auto* s = audioManager.get()) s->PlayPotSound(1.f);
  bool pauseWasOpen = false;
  // The manager is looked up afresh on each pass, because it may disappear while this waits over
  // several frames.
  while (gameManager && gameManager->pausePanel && gameManager->pausePanel->activeInHierarchy()) {
    pauseWasOpen = true;
    co_await eng::NextFrame{};
  }
  // The earlier pointer may be stale after the wait, so it is fetched again before use.
  gm = gameManager.get();
  if (gm) {
    hide(gm->inventory);
    hide(gm->pauseButton);
    hide(gm->levelUIPanel);
    if (gm->newRewarded) gm->newRewarded->Activation(false);
  }
  if (effects) effects->WinEffect();
  if (auto* s = audioManager.get()) s->PlayFireworkSound(true);
  if (gm && LevelType::type == LevelType::Type::NORMAL) gm->DisplayWinText();
  if (pauseWasOpen) co_await eng::WaitForEndOfFrame{};
  _onPot.Invoke();
  // A PVP game stops here: the stored level does not advance, and the ending is left to
  // PvP_Controller.
  if (IsPvp()) {
    if (PvP_Controller::Instance) PvP_Controller::Instance->Pot(true);
    co_return;
  }
  // Saved before the celebration delay, so leaving during it does not lose the progress. At the
  // largest int the addition stays put instead of overflowing.
  SaveKeys::Level.Set(eng::SaturatingAdd(SaveKeys::Level.Get(), 1));
  if (LevelManager::currentLevel >= 3 && InAppReviewManager::Instance)
    InAppReviewManager::Instance->ShowReview();
  // Leaves time for the win effects, 3 seconds in the tutorial and 5 elsewhere, and then checks
  // the manager once more.
  co_await eng::WaitForSeconds{Tutorial::IsTutorial ? 3.f : 5.f};
  if (gameManager) gameManager->WinGame();
}

// ---- reflection ----------------------------------------------------------------

namespace {
eng::TypeRegistration<PlayerController> g_reg("PlayerController", [](auto& t) {
  t.Field("levelArchitecture", &PlayerController::levelArchitecture);
  t.Field("cancelOffset", &PlayerController::cancelOffset);
  t.Field("impactForce", &PlayerController::impactForce);
  t.Field("playerOriginalColor", &PlayerController::playerOriginalColor);
  t.Field("playerFullForceColor", &PlayerController::playerFullForceColor);
  t.Field("draggerStartingColor", &PlayerController::draggerStartingColor);
  t.Field("draggerFinalColor", &PlayerController::draggerFinalColor);
  t.Field("draggerDistance", &PlayerController::draggerDistance);
  t.Field("draggerSensitivity", &PlayerController::draggerSensitivity);
  t.Field("draggerSpeed", &PlayerController::draggerSpeed);
  t.Field("playerBlinkingSpeed", &PlayerController::playerBlinkingSpeed);
  t.Field("draggerRendererStartSize", &PlayerController::draggerRendererStartSize);
  t.Field("draggerRendererFinalSize", &PlayerController::draggerRendererFinalSize);
  t.Field("_rewindDuration", &PlayerController::_rewindDuration);
  t.Field("_rewindHeight", &PlayerController::_rewindHeight);
  t.Field("nearPotForce", &PlayerController::nearPotForce);
  t.Field("gameManager", &PlayerController::gameManager);
  // Run-time state, for probes.
  t.Field("shotReady", &PlayerController::shotReady);
  t.Field("shotStarted", &PlayerController::shotStarted);
  t.Field("isCancelling", &PlayerController::isCancelling);
  t.Field("hasPot", &PlayerController::hasPot);
  t.Field("nearPot", &PlayerController::nearPot);
  t.Field("distanceCovered", &PlayerController::distanceCovered);
  t.Field("originalDistanceCovered", &PlayerController::originalDistanceCovered);
  t.Field("lookingForward", &PlayerController::lookingForward);
  t.Field("startPointer", &PlayerController::startPointer);
  t.Field("endPointer", &PlayerController::endPointer);
  t.Field("playerPosiition", &PlayerController::playerPosiition);
  t.Field("previousCamPosition", &PlayerController::previousCamPosition);
  t.Field("freeHand", &PlayerController::freeHand);
  t.Field("rewinding", &PlayerController::rewinding);
  t.Field("groundSound", &PlayerController::groundSound);
  t.Field("stretchSoundPlayed", &PlayerController::stretchSoundPlayed);
  t.Field("_previousPositions", &PlayerController::_previousPositions);
  t.Method("Rewind", &PlayerController::Rewind);
  t.Method("RewindPosition", &PlayerController::RewindPosition);
  t.Method("ToggleFreeHand", &PlayerController::ToggleFreeHand);
  // The null setter makes this property read-only.
  t.Property("HasRewindTarget", &PlayerController::HasRewindTarget, nullptr);
  t.Method("ShotClicked", &PlayerController::ShotClicked);
  t.Method("ShotReleased", &PlayerController::ShotReleased);
});
}  // namespace

}  // namespace golf
