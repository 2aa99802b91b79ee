#pragma once
// A headless engine with the real services server running in-process on loopback,
// and the game's services pointed at it.

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/sdk/services_endpoint.h"
#include "services_server.h"
#include "support/engine_test.h"

namespace testing_support {

class ServicesTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Log::ClearRecent();
  }
  void TearDown() override {
    EngineTest::TearDown();  // the game's clients stop before the server goes
    server.reset();
  }

  // Starts the server with this configuration and points the game at it.
  void StartServer(nlohmann::json config = nlohmann::json::object()) {
    std::string error;
    ASSERT_TRUE(services::ServicesServer::CheckConfig(config, dataDir, error)) << error;
    server = std::make_unique<services::ServicesServer>(
        std::move(config), services::ServerOptions{.dataDir = dataDir / "server", .control = true});
    ASSERT_GT(server->Start(), 0);
    eng::sdk::ServicesEndpoint::Set(server->url());
  }

  // Runs frames until done() holds, at most `seconds` of real time (the services
  // answer on threads of their own). Returns whether it held.
  bool FramesUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  std::vector<std::string> ServerEventNames() const {
    std::vector<std::string> names;
    for (const auto& e : server->Received("events")) names.push_back(e["name"]);
    return names;
  }

  static bool LogContains(const std::string& text) {
    for (const auto& m : eng::Log::Recent())
      if (m.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<services::ServicesServer> server;
};

}  // namespace testing_support
