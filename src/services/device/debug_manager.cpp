#include "services/device/debug_manager.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"

namespace golf {

namespace {
eng::ResetHook resetLogging{"DebugManager", [] { eng::Log::SetStderrLevel(eng::LogLevel::Info); }};
eng::TypeRegistration<DebugManager> reg("DebugManager", [](auto& t) {
  t.Field("_inGameDebugConsole", &DebugManager::_inGameDebugConsole)
      .Field("_holdDuration", &DebugManager::_holdDuration)
      .Field("_testMode", &DebugManager::_testMode)
      .Field("_isPressed", &DebugManager::_isPressed)
      .Field("_isDebugging", &DebugManager::_isDebugging)
      .Field("_pressDuration", &DebugManager::_pressDuration);
});
}  // namespace

void DebugManager::Awake() {
  // Logging off keeps warnings and errors: bad data from outside is still reported.
  if (_testMode || !eng::Application::isDevelopmentBuild())
    eng::Log::SetStderrLevel(eng::LogLevel::Warning);
  else
    BeginDebugging();
}

void DebugManager::BeginDebugging() {
  if (_isDebugging) return;
  if (!_inGameDebugConsole.empty()) {
    try {
      eng::Resources::Instantiate(_inGameDebugConsole);
    } catch (const std::exception& e) {
      eng::Log::Error("debug", "no debug console: ", e.what());
    }
  }
  eng::Log::SetStderrLevel(eng::LogLevel::Info);
  _isDebugging = true;
}

void DebugManager::OnUiPointerDown(eng::PointerEventData&) {
  _pressDuration = 0;
  _isPressed = true;
}

void DebugManager::OnUiPointerUp(eng::PointerEventData&) {
  _pressDuration = 0;
  _isPressed = false;
}

void DebugManager::Update() {
  if (!_isPressed) return;
  _pressDuration += eng::Time::unscaledDeltaTime;
  // The long press opens the console in development builds only: a player holding
  // the corner of a shipped game gets nothing.
  if (_pressDuration >= _holdDuration && !_isDebugging && eng::Application::isDevelopmentBuild())
    BeginDebugging();
}

}  // namespace golf
