/*
 * Keeps one surviving detector that decides whether the game counts as online, by pinging the
 * services server rather than relying on the device's network state alone. OnEnable starts
 * CheckConnection, which waits for reachability, sends a ping, stores the outcome in available_
 * and repeats after a delay. Callers read Available or wait on the two static wait helpers, which
 * look Main up afresh at each test.
 */
#include "services/remote_config/connection_detector.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/time.h"
#include "platform/device/device_info.h"
#include "platform/sdk/services_endpoint.h"

namespace golf {

namespace {
eng::ResetHook resetMain{"ConnectionDetector", [] { ConnectionDetector::Main.reset(); }};
eng::TypeRegistration<ConnectionDetector> reg("ConnectionDetector", [](auto& t) {
  t.Field("_networkCheckDelay", &ConnectionDetector::_networkCheckDelay)
      .Field("_requestTimeout", &ConnectionDetector::_requestTimeout)
      .Field("_currentTime", &ConnectionDetector::_currentTime)
      .Property("Available", &ConnectionDetector::Available, nullptr)
      .Property("requestsSent", &ConnectionDetector::requestsSent, nullptr);
  t.ExecutionOrder(-1000);
});
// Built outside the sequence: g++ 12 mishandles lambda captures inside coroutines.
eng::net::HttpClient::Callback PingAnswer(std::shared_ptr<ConnectionDetector::Ping> ping) {
  // The callback shares ownership of its record, so an answer can still be written after ping_ has
  // moved on to a newer one.
  return [ping](const eng::net::HttpResponse& r) {
    ping->error = r.ok() ? std::string() : r.error;
    ping->done = true;
  };
}
}  // namespace

ConnectionDetector& ConnectionDetector::Ensure() {
  if (Main) return *Main;
  eng::GameObject* go = eng::GameObject::Create("Connection Detector");
  eng::DontDestroyOnLoad(go);
  // Known at once: inside a scene build its Awake (which also sets it) runs later.
  auto* made = go->AddComponent<ConnectionDetector>();
  Main = made;
  return *made;
}

void ConnectionDetector::Awake() {
  if (Main && Main.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  Main = this;
  eng::DontDestroyOnLoad(&gameObject());
}

void ConnectionDetector::OnEnable() {
  if (Main.get() == this) StartCoroutine(CheckConnection());
}

void ConnectionDetector::OnDisable() {
  // Until a ping succeeds after the next OnEnable, the detector reports offline.
  request_.Cancel();
  available_ = false;
}

void ConnectionDetector::OnDestroy() {
  request_.Cancel();
  // A destroyed duplicate must not clear the reference to the detector in use.
  if (Main.get() == this) Main.reset();
}

bool ConnectionDetector::InternetReachable() {
  // Without a configured services endpoint there is nothing to ping, so the device counts as
  // unreachable.
  return eng::DeviceInfo::internetReachability() != eng::NetworkReachability::NotReachable &&
         eng::sdk::ServicesEndpoint::configured();
}

eng::WaitUntil ConnectionDetector::WaitForConnection() {
  // With no detector this keeps waiting, whereas WaitForDisconnection ends at once.
  return eng::WaitUntil{[] { return Main && Main->Available(); }};
}

eng::WaitWhile ConnectionDetector::WaitForDisconnection() {
  return eng::WaitWhile{[] { return Main && Main->Available(); }};
}

eng::Routine ConnectionDetector::CheckConnection() {
  for (;;) {
    co_await eng::WaitUntil{[] { return InternetReachable(); }};
    // The test request: the services server's reachability page.
    ping_ = std::make_shared<Ping>();
    ++requestsSent_;
    request_ = eng::net::HttpClient::Shared().Get(eng::sdk::ServicesEndpoint::Endpoint("/v1/ping"),
                                                  PingAnswer(ping_), _requestTimeout);
    co_await eng::WaitUntil{[this] { return ping_->done; }};
    if (!ping_->error.empty()) {
      eng::Log::Warning("connection", "Web Request Failed : ", ping_->error);
      // A failed ping is not retried immediately; it goes through the same delay as a successful
      // one.
      available_ = false;
    } else {
      available_ = true;
    }
    _currentTime = 0;
    // Re-tested after the delay in real time, so a paused game keeps checking.
    for (;;) {
      if (_currentTime >= _networkCheckDelay) break;
      _currentTime += eng::Time::unscaledDeltaTime;
      co_await eng::NextFrame{};
      // Losing reachability cuts the delay short, and the outer loop then holds the next ping
      // until it returns.
      if (!InternetReachable()) {
        available_ = false;
        break;
      }
    }
  }
}

}  // namespace golf
