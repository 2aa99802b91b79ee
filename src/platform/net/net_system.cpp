// Routes the shared HTTP client's finished requests into the engine's main-thread
// queue for as long as an engine runs.

#include "platform/core/engine.h"
#include "platform/net/http_client.h"

namespace eng::net {
namespace {

class NetSystem : public EngineSystem {
 public:
  ~NetSystem() override {
    if (attached_) HttpClient::Shared().SetPoster(nullptr);
  }
  void BeginFrame() override {
    if (attached_) return;
    Engine* engine = &Engine::Get();
    HttpClient::Shared().SetPoster(
        [engine](std::function<void()> fn) { engine->PostToMainThread(std::move(fn)); });
    // Anything that finished before the first frame runs now.
    HttpClient::Shared().DispatchCompleted();
    attached_ = true;
  }

 private:
  bool attached_ = false;
};

SystemRegistration reg("net", -1000, [] { return std::make_unique<NetSystem>(); });

}  // namespace
}  // namespace eng::net
