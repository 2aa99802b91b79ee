// minigolf: the game, its headless runner and its tools.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "app/course_check.h"
#include "app/game_app.h"
#include "app/render_demo.h"
#include "app/runner_bindings.h"
#include "app/ui_demo.h"
#include "app/web_links.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reset_hooks.h"
#include "platform/runner/scenario.h"
#include "platform/sdk/analytics/analytics.h"
#include "platform/sdk/services_endpoint.h"
#include "platform/storage/scratch_directory.h"
#include "runner/command_line.h"
#include "services_server.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto parsed = golf::CommandLine::Parse(args, error);
  if (!parsed) {
    std::fprintf(stderr, "minigolf: %s\n", error.c_str());
    return 2;
  }
  golf::CommandLine cl = *parsed;
  if (cl.help) {
    std::fputs(golf::CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  // The demos read their own options.
  if (cl.demo == "render") return app::RunRenderDemo(cl);
  if (cl.demo == "ui") return app::RunUiDemo(cl);
  if (!cl.demo.empty()) {
    std::fprintf(stderr, "minigolf: no demo called '%s' (render, ui)\n", cl.demo.c_str());
    return 2;
  }
  // The course tools play their own headless games.
  if (auto rc = app::RunCourseTool(cl)) return *rc;
  if (auto rc = app::RunWebLinksTool(cl)) return *rc;
  // A screenshot is taken after 240 frames, or after a scenario's last step.
  if (!cl.screenshot.empty() && cl.frames < 0 && cl.scenario.empty()) cl.frames = 240;

  // A headless run without a data directory gets one of its own, removed afterwards
  // (or by a later run when this one crashes).
  std::unique_ptr<eng::ScratchDirectory> tempData;
  if (!cl.dataDir.empty()) {
    std::error_code ec;
    fs::create_directories(cl.dataDir, ec);
    if (ec) {
      std::fprintf(stderr, "minigolf: cannot use data directory %s: %s\n", cl.dataDir.c_str(),
                   ec.message().c_str());
      return 2;
    }
    eng::Application::SetPersistentDataPath(cl.dataDir);
  } else if (cl.headless) {
    tempData = eng::ScratchDirectory::Create("minigolf-run");
    if (!tempData) {
      std::fprintf(stderr, "minigolf: cannot make a temporary data directory\n");
      return 2;
    }
    eng::Application::SetPersistentDataPath(tempData->path());
  }
  eng::Application::SetHeadless(cl.headless);
  eng::Application::SetDevelopmentBuild(cl.dev);
  eng::Random::InitState(cl.seed ? *cl.seed : (cl.headless ? 1 : std::random_device{}()));
  if (!cl.clock.empty())
    eng::Clock::SetFixed(*eng::DateTime::Parse(cl.clock));
  else if (cl.headless)
    eng::Clock::SetFixed(eng::DateTime::FromParts(2026, 1, 1, 12, 0, 0));

  // The services server: a private one for this run, or the address the player set.
  std::unique_ptr<services::ServicesServer> privateServer;
  if (!cl.servicesConfig.empty()) {
    auto config = services::ServicesServer::LoadConfig(cl.servicesConfig, error);
    if (!config) {
      std::fprintf(stderr, "minigolf: %s\n", error.c_str());
      return 2;
    }
    privateServer = std::make_unique<services::ServicesServer>(
        std::move(*config),
        services::ServerOptions{
            .dataDir = eng::Application::persistentDataPath() / "services-server",
            .control = true});
    if (privateServer->Start() < 0) {
      std::fprintf(stderr, "minigolf: cannot start the services server on loopback\n");
      return 1;
    }
    eng::sdk::ServicesEndpoint::Set(privateServer->url());
    golf::BindServicesServer(privateServer.get());
  } else {
    eng::sdk::ServicesEndpoint::Resolve(cl.services);
  }

  std::unique_ptr<eng::ScenarioRunner> runner;
  if (!cl.scenario.empty()) {
    try {
      runner = std::make_unique<eng::ScenarioRunner>(eng::Scenario::Load(cl.scenario), std::cout);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "minigolf: %s\n", e.what());
      return 2;
    }
  }
  const int rc = golf::RunGame(cl, runner.get());
  // Analytics events still on their way get a moment to arrive, as a phone's service
  // sends them when the game goes to the background.
  eng::sdk::Analytics::WaitUntilSent(3);
  return rc;
}
