#include "course/course_solutions.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <random>
#include <sstream>

#include "ball/heads_up_display.h"
#include "ball/player_controller.h"
#include "menus/menu_manager.h"
#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "scenes/game_scene.h"

namespace golf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLog = "solutions";
constexpr float kFrame = 1.f / 60.f;

// printf-style formatting into a string.
template <class... A>
std::string Fmt(const char* f, A... a) {
  const int n = std::snprintf(nullptr, 0, f, a...);
  std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(s.data(), s.size() + 1, f, a...);
  return s;
}

// A data directory of the run's own, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "minigolf-course-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// FNV-1a over the ball's position, a millimetre grid, once per frame.
void HashPosition(uint64_t& h, const eng::Vec3& p) {
  for (float v : {p.x, p.y, p.z}) {
    const auto q = static_cast<int64_t>(std::llround(static_cast<double>(v) * 1000.0));
    uint64_t bits = 0;
    std::memcpy(&bits, &q, sizeof bits);
    for (int i = 0; i < 8; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 0x100000001b3ull;
    }
  }
}

// How the runner finds the ball and interface elements on screen, as the app binds it.
void BindScreenHooks() {
  eng::ScenarioHooks::worldToScreen = [](const eng::Vec3& world) -> std::optional<eng::Vec2> {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return std::nullopt;
    const eng::Vec3 p = cam->WorldToScreenPoint(world);
    if (p.z <= 0) return std::nullopt;
    return eng::Vec2(p.x, p.y);
  };
  eng::ScenarioHooks::interfacePoint = [](const eng::GameObject& go) -> std::optional<eng::Vec2> {
    const auto* rect = go.GetComponent<eng::RectTransform>();
    if (!rect) return std::nullopt;
    return eng::RectTransformUtility::ElementScreenPoint(*rect);
  };
}

}  // namespace

fs::path DefaultSolutionDir() { return fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "solutions"; }

fs::path SolutionPath(const fs::path& dir, int level) {
  return dir / ("level_" + std::to_string(level) + ".txt");
}

std::string ShotSteps(int shotNumber, float dx, float dy) {
  return Fmt(
      "# shot %d\n"
      "wait-until Player PlayerController.shotReady == true timeout 30\n"
      "drag @Player by %.0f %.0f over 20\n"
      "wait-until Player HeadsUpDisplay.ShotsPlayed == %d timeout 3\n"
      "wait 2\n",
      shotNumber, static_cast<double>(dx), static_cast<double>(dy), shotNumber);
}

std::string HoledStep() { return "wait-until Player PlayerController.hasPot == true timeout 20\n"; }

PlayResult PlayLevel(int level, const eng::Scenario& scenario, const PlayOptions& options) {
  PlayResult r;
  for (const auto& s : scenario.steps)
    if (s.verb == "drag") ++r.strikes;

  // A fresh process state, as a new run of the game would have.
  eng::ResetHooks::ResetAll();
  ScratchDir data;
  if (data.path().empty()) {
    r.error = "no temporary data directory";
    return r;
  }
  eng::Application::SetPersistentDataPath(data.path());
  eng::Application::SetHeadless(true);
  eng::Random::InitState(options.seed);
  eng::Clock::SetFixed(eng::DateTime::FromParts(2026, 1, 1, 12, 0, 0));

  {
    eng::Engine engine(eng::EngineConfig{.headless = true});
    BindScreenHooks();
    try {
      eng::Resources::Instantiate("Catalogue/Catalogue");
    } catch (const eng::TemplateError& e) {
      eng::Log::Error(kLog, "no catalogue: ", e.what());
    }
    SetCommandLineSelection(0, level);
    RegisterGameScene();
    eng::SceneManager::LoadSceneImmediate(kGameSceneIndex);

    std::ostringstream discard;
    eng::ScenarioRunner runner(scenario, options.out ? *options.out : discard);
    uint64_t hash = 0xcbf29ce484222325ull;
    int settle = -1;  // frames left once the steps are done
    for (;;) {
      const bool stepsLeft = runner.BeforeFrame(kFrame);
      if (runner.failed()) {
        r.scenarioFailed = true;
        break;
      }
      if (!stepsLeft && settle < 0) settle = options.settleFrames;
      engine.Tick(kFrame);
      eng::Clock::Advance(kFrame);
      ++r.frames;

      eng::GameObject* player = eng::GameObject::Find("Player");
      auto* pc = player ? player->GetComponent<PlayerController>() : nullptr;
      if (!pc) {
        if (r.frames > 10) {
          r.error = "the level has no ball";
          break;
        }
        continue;
      }
      r.started = true;
      HashPosition(hash, player->transform().position());
      if (pc->hasPot && r.holedFrame < 0) {
        r.holedFrame = r.frames;
        if (auto* hud = player->GetComponent<HeadsUpDisplay>()) r.shots = hud->ShotsPlayed;
        break;
      }
      if (settle >= 0) {
        // The steps are done: wait for the ball to stop (a strike just made has a
        // few frames to get going) or for the time to run out.
        const bool resting = pc->rb && pc->rb->IsSleeping() && !pc->shotStarted && !pc->rewinding;
        if ((resting && settle < options.settleFrames - 30) || settle == 0) break;
        --settle;
      }
    }

    if (eng::GameObject* player = eng::GameObject::Find("Player")) {
      r.ball = player->transform().position();
      if (auto* hud = player->GetComponent<HeadsUpDisplay>()) {
        r.allowedShots = hud->shotsAllowed;
        if (r.holedFrame < 0) r.shots = hud->ShotsPlayed;
      }
      if (auto* pc = player->GetComponent<PlayerController>()) {
        r.holed = pc->hasPot;
        r.atRest = pc->rb && pc->rb->IsSleeping();
        if (pc->potArea) r.cup = pc->potArea->transform().position();
      }
    }
    r.pathHash = hash;
  }
  eng::ResetHooks::ResetAll();
  return r;
}

}  // namespace golf
