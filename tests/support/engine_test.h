#pragma once
// The fixture every engine-level test starts from: a clean class-wide state, a
// temporary data directory, and a fresh headless engine.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/engine.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // n frames of dt seconds each.
  void Frames(int n, float dt = 1.f / 60.f) { engine->RunFrames(n, dt); }
  eng::Scene& scene() { return engine->activeScene(); }

  std::unique_ptr<eng::Engine> engine;
  std::filesystem::path dataDir;
};

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
