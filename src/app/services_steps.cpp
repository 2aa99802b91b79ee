// Scenario steps for the outside services: the device's memory and screen, the run's
// private services server (--services-config) and what it received.

#include <chrono>
#include <nlohmann/json.hpp>

#include "app/runner_bindings.h"
#include "platform/core/screen.h"
#include "platform/device/device_info.h"
#include "platform/runner/scenario.h"
#include "platform/sdk/analytics/analytics.h"
#include "services_server.h"

namespace golf {

namespace {

// Null in a run without --services-config, so the steps reach it through Server().
services::ServicesServer* gServer = nullptr;

// Fails the step itself when no server is bound; callers then return true at once, which ends the
// step.
services::ServicesServer* Server(eng::StepContext& c) {
  if (!gServer) c.Fail("no private services server: start the run with --services-config FILE");
  return gServer;
}

// device memory 2499 | device screen 1080x1920
bool Device(eng::StepContext& c) {
  if (c.arg(0) == "memory") {
    eng::DeviceInfo::OverrideMemory(static_cast<int>(c.Number(1)));
    return true;
  }
  if (c.arg(0) == "screen") {
    const std::string& s = c.arg(1);
    const size_t x = s.find('x');
    int w = 0, h = 0;
    try {
      // A missing x is thrown by hand so that it joins stoi's own failures. All of them leave 0 by
      // 0, which the range check below rejects with the usage message, leaving the screen size
      // untouched.
      if (x == std::string::npos) throw std::invalid_argument(s);
      w = std::stoi(s.substr(0, x));
      h = std::stoi(s.substr(x + 1));
    } catch (const std::exception&) {
      w = h = 0;
    }
    if (w < 64 || h < 64 || w > 8192 || h > 8192) {
      c.Fail("device screen WIDTHxHEIGHT, e.g. 1080x1920");
      return true;
    }
    eng::Screen::width = w;
    eng::Screen::height = h;
    return true;
  }
  c.Fail("device memory MEGABYTES | device screen WIDTHxHEIGHT");
  return true;
}

// server-answer ENDPOINT normal|fail|malformed [STATUS] [delay MS]
bool ServerAnswer(eng::StepContext& c) {
  services::ServicesServer* server = Server(c);
  if (!server) return true;
  nlohmann::json answer{{"mode", c.arg(1)}};
  // After the mode, a bare number is the status and "delay" takes the number behind it, in either
  // order: "fail 503 delay 200" gives status 503 and delayMs 200. The inner ++i keeps the 200 from
  // being read as a status.
  for (size_t i = 2; i < c.args().size(); ++i) {
    if (c.arg(i) == "delay" && i + 1 < c.args().size())
      answer["delayMs"] = static_cast<int>(c.Number(++i));
    else
      answer["status"] = static_cast<int>(c.Number(i));
  }
  std::string error;
  const auto& names = services::ServicesServer::EndpointNames();
  if (std::find(names.begin(), names.end(), c.arg(0)) == names.end()) {
    c.Fail("unknown endpoint '" + c.arg(0) + "'");
    return true;
  }
  // SetAnswer is reached only with a known endpoint and an answer that parsed; otherwise the
  // server keeps what it had.
  auto parsed = services::ParseAnswer(answer, error);
  if (!parsed)
    c.Fail(error);
  else
    server->SetAnswer(c.arg(0), *parsed);
  return true;
}

// server-value KEY String|Bool|Long|Double VALUE
bool ServerValue(eng::StepContext& c) {
  if (services::ServicesServer* server = Server(c))
    server->SetRemoteValue(c.arg(0), c.arg(1), c.arg(2));
  return true;
}

// The events log is cut down to the names of its events; other logs keep their whole records.
nlohmann::json Records(services::ServicesServer& server, const std::string& log) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& r : server.Received(log)) {
    if (log == "events")
      out.push_back(r["name"]);
    else
      out.push_back(r);
  }
  return out;
}

// server-received events|attribution|ad_revenue|consent|review|rewards|ads
bool ServerReceived(eng::StepContext& c) {
  services::ServicesServer* server = Server(c);
  if (!server) return true;
  // Events still on their way are let through first.
  if (c.arg(0) == "events") eng::sdk::Analytics::WaitUntilSent(5);
  c.Print({{"server", c.arg(0)}, {"records", Records(*server, c.arg(0))}});
  return true;
}

// wait-server events NAME [timeout SECONDS]: waits (in real time: the server answers
// on threads of its own) until the server received an event of that name.
bool WaitServer(eng::StepContext& c) {
  using Clock = std::chrono::steady_clock;
  // Static because the step is called again and again until it returns true. The phase is negative
  // only on the first call, so the deadline is set once per step.
  static Clock::time_point deadline;
  services::ServicesServer* server = Server(c);
  if (!server) return true;
  eng::StepProgress& p = c.progress();
  if (p.phase < 0) {
    p.phase = 0;
    // Ten seconds unless the third argument is "timeout" and a number follows; 2.5 becomes 2500
    // ms.
    const double timeout = c.args().size() >= 4 && c.arg(2) == "timeout" ? c.Number(3) : 10.0;
    deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(timeout * 1000));
  }
  // The records are searched before the deadline is tested, so an event that has already arrived
  // counts even if this call comes late. A record without a name compares as an empty string.
  for (const auto& r : server->Received(c.arg(0)))
    if (r.value("name", std::string()) == c.arg(1)) {
      c.Print({{"server", c.arg(0)}, {"received", c.arg(1)}});
      return true;
    }
  if (Clock::now() > deadline) {
    c.Fail("the server did not receive " + c.arg(1));
    return true;
  }
  // False means not done yet. Returning instead of sleeping lets the game go on running, and so
  // still send the event that is awaited.
  return false;
}

// Each entry holds the step's word, its fewest and most arguments and its function. The minimum is
// what lets the functions read their first arguments without a check; raise or lower it together
// with them. The 5 of server-answer covers endpoint, mode, status, "delay" and its number.
const eng::ScenarioStepRegistration kSteps[] = {
    {"device", 2, 2, Device},
    {"server-answer", 2, 5, ServerAnswer},
    {"server-value", 3, 3, ServerValue},
    {"server-received", 1, 1, ServerReceived},
    {"wait-server", 2, 4, WaitServer},
};

}  // namespace

// Keeps a bare pointer and takes no ownership: the server must outlive the steps that use it, and
// must be bound before the scenario starts.
void BindServicesServer(services::ServicesServer* server) { gServer = server; }

}  // namespace golf
