#pragma once
// Where the outside services live: the base address of the services server that
// every client in sdk/ speaks to. With none set, every client behaves as a phone
// without a connection (requests fail at once, nothing is sent).
//
// The address comes from, in this order: the command line (--services URL, which is
// also stored for later runs; --services none clears it), the environment variable
// MINIGOLF_SERVICES, then the stored setting "Services URL".

#include <string>

namespace eng::sdk {

class ServicesEndpoint {
 public:
  static constexpr const char* kStoredKey = "Services URL";
  static constexpr const char* kEnvironmentVariable = "MINIGOLF_SERVICES";

  // "" when no server is configured.
  static std::string url();
  static bool configured() { return !url().empty(); }
  // The full address of a path on the server ("/v1/config"), "" when not configured.
  static std::string Endpoint(const std::string& path);

  // Sets the address for this run; refuses (false, logged) anything but an http or
  // https address. "" clears it.
  static bool Set(const std::string& url);

  // Picks the address at start-up from the command line, environment and stored
  // settings as described above.
  static void Resolve(const std::string& commandLineUrl);

  static void ResetForTests();
};

}  // namespace eng::sdk
