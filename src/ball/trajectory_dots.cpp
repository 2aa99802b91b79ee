/*
 * Shows the predicted path as a row of evenly spaced dots with a ring at the last one. Start
 * builds a fixed pool of sprites, and LateUpdate reads the points held by the preview's line
 * renderer, resamples them and moves, fades and enables as many sprites as needed. The line
 * renderer is not drawn, but its point list remains the only input: with fewer than two points
 * everything is hidden.
 */
#include "ball/trajectory_dots.h"

#include <algorithm>

#include "ball/player_controller.h"
#include "ball/trajectory_projection.h"
#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/render/line_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace golf {

namespace {
// The built-in round sprites are 128 pixels at 100 pixels a unit.
constexpr float kSpriteUnits = 1.28f;
}  // namespace

// Walks the path by arc length, dropping a dot each time `next` falls inside the current segment.
// For a straight path through 0, 1 and 2 with firstGap 0.5 and spacing 0.6, the dots land at 0.5,
// 1.1 and 1.7; the end at 2 is 0.3 away, more than 0.35 * 0.6 = 0.21, so it gets a dot as well.
std::vector<eng::Vec3> TrajectoryDots::Resample(const std::vector<eng::Vec3>& path, float firstGap,
                                                float spacing, int maxDots) {
  std::vector<eng::Vec3> out;
  // A spacing of zero would never advance `next` and would stack all the dots on one point.
  if (path.size() < 2 || maxDots <= 0 || spacing <= 0.f) return out;
  float next = std::max(firstGap, 0.f);  // distance along the path of the next dot
  float walked = 0.f;
  for (size_t i = 1; i < path.size() && int(out.size()) < maxDots; ++i) {
    const eng::Vec3 a = path[i - 1], b = path[i];
    const float len = eng::Magnitude(b - a);
    // Repeated points give a zero length, which must not reach the division below. `next` carries
    // over between segments, so the spacing runs on around corners.
    while (len > 0.f && next <= walked + len && int(out.size()) < maxDots) {
      out.push_back(a + (b - a) * ((next - walked) / len));
      next += spacing;
    }
    walked += len;
  }
  // The path's end is where the marker stands: the dots run all the way to it.
  if (walked > firstGap && int(out.size()) < maxDots &&
      (out.empty() || eng::Magnitude(path.back() - out.back()) > spacing * 0.35f))
    out.push_back(path.back());
  return out;
}

eng::SpriteRenderer* TrajectoryDots::MakeSprite(const char* name, const char* sprite,
                                                bool faceCamera) {
  eng::GameObject* go = gameObject().scene().CreateGameObject(name, &holder_->transform());
  auto* r = go->AddComponent<eng::SpriteRenderer>();
  r->sprite = eng::Sprite::Get(sprite);
  r->faceCamera = faceCamera;
  r->castShadows = false;
  r->sortingOrder = 2;
  r->SetEnabled(false);
  return r;
}

void TrajectoryDots::Start() {
  // The preview's own line is preferred; a line renderer among the children is the fallback when
  // there is no preview or its line is not set.
  if (auto* preview = GetComponent<TrajectoryProjection>()) line_ = preview->lr;
  if (!line_) line_ = GetComponentInChildren<eng::LineRenderer>();
  playerController_ = GetComponent<PlayerController>();
  // The thin line stays the preview's record of points; the dots are what shows.
  if (line_) line_->SetEnabled(false);
  // A root of its own: the ball rolls, the dots must not.
  holder_ = gameObject().scene().CreateGameObject("Trajectory Dots");
  // The pool is sized once: changing maxDots after this has no effect, since LateUpdate goes by
  // the number of sprites made.
  for (int i = 0; i < maxDots; ++i) dots_.push_back(MakeSprite("Dot", "builtin/circle", true));
  marker_ = &MakeSprite("Landing Marker", "builtin/ring", false)->gameObject();
  marker_->transform().SetRotation(eng::quat::AngleAxis(90.f, eng::Vec3(1, 0, 0)));
  // Sizes are in world units, so they are divided by the sprite's own width: a markerSize of 0.64
  // gives a scale of 0.5.
  marker_->transform().SetLocalScale(eng::Vec3(markerSize / kSpriteUnits));
}

void TrajectoryDots::OnDestroy() {
  // The holder is not a child of the ball, so it would outlive it unless destroyed here.
  if (holder_) eng::Destroy(holder_.get());
}

eng::GameObject* TrajectoryDots::dot(int i) const {
  if (i < 0 || i >= int(dots_.size()) || !dots_[size_t(i)]) return nullptr;
  return &dots_[size_t(i)]->gameObject();
}

void TrajectoryDots::Hide() {
  for (auto& d : dots_)
    if (d) d->SetEnabled(false);
  if (marker_)
    if (auto* r = marker_->GetComponent<eng::SpriteRenderer>()) r->SetEnabled(false);
  shown_ = 0;
}

void TrajectoryDots::LateUpdate() {
  eng::LineRenderer* line = line_.get();
  if (!line || line->positionCount() < 2) {
    // Hides only if something is still showing, so idle frames do not go through the whole pool.
    if (shown_ > 0 || (marker_ && marker_->GetComponent<eng::SpriteRenderer>()->enabled())) Hide();
    return;
  }
  const std::vector<eng::Vec3> points =
      Resample(line->positions, firstGap, spacing, int(dots_.size()));
  if (points.empty()) {
    Hide();
    return;
  }
  // Full power shows in the dots' colour.
  eng::Color base = dotColor;
  // The threshold sits just under 1 to absorb float rounding. Only the hue changes; the alpha
  // stays that of dotColor.
  if (const PlayerController* pc = playerController_.get(); pc && pc->LerpNormalized() >= 0.999f)
    base = eng::Color(pc->playerFullForceColor.r, pc->playerFullForceColor.g,
                      pc->playerFullForceColor.b, dotColor.a);
  const int n = int(points.size());
  // Covers the whole pool, not just the first n, so that dots left from a longer path are switched
  // off.
  for (int i = 0; i < int(dots_.size()); ++i) {
    eng::SpriteRenderer* r = dots_[size_t(i)].get();
    if (!r) continue;
    if (i >= n) {
      r->SetEnabled(false);
      continue;
    }
    // Runs from 0 at the first dot to 1 at the last, and a single dot takes 0 to avoid dividing by
    // zero. With 5 dots the third has t = 0.5, so a lastDotAlpha of 0.2 would give it 0.6 of the
    // base alpha.
    const float t = n > 1 ? float(i) / float(n - 1) : 0.f;
    const float size = eng::LerpUnclamped(dotSize, lastDotSize, t);
    r->transform().SetPosition(points[size_t(i)] - eng::Vec3(0, dotDrop, 0));
    r->transform().SetLocalScale(eng::Vec3(size / kSpriteUnits));
    r->color = base;
    r->color.a = base.a * eng::LerpUnclamped(1.f, lastDotAlpha, t);
    r->SetEnabled(true);
  }
  shown_ = n;
  if (auto* r = marker_ ? marker_->GetComponent<eng::SpriteRenderer>() : nullptr) {
    // Follows the last resampled point, which lies short of the path's end when the pool runs out
    // first.
    marker_->transform().SetPosition(points.back() - eng::Vec3(0, groundOffset, 0));
    r->color = eng::Color(base.r, base.g, base.b, markerColor.a);
    r->SetEnabled(true);
  }
}

namespace {
eng::TypeRegistration<TrajectoryDots> g_reg("TrajectoryDots", [](auto& t) {
  t.Field("spacing", &TrajectoryDots::spacing);
  t.Field("firstGap", &TrajectoryDots::firstGap);
  t.Field("dotSize", &TrajectoryDots::dotSize);
  t.Field("lastDotSize", &TrajectoryDots::lastDotSize);
  t.Field("lastDotAlpha", &TrajectoryDots::lastDotAlpha);
  t.Field("dotDrop", &TrajectoryDots::dotDrop);
  t.Field("markerSize", &TrajectoryDots::markerSize);
  t.Field("groundOffset", &TrajectoryDots::groundOffset);
  t.Field("maxDots", &TrajectoryDots::maxDots);
  t.Field("dotColor", &TrajectoryDots::dotColor);
  t.Field("markerColor", &TrajectoryDots::markerColor);
  t.ExecutionOrder(950);
});
}  // namespace

}  // namespace golf
