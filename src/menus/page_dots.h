#pragma once
// The page dots under a carousel: one dot per item; the dot of the item shown grows
// to the big size while the previous one shrinks back, at a fixed speed.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class RectTransform;
}

namespace golf {

struct PageDots {
  eng::Ref<eng::GameObject> toggleCircleParent;
  eng::Ref<eng::GameObject>
      toggleCircle;  // template: a border with the changing part as first child
  float toggleCircleSmallSize = 22.f;
  float toggleCircleBigSize = 40.f;
  float toggleCircleBorderSize = 52.f;
  float toggleCircleSpeed = 160.f;  // size units per second
  std::vector<eng::Ref<eng::RectTransform>> toggleCircles;

  // One dot per item from the template.
  void Create(int count);
  // Shrinks the previous item's dot, then grows the current one's (a timed sequence
  // of `owner`).
  void Animate(eng::Component& owner, int previous, int current);

  static eng::Routine Resize(PageDots* dots, eng::Ref<eng::RectTransform> shrink,
                             eng::Ref<eng::RectTransform> grow);
};

}  // namespace golf
