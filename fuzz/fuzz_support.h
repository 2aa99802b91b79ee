#pragma once
// What every fuzz target shares: a headless engine made once per process, with its
// data directory in a scratch folder, and the input as text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/storage/scratch_directory.h"

namespace fuzz {

struct Session {
  std::unique_ptr<eng::ScratchDirectory> data;
  std::unique_ptr<eng::Engine> engine;
};

// The engine for the whole run. Only errors are printed: broken input is reported
// all the time (fuzz/run.sh closes the game's stderr for long runs; the fuzzer's
// and the sanitizers' reports still show).
inline Session& Start() {
  static Session* session = [] {
    auto* s = new Session;
    eng::Log::SetStderrLevel(eng::LogLevel::Error);
    s->data = eng::ScratchDirectory::Create("minigolf-fuzz");
    if (s->data) eng::Application::SetPersistentDataPath(s->data->path());
    eng::Application::SetHeadless(true);
    s->engine = std::make_unique<eng::Engine>(eng::EngineConfig{.headless = true});
    return s;
  }();
  return *session;
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
