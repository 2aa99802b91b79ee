#pragma once
// The drawing order of the menu's bottom bar: under the store's pages when the
// store opens from the main screen, over the coin pop-up's back when it shows.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class Canvas;
}

namespace golf {

class CanvasSortingSettings : public eng::Component {
 public:
  eng::Ref<eng::Canvas> lowerBannerMenuPanel;

  void StoreButtonClick();
  void StoreButtonClickReverse();
  void StoreBottomButtonClick();
  void StoreBottomButtonClickReverse() {}
};

}  // namespace golf
