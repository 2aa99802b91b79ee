#pragma once
// The recommended kit of the selected mode, in a panel beside the kit carousel:
// its picture, name and a line about it, with "select" when it is owned and "get"
// when not. Either button brings the kit into the carousel.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace golf {

class Kit;

class RecommendedKit : public eng::Component {
 public:
  struct RecommendedKits {
    std::string kitCode;
    std::string kitDetail;
  };

  std::vector<RecommendedKits> recommendedKits;  // by mode
  eng::Ref<eng::Image> kitImage;
  eng::Ref<eng::Text> kitName, kitDetails;
  eng::Ref<eng::Button> selectButton, getButton;
  std::vector<std::shared_ptr<Kit>> kits;
  bool kitLoaded = false;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void ReloadKit();

 private:
  void Show();
};

}  // namespace golf
