#pragma once
// Small forwarders to RemoteConfigManager, so interface events set up in a scene can
// log without code of their own.

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class EventLogger : public eng::Component {
 public:
  void LogEvent(const std::string& eventName);
};

// Logs on behalf of a sender: every forwarded call needs its own Connect first.
class ServicesHandler : public eng::Component {
 public:
  eng::Ref<eng::GameObject> _connectedObject;

  void Connect(eng::GameObject* sender);
  void LogEvent(const std::string& eventName);
  void SetScreen(const std::string& screenName);
};

}  // namespace golf
