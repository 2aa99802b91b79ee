#pragma once
// The on-screen log console: the latest developer messages along the bottom of the
// screen, newest last, warnings marked "!" and errors "!!". It never takes a press.

#include <deque>
#include <mutex>
#include <string>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace eng {
class Text;
}

namespace golf {

class InGameLogConsole : public eng::Component {
 public:
  int lines = 8;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  std::string shownText() const;

 private:
  int listener_ = 0;
  mutable std::mutex mutex_;
  std::deque<std::string> pending_;  // filled on the logging thread
  std::deque<std::string> shown_;
  eng::Ref<eng::Text> text_;
  eng::Ref<eng::GameObject> canvas_;
};

}  // namespace golf
