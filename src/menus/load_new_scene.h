#pragma once
// The loading screen: once it first becomes active it loads the scene `sceneIndex` in
// the background; the new scene replaces the current one. DEFAULT starts at the end
// of the frame it was shown in; CUSTOM shows its own picture for 3 seconds first.
// While the load runs, `progressFill` (a filled image, optional) follows it.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class AsyncOperation;
class Image;
}  // namespace eng

namespace golf {

class LoadNewScene : public eng::Component {
 public:
  enum class LoadingType { DEFAULT = 0, CUSTOM = 1 };

  LoadingType loadingType = LoadingType::DEFAULT;
  std::string defaultLoadingSprite;  // sprite names; empty keeps the image's own
  std::string customLoadingSprite;
  eng::Ref<eng::Image> loadingImage;
  eng::Ref<eng::Image> progressFill;
  int sceneIndex = 2;

  void OnEnable() override;
  void Update() override;
  bool loading() const { return started_; }
  float progress() const;

 private:
  eng::Routine Load();
  bool started_ = false;
  std::shared_ptr<eng::AsyncOperation> operation_;
};

}  // namespace golf
