#pragma once
// The start-up scene's sequence. On the very first run ("Run Count" 0) it loads the
// game scene for the tutorial at once; on later runs it waits for the advertisement
// facade's start-up gate and then loads the menu. Either way the new scene is held
// back while the privacy panel `pPPanel` is showing; the first run shows it. Begin
// runs when the component starts.

#include <memory>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace eng {
class AsyncOperation;
}

namespace golf {

class PPAcceptance : public eng::Component {
 public:
  int sceneToLoad = 1;          // later runs: the menu
  int sceneToLoadFirstRun = 2;  // first run: the game scene, for the tutorial
  eng::Ref<eng::GameObject> pPPanel;

  void Start() override;
  void Begin();
  // The privacy panel's accept button.
  void Accept();

  // The load in progress (for the splash's progress bar); null before it starts.
  const std::shared_ptr<eng::AsyncOperation>& operation() const { return operation_; }

 private:
  eng::Routine FirstRun();
  eng::Routine LaterRun();
  bool PanelShowing() const;

  bool begun_ = false;
  std::shared_ptr<eng::AsyncOperation> operation_;
};

}  // namespace golf
