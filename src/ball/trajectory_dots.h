#pragma once
// How the aim reads on screen: the preview line's points (TrajectoryProjection)
// drawn as a bold dotted path, evenly spaced from just past the ball to the end of
// the preview, with a ring laid on the ground where the preview ends. The thin line
// itself is not drawn. The dots shrink and fade a little towards the end; at full
// power they take the ball's full-force colour, so the strongest strike is plain to
// see before the finger lets go.
//
// Nothing here changes the preview: the points are the ones the preview computed.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {
class LineRenderer;
class SpriteRenderer;
}  // namespace eng

namespace golf {

class PlayerController;

class TrajectoryDots : public eng::Component {
 public:
  float spacing = 0.3f;      // world units between dots along the path
  float firstGap = 0.35f;    // no dot closer than this to the ball
  float dotSize = 0.15f;     // diameter of the first dot, world units
  float lastDotSize = 0.1f;  // ... and of the last one
  float lastDotAlpha = 0.75f;
  float dotDrop = 0.08f;  // dots sit this far below the ball's centre line
  float markerSize = 0.55f;
  float groundOffset = 0.175f;  // the marker's height below the ball's centre
  int maxDots = 24;
  eng::Color dotColor = eng::Color::White();
  eng::Color markerColor = eng::Color(1, 1, 1, 0.9f);

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Points every `spacing` along the path, starting `firstGap` from its first
  // point, at most `maxDots`; the path's last point always ends the list when
  // the path is longer than `firstGap`.
  static std::vector<eng::Vec3> Resample(const std::vector<eng::Vec3>& path, float firstGap,
                                         float spacing, int maxDots);

  // What is shown now (tests): the dots' positions and whether the marker is up.
  int shownDots() const { return shown_; }
  eng::GameObject* marker() const { return marker_.get(); }
  eng::GameObject* dot(int i) const;

 private:
  void Hide();
  eng::SpriteRenderer* MakeSprite(const char* name, const char* sprite, bool faceCamera);

  eng::Ref<eng::LineRenderer> line_;
  eng::Ref<PlayerController> playerController_;
  eng::Ref<eng::GameObject> holder_;
  std::vector<eng::Ref<eng::SpriteRenderer>> dots_;
  eng::Ref<eng::GameObject> marker_;
  int shown_ = 0;
};

}  // namespace golf
