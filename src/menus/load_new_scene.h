#pragma once
// The loading screen: once it first becomes active it loads the scene `sceneIndex` in
// the background; the new scene replaces the current one.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class AsyncOperation;
}

namespace golf {

class LoadNewScene : public eng::Component {
 public:
  enum class LoadingType { DEFAULT = 0, CUSTOM = 1 };

  LoadingType loadingType = LoadingType::DEFAULT;
  int sceneIndex = 2;

  void OnEnable() override;
  bool loading() const { return started_; }

 private:
  eng::Routine Load();
  bool started_ = false;
  std::shared_ptr<eng::AsyncOperation> operation_;
};

}  // namespace golf
