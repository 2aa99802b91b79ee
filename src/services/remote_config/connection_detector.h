#pragma once
// Whether the internet is really usable: the device reports a network and a test
// request to the services server succeeded. Re-tested every `_networkCheckDelay`
// seconds of real time while the device keeps its network; drops to false in the
// first frame the device reports none.

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/object.h"
#include "platform/net/http_client.h"

namespace golf {

class ConnectionDetector : public eng::Component {
 public:
  static inline eng::Ref<ConnectionDetector> Main;

  float _networkCheckDelay = 10.f;
  float _requestTimeout = 5.f;
  float _currentTime = 0.f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool Available() const { return available_; }
  // The device reports a network (mobile data or a local network), without a test
  // request. A phone with no services server configured has none.
  static bool InternetReachable();

  // Waits until Available is true / as long as it is.
  static eng::WaitUntil WaitForConnection();
  static eng::WaitWhile WaitForDisconnection();

  // Test requests sent so far (tests, the runner).
  int requestsSent() const { return requestsSent_; }

  static ConnectionDetector& Ensure();

  struct Ping {
    bool done = false;
    std::string error;
  };

 private:
  eng::Routine CheckConnection();

  bool available_ = false;
  int requestsSent_ = 0;
  std::shared_ptr<Ping> ping_;
  eng::net::RequestHandle request_;
};

}  // namespace golf
