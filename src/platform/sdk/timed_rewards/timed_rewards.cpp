/*
 * Fetches a list of rewards from the services server and limits how often each can be claimed.
 * Refresh replaces the list in memory, Claim checks that list and the local timer before it asks
 * the server, and a confirmed claim stores the next claim time under a key built from the reward's
 * index. The timers live in StoredSettings rather than in this object, so they outlast both the
 * list and the run. Claim needs a filled list first; SecondsUntilClaim works without one.
 */
#include "platform/sdk/timed_rewards/timed_rewards.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/net/http_client.h"
#include "platform/sdk/services_endpoint.h"
#include "platform/storage/stored_settings.h"

namespace eng::sdk {

namespace {
using nlohmann::json;
constexpr const char* kLog = "timed-rewards";
constexpr size_t kMaxRewards = 32;

ResetHook resetRewards{"TimedRewards", [] { TimedRewards::Instance().ResetForTests(); }};

std::string NextClaimKey(int index) { return "Timed Reward Next Claim " + std::to_string(index); }

// One malformed entry rejects the whole answer, so the caller keeps its old list instead of taking
// a partial one. Entries past kMaxRewards are dropped without being checked.
std::optional<std::vector<TimedReward>> ParseRewards(const std::string& body) {
  const json answer = json::parse(body, nullptr, false);
  if (!answer.is_object() || !answer.value("rewards", json()).is_array()) return std::nullopt;
  std::vector<TimedReward> out;
  for (const json& r : answer["rewards"]) {
    if (out.size() >= kMaxRewards) break;
    // A missing member reads as null through value(), so it fails the same type test as a member
    // of the wrong type.
    if (!r.is_object() || !r.value("unit", json()).is_string() ||
        !r.value("amount", json()).is_number_integer() ||
        !r.value("intervalSeconds", json()).is_number_integer())
      return std::nullopt;
    const long long amount = r["amount"];
    const long long interval = r["intervalSeconds"];
    if (amount < 0 || amount > 1000000 || interval < 0 || interval > 365LL * 86400)
      return std::nullopt;
    // The index is the position in the answer, not something the server sends.
    out.push_back({static_cast<int>(out.size()), r["unit"].get<std::string>().substr(0, 64),
                   static_cast<int>(amount), static_cast<int>(interval)});
  }
  return out;
}
}  // namespace

TimedRewards& TimedRewards::Instance() {
  static TimedRewards instance;
  return instance;
}

void TimedRewards::Refresh(std::function<void(bool)> done) {
  const std::string url = ServicesEndpoint::Endpoint("/v1/timed-rewards");
  if (url.empty()) {
    if (done) done(false);
    return;
  }
  net::HttpClient::Shared().Get(url, [this, done](const net::HttpResponse& r) {
    auto parsed = r.ok() ? ParseRewards(r.body) : std::nullopt;
    if (!parsed) {
      Log::Warning(kLog, "timed rewards not refreshed: ",
                   r.ok() ? std::string("the answer is not a list of rewards") : r.error);
    } else {
      rewards_ = std::move(*parsed);
    }
    if (done) done(parsed.has_value());
  });
}

std::optional<TimedReward> TimedRewards::GetReward(int index) const {
  if (index < 0 || index >= static_cast<int>(rewards_.size())) return std::nullopt;
  return rewards_[static_cast<size_t>(index)];
}

// The stored value is a moment, not a countdown, so time spent with the game closed counts. An
// interval of 3600 claimed at 12:00:00 stores 13:00:00; at 12:20:00 the result is 2400, and after
// 13:00:00 it is held at 0.
long long TimedRewards::SecondsUntilClaim(int index) const {
  const std::string stored = StoredSettings::GetString(NextClaimKey(index), "");
  if (stored.empty()) return 0;
  const auto next = DateTime::Parse(stored);
  if (!next) return 0;  // a damaged timer lets the reward be claimed
  return std::max<long long>(0, SecondsBetween(Clock::Now(), *next));
}

void TimedRewards::Claim(int index, std::function<void(bool)> done) {
  const auto reward = GetReward(index);
  const std::string url = ServicesEndpoint::Endpoint("/v1/timed-rewards/claim");
  // These refusals send nothing and call done before Claim returns.
  if (!reward || url.empty() || SecondsUntilClaim(index) > 0) {
    if (done) done(false);
    return;
  }
  net::HttpClient::Shared().PostJson(
      url, json{{"index", index}}.dump(), [this, index, done](const net::HttpResponse& r) {
        const json answer = r.ok() ? json::parse(r.body, nullptr, false) : json();
        const bool ok = answer.is_object() && answer.value("ok", false);
        if (!ok) {
          Log::Warning(kLog, "claim of timed reward ", index,
                       " refused: ", r.ok() ? std::string("bad answer") : r.error);
        } else if (auto rw = GetReward(index)) {
          // The reward was looked up again because a Refresh may have replaced the list while the
          // request was under way. The timer is stored before the listeners run, so they already
          // see the new one.
          StoredSettings::SetString(NextClaimKey(index),
                                    Clock::Now().AddSeconds(rw->intervalSeconds).ToString());
          OnClaim.Invoke(index);
        }
        if (done) done(ok);
      });
}

void TimedRewards::ResetForTests() {
  rewards_.clear();
  OnClaim.RemoveAllListeners();
}

}  // namespace eng::sdk
