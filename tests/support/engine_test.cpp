/*
 * Gives each test its own data folder and headless engine, and resets class-wide state on both
 * sides so nothing leaks into the next test.
 */
#include "support/engine_test.h"

#include <random>
#include <string>

#include "platform/core/application.h"
#include "platform/core/reset_hooks.h"

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  path_ =
      fs::temp_directory_path() / ("minigolf-test-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void EngineTest::SetUp() {
  eng::ResetHooks::ResetAll();
  dataDir = fs::temp_directory_path() / ("minigolf-data-" + std::to_string(std::random_device{}()) +
                                         std::to_string(std::random_device{}()));
  fs::create_directories(dataDir);
  // The path and headless mode are set before the engine is constructed.
  eng::Application::SetPersistentDataPath(dataDir);
  eng::Application::SetHeadless(true);
  engine = std::make_unique<eng::Engine>();
}

void EngineTest::TearDown() {
  // The engine goes first, while its folder and class-wide state still exist.
  engine.reset();
  eng::ResetHooks::ResetAll();
  std::error_code ec;
  fs::remove_all(dataDir, ec);
}

}  // namespace testing_support
