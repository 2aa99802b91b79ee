#pragma once
// The game's services server: remote values, analytics and attribution collected
// to disk, the games list, consent, in-app review, timed rewards and ad fills.
// Bound to the loopback interface only. Every answer can be set to fail, to be slow
// or to be malformed, from the configuration file or (with control on) over HTTP,
// so tests can drive each error path of the game's clients.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace services {

// How one endpoint answers.
struct Answer {
  enum class Mode { Normal, Fail, Malformed };
  Mode mode = Mode::Normal;
  int status = 500;  // for Fail
  int delayMs = 0;   // waited before any answer
};

// Reads an answer object ({"mode": "fail", "status": 503, "delayMs": 200}).
std::optional<Answer> ParseAnswer(const nlohmann::json& j, std::string& error);

struct ServerOptions {
  std::filesystem::path dataDir;  // where the received records are appended
  bool control = false;           // serve /v1/control/* (tests and the runner)
  size_t maxBodyBytes = 64 * 1024;
};

class ServicesServer {
 public:
  // The names of the endpoints whose answers can be set ("config", "ads.request", ...).
  static const std::vector<std::string>& EndpointNames();

  // Reads and checks a configuration file; nullopt with the reason in error.
  static std::optional<nlohmann::json> LoadConfig(const std::filesystem::path& file,
                                                  std::string& error);
  // Checks a configuration already parsed; false with the reason in error. Icon
  // files are read relative to baseDir and replaced by their Base64 text.
  static bool CheckConfig(nlohmann::json& config, const std::filesystem::path& baseDir,
                          std::string& error);

  ServicesServer(nlohmann::json config, ServerOptions options);
  ~ServicesServer();
  ServicesServer(const ServicesServer&) = delete;
  ServicesServer& operator=(const ServicesServer&) = delete;

  // Binds 127.0.0.1 (port 0 picks a free one) and serves on a thread of its own.
  // Returns the port, or -1 when the port cannot be bound.
  int Start(int port = 0);
  // Blocks, serving on the calling thread, until Stop. Returns false if not bound.
  bool Serve(int port, const std::function<void(int)>& bound);
  void Stop();
  int port() const { return port_; }
  std::string url() const;

  // Direct control for in-process tests (the same as the control endpoints).
  void SetAnswer(const std::string& endpoint, Answer answer);
  void SetRemoteValue(const std::string& key, const std::string& type, const std::string& value);
  std::vector<nlohmann::json> Received(const std::string& log) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = -1;
};

}  // namespace services
