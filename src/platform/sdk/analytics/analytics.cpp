#include "platform/sdk/analytics/analytics.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/device/device_info.h"
#include "platform/net/http_client.h"
#include "platform/sdk/services_endpoint.h"

namespace eng::sdk {

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr const char* kLog = "analytics";
constexpr size_t kBatch = 100;

bool ValidName(const std::string& s) {
  if (s.empty() || s.size() > 40) return false;
  return std::all_of(s.begin(), s.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// The queue and its sender thread. The thread starts with the first event and
// delivers batches one at a time; a failed batch is retried after a pause that
// doubles up to 30 s.
class Sender {
 public:
  ~Sender() { Stop(); }

  void Push(json event) {
    {
      std::lock_guard lock(mutex_);
      if (queue_.size() >= Analytics::kMaxQueued) {
        Log::Warning(kLog, "event queue full: dropping the oldest event ",
                     queue_.front().value("name", std::string()));
        queue_.pop_front();
      }
      queue_.push_back(std::move(event));
      if (!thread_.joinable()) {
        stopping_ = false;
        thread_ = std::thread([this] { Run(); });
      }
    }
    wake_.notify_all();
  }

  size_t queued() {
    std::lock_guard lock(mutex_);
    return queue_.size() + inFlight_;
  }

  bool WaitUntilEmpty(double seconds) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds),
                          [this] { return queue_.empty() && inFlight_ == 0; });
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      cancel_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    queue_.clear();
    inFlight_ = 0;
    cancel_ = false;
  }

 private:
  void Run() {
    auto pause = 1s;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      const size_t n = std::min(kBatch, queue_.size());
      json events = json::array();
      for (size_t i = 0; i < n; ++i) events.push_back(queue_[i]);
      inFlight_ = n;
      // The batch leaves the queue only once the server took it.
      std::deque<json> batch(queue_.begin(), queue_.begin() + static_cast<long>(n));
      queue_.erase(queue_.begin(), queue_.begin() + static_cast<long>(n));
      lock.unlock();
      net::HttpResponse r;
      const std::string url = ServicesEndpoint::Endpoint("/v1/analytics/events");
      if (url.empty()) {
        r.error = "no services server";
      } else {
        net::HttpRequest req{.method = "POST",
                             .url = url,
                             .body = json{{"appInstanceId", DeviceInfo::deviceUniqueIdentifier()},
                                          {"events", events}}
                                         .dump(),
                             .contentType = "application/json",
                             .timeoutSeconds = 10};
        r = net::HttpClient::Fetch(req, &cancel_);
      }
      lock.lock();
      inFlight_ = 0;
      if (r.ok()) {
        pause = 1s;
      } else if (r.status == 400) {
        // The server will never take this batch: keeping it would block every later event.
        Log::Error(kLog, "the server refused ", n, " events: ", r.body.substr(0, 200));
      } else {
        Log::Warning(kLog, "could not send ", n, " events (", r.error, "); retrying in ",
                     pause.count(), " s");
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) queue_.push_front(*it);
        while (queue_.size() > Analytics::kMaxQueued) queue_.pop_front();
        wake_.wait_for(lock, pause, [this] { return stopping_; });
        pause = std::min<std::chrono::seconds>(pause * 2, 30s);
      }
      idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<json> queue_;
  size_t inFlight_ = 0;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  std::thread thread_;
};

Sender& TheSender() {
  static Sender s;
  return s;
}

std::atomic<bool>& CollectionEnabled() {
  static std::atomic<bool> on{false};
  return on;
}

ResetHook resetAnalytics{"Analytics", [] { Analytics::ResetForTests(); }};

}  // namespace

std::string Analytics::CheckAndFixDependencies(double timeoutSeconds,
                                               const std::atomic<bool>* cancel) {
  const std::string url = ServicesEndpoint::Endpoint("/v1/analytics/status");
  if (url.empty()) return "unavailable (no services server)";
  const net::HttpResponse r =
      net::HttpClient::Fetch({.url = url, .timeoutSeconds = timeoutSeconds}, cancel);
  if (!r.ok()) return "unavailable (" + r.error + ")";
  const json answer = json::parse(r.body, nullptr, false);
  if (!answer.is_object() || !answer.value("status", json()).is_string())
    return "unavailable (the answer is not a status)";
  const std::string status = answer["status"].get<std::string>();
  return status.size() > 100 ? status.substr(0, 100) : status;
}

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) { CollectionEnabled() = enabled; }
bool Analytics::analyticsCollectionEnabled() { return CollectionEnabled(); }

void Analytics::LogEvent(const std::string& name) { LogEvent(name, {}); }

void Analytics::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters) {
  if (Application::isDevelopmentBuild() || !CollectionEnabled()) return;
  if (!ValidName(name)) {
    Log::Error(kLog, "event name '", name.substr(0, 60),
               "' is not 1 to 40 letters, digits or _: not sent");
    return;
  }
  json params = json::object();
  for (const AnalyticsParameter& p : parameters) {
    if (!ValidName(p.name)) {
      Log::Error(kLog, "event ", name, ": parameter '", p.name.substr(0, 60), "' left out");
      continue;
    }
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>)
            params[p.name] = v.substr(0, 256);
          else
            params[p.name] = v;
        },
        p.value);
  }
  json event{{"name", name}};
  if (!params.empty()) event["params"] = std::move(params);
  TheSender().Push(std::move(event));
}

size_t Analytics::queued() { return TheSender().queued(); }
bool Analytics::WaitUntilSent(double timeoutSeconds) {
  return TheSender().WaitUntilEmpty(timeoutSeconds);
}

void Analytics::ResetForTests() {
  TheSender().Stop();
  CollectionEnabled() = false;
}

}  // namespace eng::sdk
