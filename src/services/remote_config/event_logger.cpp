/*
 * Forwards named events and screens to the one RemoteConfigManager, creating it on first use
 * through Ensure. The plain logger passes a name straight on. The handler also needs a sender:
 * Connect stores it, the next successful forward hands it over and then clears it. The
 * registrations expose the fields and methods by name to the reflection system.
 */
#include "services/remote_config/event_logger.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::TypeRegistration<EventLogger> regLogger("EventLogger", [](auto& t) {
  t.Method("LogEvent", &EventLogger::LogEvent);
});
eng::TypeRegistration<ServicesHandler> regHandler("ServicesHandler", [](auto& t) {
  t.Field("_connectedObject", &ServicesHandler::_connectedObject);
  t.Method("LogEvent", &ServicesHandler::LogEvent);
  t.Method("SetScreen", &ServicesHandler::SetScreen);
});
}  // namespace

void EventLogger::LogEvent(const std::string& eventName) {
  RemoteConfigManager::Ensure().LogEvent(eventName);
}

void ServicesHandler::Connect(eng::GameObject* sender) { _connectedObject = sender; }

// Without a connected sender the event is dropped with a warning, not queued for later.
void ServicesHandler::LogEvent(const std::string& eventName) {
  if (!_connectedObject) {
    eng::Log::Warning("remote-config", "ServicesHandler on ", gameObject().name,
                      ": a connection must be established first (Connect)");
    return;
  }
  RemoteConfigManager::Ensure().LogEvent(eventName, *_connectedObject);
  // Clearing the sender makes each connection good for one call: Connect, LogEvent, SetScreen
  // forwards the event but drops the screen.
  _connectedObject.reset();
}

void ServicesHandler::SetScreen(const std::string& screenName) {
  if (!_connectedObject) {
    eng::Log::Warning("remote-config", "ServicesHandler on ", gameObject().name,
                      ": a connection must be established first (Connect)");
    return;
  }
  // The connection is used up even when the manager turns the screen down because analytics is not
  // initialised yet.
  RemoteConfigManager::Ensure().SetScreen(screenName, *_connectedObject);
  _connectedObject.reset();
}

}  // namespace golf
