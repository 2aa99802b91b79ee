/*
 * Holds the base address of the services server, empty when playing without a connection, and
 * builds request addresses from it. Resolve picks the address and Set checks and stores it. The
 * public functions take the mutex themselves, and it is not recursive, so Resolve calls them
 * without holding it.
 */
#include "platform/sdk/services_endpoint.h"

#include <cstdlib>
#include <mutex>

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/net/http_client.h"
#include "platform/storage/stored_settings.h"

namespace eng::sdk {

namespace {

constexpr const char* kLog = "services";

// Read from worker threads as well as the main thread.
std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::string& Url() {
  static std::string u;
  return u;
}

ResetHook resetEndpoint{"ServicesEndpoint", [] { ServicesEndpoint::ResetForTests(); }};

// Paths bring their own leading slash: a base ending in "/api/" with "/v1/config" gives
// "/api/v1/config", not a double slash.
std::string WithoutTrailingSlash(std::string u) {
  while (!u.empty() && u.back() == '/') u.pop_back();
  return u;
}

}  // namespace

std::string ServicesEndpoint::url() {
  std::lock_guard lock(Mutex());
  return Url();
}

std::string ServicesEndpoint::Endpoint(const std::string& path) {
  std::lock_guard lock(Mutex());
  return Url().empty() ? std::string() : Url() + path;
}

bool ServicesEndpoint::Set(const std::string& url) {
  if (!url.empty() && !net::IsWebAddress(url)) {
    Log::Error(kLog, "the services address must start with http:// or https://, not '",
               url.substr(0, 200), "': playing without a connection");
    std::lock_guard lock(Mutex());
    Url().clear();
    return false;
  }
  std::lock_guard lock(Mutex());
  Url() = WithoutTrailingSlash(url);
  return true;
}

// The command line comes before the environment variable, and that before the stored address.
// "none" also deletes the stored one, so later starts stay without a server.
void ServicesEndpoint::Resolve(const std::string& commandLineUrl) {
  if (commandLineUrl == "none") {
    StoredSettings::DeleteKey(kStoredKey);
    Set("");
    Log::Info(kLog, "no services server: playing without a connection");
    return;
  }
  if (!commandLineUrl.empty()) {
    // Saved for later starts only if accepted. A refused address leaves the stored one alone, but
    // this run has no server and does not try the other sources.
    if (Set(commandLineUrl)) StoredSettings::SetString(kStoredKey, url());
  } else if (const char* env = std::getenv(kEnvironmentVariable); env && *env) {
    Set(env);
  } else {
    Set(StoredSettings::GetString(kStoredKey, ""));
  }
  if (configured())
    Log::Info(kLog, "services server at ", url());
  else
    Log::Info(kLog, "no services server: playing without a connection");
}

void ServicesEndpoint::ResetForTests() {
  std::lock_guard lock(Mutex());
  Url().clear();
}

}  // namespace eng::sdk
