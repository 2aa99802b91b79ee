#pragma once
// The player's ball: turns a press, drag and release on it into a golf shot, says
// when the ball may be struck again, notices a holed ball, brings the ball back
// after a fall off the course, keeps the positions the rewind goes back to, and
// plays the rolling sounds by surface.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/render/material.h"

namespace eng {
class Rigidbody;
class Collider;
class LineRenderer;
class MeshRenderer;
}  // namespace eng

namespace golf {

class GameManager;
class TrajectoryProjection;
class HeadsUpDisplay;
class PlayerEffects;
class GameSceneHelper;
class AudioManager;

class PlayerController : public eng::Component {
 public:
  // Tuning, set in the template.
  int levelArchitecture = ~0;  // layer mask of the course geometry
  float cancelOffset = 0.5f;
  float impactForce = 20.f;
  eng::Color playerOriginalColor = eng::Color::White();
  eng::Color playerFullForceColor = eng::Color::Red();
  eng::Color draggerStartingColor = eng::Color::White();
  eng::Color draggerFinalColor = eng::Color::Red();
  float draggerDistance = 3.f;
  float draggerSensitivity = 1.f;
  float draggerSpeed = 20.f;
  float playerBlinkingSpeed = 4.f;
  float draggerRendererStartSize = 0.05f;
  float draggerRendererFinalSize = 0.3f;
  float _rewindDuration = 0.6f;
  float _rewindHeight = 1.f;
  float nearPotForce = 1.f;
  eng::Event<> _onPot;
  eng::Event<> _onRewind;
  eng::Ref<GameManager> gameManager;

  // Run-time state.
  bool shotReady = false;
  bool shotStarted = false;
  bool isCancelling = false;
  bool hasPot = false;
  bool nearPot = false;
  eng::Vec3 distanceCovered{0};
  eng::Vec3 originalDistanceCovered{0};
  bool lookingForward = false;
  eng::Vec2 startPointer{0};
  eng::Vec2 endPointer{0};
  eng::Vec3 playerPosiition{0};
  eng::Vec3 previousCamPosition{0};
  bool freeHand = false;
  bool rewinding = false;
  bool groundSound = false;
  bool stretchSoundPlayed = false;
  std::vector<eng::Vec3> _previousPositions;  // a stack, newest at the back

  // Resolved when the component starts.
  eng::Ref<eng::Rigidbody> rb;
  eng::Ref<eng::GameObject> dragger, spark, fall, hit, win, force, club;
  eng::Ref<eng::LineRenderer> draggerRenderer;  // its own material is the aim line's colour
  std::vector<eng::Ref<eng::Collider>> _colliders;
  eng::Ref<eng::GameObject> cam;  // the main camera's object; its heading turns the aim
  eng::Ref<eng::GameObject> potArea;
  eng::Ref<eng::GameObject> playerCamera;
  eng::Ref<TrajectoryProjection> trajectory;
  eng::Ref<HeadsUpDisplay> hud;
  eng::Ref<PlayerEffects> effects;
  eng::Ref<AudioManager> audioManager;
  eng::Ref<GameSceneHelper> gameSceneHelper;

  void Start() override;
  void Update() override;
  void OnPointerDown(const eng::PointerEventData& e) override;
  void OnDrag(const eng::PointerEventData& e) override;
  void OnPointerUp(const eng::PointerEventData& e) override;
  void OnCollisionEnter(const eng::Collision& c) override;
  void OnCollisionStay(const eng::Collision& c) override;
  void OnCollisionExit(const eng::Collision& c) override;
  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;

  float LerpNormalized() const;
  void ShotClicked();
  void ShotDragged(eng::Vec2 pointer);
  void ShotReleased();
  void Rewind();
  void RewindPosition(eng::Vec3 position);
  void ToggleFreeHand(bool active);
  // True when a rewind would move the ball: a saved position lies away from where
  // the ball is now (before the first shot the only one is the tee it stands on).
  bool HasRewindTarget() const;
  eng::MeshRenderer* playerRenderer();

 private:
  void SetDragger();
  void SetDraggerColor();
  void StartProjection();
  void ForceEffect();
  void CheckCancel();
  void SetPlayerColor();
  void AfterShot();
  void MovePlayer();
  void ShotEnd();
  void LoadLastPosition();
  void TryHole(const eng::GameObject& hole);
  void RollingSounds(const eng::Collision& c);
  void StopRollingSound(const eng::Collision& c);
  void SetBallColor(const eng::Color& c);
  void PushPosition(const eng::Vec3& ballPosition);
  eng::Vec3 PopPosition();
  eng::Routine MoveClub();
  eng::Routine WinGame();
  eng::Routine WaitForShot();

  eng::Ref<eng::MeshRenderer> playerRenderer_;
  eng::Vec3 lastPushed_{0};
  bool anyPushed_ = false;
  eng::Vec3 startPosition_{0};
};

}  // namespace golf
