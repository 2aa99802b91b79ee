#pragma once
// The consent service's client side: asks whether the player's consent is needed
// (and with which form), and sends the player's answer back.
//
// The game installs one client for the run (over HTTP to the services server, or a
// test double). With none installed every request fails as it would on a phone
// without connection.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace eng::sdk {

struct ConsentForm {
  std::string title;
  std::string text;
  std::string accept;
  std::string decline;
};

struct ConsentInfo {
  std::string error;  // empty when the service answered
  bool required = false;
  std::string status;  // "required", "obtained", "not_required", "unknown"
  std::optional<ConsentForm> form;
};

class ConsentClient {
 public:
  using InfoCallback = std::function<void(const ConsentInfo&)>;
  using SubmitCallback = std::function<void(const std::string& error)>;

  virtual ~ConsentClient() = default;
  // Callbacks run on the main thread.
  virtual void RequestInfo(bool underAgeOfConsent, InfoCallback done) = 0;
  virtual void Submit(bool accepted, SubmitCallback done) = 0;

  // The run's client: the installed one, else the services server's when one is
  // configured; nullptr otherwise.
  static ConsentClient* Get();
  static void Install(std::unique_ptr<ConsentClient> client);
};

}  // namespace eng::sdk
