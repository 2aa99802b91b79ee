/*
 * Builds a row of dots and moves the highlight along it. Create must run first, because it fills
 * toggleCircles, the list Animate indexes by item position. Animate hands the chosen dots to
 * Resize, which spreads the size change over frames as a coroutine of the owner component.
 */
#include "menus/page_dots.h"

#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"

namespace golf {

void PageDots::Create(int count) {
  toggleCircles.clear();
  if (!toggleCircle || !toggleCircleParent) return;
  for (int i = 0; i < count; ++i) {
    eng::GameObject* dot = eng::Instantiate(*toggleCircle, &toggleCircleParent->transform());
    dot->SetActive(true);
    // The outer border keeps this size; only the first child's rect is stored and later resized.
    if (auto* rt = dot->GetComponent<eng::RectTransform>())
      rt->SetSizeDelta({toggleCircleBorderSize, toggleCircleBorderSize});
    if (dot->transform().childCount() == 0) continue;
    auto* inner = dot->transform().GetChild(0)->gameObject().GetComponent<eng::RectTransform>();
    if (inner) inner->SetSizeDelta({toggleCircleSmallSize, toggleCircleSmallSize});
    toggleCircles.push_back(inner);
  }
}

void PageDots::Animate(eng::Component& owner, int previous, int current) {
  const int n = static_cast<int>(toggleCircles.size());
  if (current < 0 || current >= n) return;
  // With no valid previous dot, or the same dot twice, the ref stays empty and Resize goes
  // straight to growing.
  eng::Ref<eng::RectTransform> shrink = previous >= 0 && previous < n && previous != current
                                            ? toggleCircles[previous]
                                            : eng::Ref<eng::RectTransform>{};
  owner.StartCoroutine(Resize(this, shrink, toggleCircles[current]));
}

eng::Routine PageDots::Resize(PageDots* dots, eng::Ref<eng::RectTransform> shrink,
                              eng::Ref<eng::RectTransform> grow) {
  const float small = dots->toggleCircleSmallSize, big = dots->toggleCircleBigSize,
              speed = dots->toggleCircleSpeed;
  // At the defaults, 40 down to 22 at 160 units per second takes about 0.11 s, and growing then
  // takes as long again.
  while (shrink && shrink->sizeDelta.x > small) {
    const float s = shrink->sizeDelta.x - speed * eng::Time::deltaTime;
    shrink->SetSizeDelta({s, s});
    co_await eng::NextFrame{};
  }
  // The last step can overshoot, so the exact size is set at the end.
  if (shrink) shrink->SetSizeDelta({small, small});
  while (grow && grow->sizeDelta.x < big) {
    const float s = grow->sizeDelta.x + speed * eng::Time::deltaTime;
    grow->SetSizeDelta({s, s});
    co_await eng::NextFrame{};
  }
  if (grow) grow->SetSizeDelta({big, big});
}

}  // namespace golf
