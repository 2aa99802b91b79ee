#pragma once
// The stars of the win panel, earned by how the level was played. Each time the
// panel opens the earned stars light up gold one after another (their "star" tween)
// and the rest stay grey.
//
// A level played on shots: three stars with two or more shots to spare (or a hole
// in one), two with one to spare, one on the last allowed shot or after extra shots
// were taken (the shot bonus then pays nothing). A lucky-shot level: by the ring the
// ball stopped in, three for the inner one.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace golf {

class WinStars : public eng::Component {
 public:
  std::vector<eng::Ref<eng::GameObject>> stars;  // left to right, each with an Image
  eng::Color earnedColor = eng::Color::Bytes(255, 184, 0);
  eng::Color missedColor = eng::Color::Bytes(206, 212, 226);
  int earned = 0;  // shown now

  void OnEnable() override;

  // The stars for a level played on shots.
  static int ForShots(int played, int allowed, bool extraShotsTaken);
  // The stars for a lucky-shot reward given the three ring rewards.
  static int ForReward(int reward, int small, int medium, int big);
  // Lights the first `count` stars.
  void Show(int count);
};

}  // namespace golf
