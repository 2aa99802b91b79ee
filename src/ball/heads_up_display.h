#pragma once
// The heads-up display of the player's ball: the level number, the shots left with a
// coloured bar, and the force meter beside the ball while aiming. It also holds the
// level's two shot counters, which the level controller, the rewarded offers and
// the in-game buttons read and change.

#include <memory>

#include "ball/animation_curve.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {
class Text;
class Image;
class Slider;
class Sprite;
class SpriteRenderer;
class TweenAnimation;
}  // namespace eng

namespace golf {

class PlayerController;

class HeadsUpDisplay : public eng::Component {
 public:
  // Set in the scene.
  eng::Ref<eng::Text> shotsUIText;
  eng::Ref<eng::Text> levelText;
  eng::Ref<eng::Slider> shotsSlider;  // the bar of shots left
  eng::Ref<eng::Image> sliderFillImage;
  AnimationCurve forceCurve;  // power fraction -> meter fill height
  std::shared_ptr<eng::Sprite> fullForceSprite, notFullForceSprite;
  eng::Color fullShotsColor = eng::Color::Bytes(88, 204, 92);
  eng::Color halfShotsColor = eng::Color::Bytes(255, 190, 40);
  eng::Color lastShotColor = eng::Color::Bytes(235, 64, 52);

  // Found when the component starts.
  eng::Ref<eng::GameObject> hud;  // the child "HUD": the force meter group
  eng::Ref<eng::TweenAnimation> forceMeterTween;
  eng::Ref<eng::SpriteRenderer> meterFillRenderer;

  int shotsAllowed = 0;
  int ShotsPlayed = 0;

  PlayerController* playerController() const;

  void Start() override;
  void Update() override;
  void LateUpdate() override;

  void IncrementShotsPlayed() { ShotsPlayed += 1; }
  void HUDActivation(bool active);

 private:
  void SetFill(float height);  // 0..1 of the meter's full height

  eng::Ref<PlayerController> playerController_;
  eng::Vec2 fillFullSize_{0};
  float fillBottom_ = 0.f;
};

}  // namespace golf
