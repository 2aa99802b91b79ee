/*
 * Draws the ball's display from the shot counters and the aiming power. Start finds the meter
 * under the child "HUD" and stores the fill's authored size and bottom edge, which SetFill needs
 * to scale it later. Update then polls PlayerController and the two counters every frame, so code
 * that changes a counter has nobody to notify. PlayerController shows the meter group when an aim
 * begins and hides it when the aim ends, through HUDActivation.
 */
#include "ball/heads_up_display.h"

#include <algorithm>

#include "ball/aim.h"
#include "ball/player_controller.h"
#include "ball/shots_caption.h"
#include "level/level_manager.h"
#include "persistence/save_keys.h"
#include "platform/core/find_objects.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace golf {

namespace {
constexpr const char* kLog = "hud";

// World size of a sprite at scale 1 (a unit square when there is none).
eng::Vec2 SpriteSize(const eng::Sprite* s) {
  const eng::Vec2 size = s ? s->worldSize() : eng::Vec2(1);
  // A zero or negative side becomes 1, because SetFill divides by both sides.
  return {size.x > 0 ? size.x : 1.f, size.y > 0 ? size.y : 1.f};
}

}  // namespace

// The parts are found by their place under "HUD": the tween is the first one found among the
// children in order, and the fill is the first child of the first child. Reordering those objects
// changes what is picked up.
void HeadsUpDisplay::Start() {
  playerController_ = GetComponent<PlayerController>();
  if (eng::Transform* h = transform().Find("HUD")) {
    hud = &h->gameObject();
    for (eng::Transform* c : h->children())
      if (auto* tw = c->gameObject().GetComponentInChildren<eng::TweenAnimation>(true)) {
        forceMeterTween = tw;
        break;
      }
    if (h->childCount() > 0 && h->GetChild(0)->childCount() > 0)
      meterFillRenderer =
          h->GetChild(0)->GetChild(0)->gameObject().GetComponent<eng::SpriteRenderer>();
  } else {
    eng::Log::Error(kLog, "the ball has no child \"HUD\": no force meter");
  }
  if (meterFillRenderer) {
    // The fill as authored is the meter at full height; it grows from its bottom.
    eng::Transform& fill = meterFillRenderer->transform();
    const eng::Vec2 sprite = SpriteSize(meterFillRenderer->sprite.get());
    // A sprite 2 high at scale 1.5 gives a full height of 3; with the fill centred at y 1, its
    // bottom is 1 - 1.5 = -0.5.
    fillFullSize_ = {sprite.x * fill.localScale().x, sprite.y * fill.localScale().y};
    fillBottom_ = fill.localPosition().y - fillFullSize_.y * 0.5f;
  }
  // The level's allowance replaces whatever value the scene gave the field.
  if (LevelManager* lm = LevelManager::instance.get())
    shotsAllowed = lm->ShotsAllowed();
  else
    eng::Log::Warning(kLog, "no level loader in the scene: no shots allowed");
  if (levelText) levelText->SetText(shots_caption::LevelNumber(SaveKeys::Level.Get()));
}

// Scales from the stored full size and divides by the current sprite's size, so swapping in a
// picture of another size keeps the meter's dimensions. Negative heights count as 0; there is no
// upper limit here.
void HeadsUpDisplay::SetFill(float height) {
  if (!meterFillRenderer) return;
  eng::Transform& fill = meterFillRenderer->transform();
  const eng::Vec2 sprite = SpriteSize(meterFillRenderer->sprite.get());
  const float h = std::max(height, 0.f) * fillFullSize_.y;
  const eng::Vec3 s = fill.localScale();
  fill.SetLocalScale({fillFullSize_.x / sprite.x, h / sprite.y, s.z});
  const eng::Vec3 p = fill.localPosition();
  // Scaling works about the centre, so the centre moves up by half the height to hold the bottom
  // still. With full height 3 and bottom -0.5, a fill of 0.5 is 1.5 high and centred at 0.25.
  fill.SetLocalPosition({p.x, fillBottom_ + h * 0.5f, p.z});
}

void HeadsUpDisplay::HUDActivation(bool active) {
  if (hud) hud->SetActive(active);
}

void HeadsUpDisplay::Update() {
  PlayerController* pc = playerController_.get();
  const float t = pc ? pc->LerpNormalized() : 0.f;

  // Force value: the meter stays empty up to just short of the cancel offset.
  if (pc && forceCurve.length() > 1) {
    const float cancel = pc->cancelOffset;
    // The two terms add up to 0.45 times cancelOffset, so an offset of 1 puts the key at 0.45 with
    // value 0. The length check above guarantees that key 1 exists.
    forceCurve.MoveKey(1, Keyframe{cancel / -20.f + cancel * 0.5f, 0.f, 0.f, 0.f});
  }
  SetFill(forceCurve.Evaluate(t));

  // Shots left.
  const int left = shotsAllowed - ShotsPlayed;
  if (shotsSlider) {
    shotsSlider->SetMaxValue(float(shotsAllowed));
    shotsSlider->SetValue(float(left));
  }
  if (shotsUIText) shotsUIText->SetText(shots_caption::Caption(shotsAllowed, ShotsPlayed));
  if (sliderFillImage) {
    eng::Color c = fullShotsColor;
    switch (shots_caption::Bar(shotsAllowed, ShotsPlayed)) {
      case shots_caption::BarColor::LastShot:
        c = lastShotColor;
        break;
      case shots_caption::BarColor::Half:
        c = halfShotsColor;
        break;
      case shots_caption::BarColor::Full:
        c = fullShotsColor;
        break;
    }
    // The colour is written only when it differs, which spares the image a change on every frame.
    if (!(sliderFillImage->GetColor() == c)) sliderFillImage->SetColor(c);
  }

  // Full-force look: the picture changes, and the meter tween runs, only on a change.
  if (meterFillRenderer) {
    const bool full = aim::IsFullPower(t);
    const std::shared_ptr<eng::Sprite>& wanted = full ? fullForceSprite : notFullForceSprite;
    // The sprite in use doubles as the memory of the last state: while it already matches, the
    // tween is left alone and is not restarted every frame.
    if (meterFillRenderer->sprite != wanted) {
      meterFillRenderer->sprite = wanted;
      if (forceMeterTween) {
        if (full)
          forceMeterTween->PlayForward();
        else
          forceMeterTween->Rewind();
      }
    }
  }
}

// Only the rotation is set; as a child of the ball, the group gets its position from its parent.
// Doing it after Update lets the turn override the spin the ball passed on in that frame.
void HeadsUpDisplay::LateUpdate() {
  // The meter stands beside the ball facing the player, whichever way the ball spun.
  if (hud && hud->activeSelf())
    if (eng::Camera* cam = eng::Camera::main())
      hud->transform().SetRotation(cam->transform().rotation());
}

namespace {
// The strings are the names under which reflection finds these members, so they have to stay in
// step with whatever refers to them.
eng::TypeRegistration<HeadsUpDisplay> g_reg("HeadsUpDisplay", [](auto& t) {
  t.Field("shotsUIText", &HeadsUpDisplay::shotsUIText);
  t.Field("levelText", &HeadsUpDisplay::levelText);
  t.Field("shotsSlider", &HeadsUpDisplay::shotsSlider);
  t.Field("sliderFillImage", &HeadsUpDisplay::sliderFillImage);
  t.Field("forceCurve", &HeadsUpDisplay::forceCurve);
  t.Field("fullForceSprite", &HeadsUpDisplay::fullForceSprite);
  t.Field("notFullForceSprite", &HeadsUpDisplay::notFullForceSprite);
  t.Field("fullShotsColor", &HeadsUpDisplay::fullShotsColor);
  t.Field("halfShotsColor", &HeadsUpDisplay::halfShotsColor);
  t.Field("lastShotColor", &HeadsUpDisplay::lastShotColor);
  t.Field("shotsAllowed", &HeadsUpDisplay::shotsAllowed);
  t.Field("ShotsPlayed", &HeadsUpDisplay::ShotsPlayed);
  t.Method("IncrementShotsPlayed", &HeadsUpDisplay::IncrementShotsPlayed);
  t.Method("HUDActivation", &HeadsUpDisplay::HUDActivation);
});
}  // namespace

PlayerController* HeadsUpDisplay::playerController() const { return playerController_.get(); }

}  // namespace golf
