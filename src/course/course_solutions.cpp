#include "course/course_solutions.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>

#include "ball/heads_up_display.h"
#include "ball/player_controller.h"
#include "course/course_bounds.h"
#include "course/course_builder.h"
#include "course/course_format.h"
#include "course/level_table.h"
#include "level/game_names.h"
#include "level/level_manager.h"
#include "level/level_type.h"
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
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/storage/scratch_directory.h"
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

// Rides on the ball and notes the first time it comes to rest or roll on top of
// something that is not a playing surface: a rail, a wall, a block, a bumper.
class SurfaceWatch : public eng::Component {
 public:
  std::string touched;  // empty until then

  void OnCollisionEnter(const eng::Collision& c) override { Look(c); }
  void OnCollisionStay(const eng::Collision& c) override { Look(c); }

 private:
  void Look(const eng::Collision& c) {
    if (!touched.empty() || CourseBounds::PlayingSurface(c.tag)) return;
    for (const eng::ContactPoint& p : c.contacts) {
      // The contact normal points from the other collider towards the ball: this
      // one carries the ball's weight.
      if (p.normal.y < 0.8f) continue;
      touched =
          Fmt("touched the top of %s (tag \"%s\") at (x %.2f, y %.2f, z %.2f), which is not "
              "playing surface",
              c.name.c_str(), c.tag.c_str(), static_cast<double>(p.point.x),
              static_cast<double>(p.point.y), static_cast<double>(p.point.z));
      return;
    }
  }
};

// The course being played and the bounds of its playing surface, built from the
// file (the level's own, or the one played in its place, whose template then
// stands in for the level's until the run ends).
struct PlayedCourse {
  std::optional<CourseBounds> bounds;
  eng::Vec3 tee{0};  // "Player Position"
  bool replaced = false;
  std::string error;

  PlayedCourse(int level, const fs::path& override) {
    const std::string path = NormalLevelPath(level);
    const fs::path file =
        override.empty() ? eng::Resources::root() / (path + ".course.json") : override;
    try {
      const CourseDesc desc = LoadCourseFile(file.string());
      BuiltCourse built = BuildCourse(desc, path);
      bounds.emplace(desc, built);
      tee = built.start;
      if (!override.empty()) {
        eng::Resources::AddTemplate(path, std::move(built.tmpl));
        replaced = true;
      }
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  ~PlayedCourse() {
    // The level's own course is built afresh from its file the next time.
    if (replaced) eng::Resources::ClearCache();
  }
};

}  // namespace

fs::path DefaultSolutionDir() {
  return fs::path(MG_SOURCE_DIR) / "tests" / "scenarios" / "solutions";
}

fs::path SolutionPath(const fs::path& dir, int level) {
  return dir / ("level_" + std::to_string(level) + ".txt");
}

std::string ShotSteps(int shotNumber, float dx, float dy) {
  return Fmt(
      "# shot %d\n"
      "wait-until Player PlayerController.shotReady == true timeout 30\n"
      "wait 3s\n"
      "drag @Player by %.0f %.0f over 20\n"
      "wait-until Player HeadsUpDisplay.ShotsPlayed == %d timeout 3\n"
      "wait 2\n",
      shotNumber, std::round(static_cast<double>(dx)) + 0.0,
      std::round(static_cast<double>(dy)) + 0.0, shotNumber);
}

std::string HoledStep() { return "wait-until Player PlayerController.hasPot == true timeout 20\n"; }

struct HeadlessLevel::State {
  std::unique_ptr<eng::ScratchDirectory> data = eng::ScratchDirectory::Create("minigolf-course");
  std::unique_ptr<eng::Engine> engine;
};

HeadlessLevel::HeadlessLevel(int level, uint64_t seed, int matchCourse)
    : state_(std::make_unique<State>()) {
  eng::ResetHooks::ResetAll();
  if (!state_->data)
    eng::Log::Error(kLog, "no temporary data directory");
  else
    eng::Application::SetPersistentDataPath(state_->data->path());
  eng::Application::SetHeadless(true);
  eng::Random::InitState(seed);
  eng::Clock::SetFixed(eng::DateTime::FromParts(2026, 1, 1, 12, 0, 0));
  state_->engine = std::make_unique<eng::Engine>(eng::EngineConfig{.headless = true});
  BindScreenHooks();
  // What the start-up scene leaves behind for the game scene.
  try {
    eng::Resources::Instantiate("Catalogue/Catalogue");
  } catch (const eng::TemplateError& e) {
    eng::Log::Error(kLog, "no catalogue: ", e.what());
  }
  SetCommandLineSelection(0, level);
  if (matchCourse >= 0) {
    LevelType::type = LevelType::Type::PVP;
    LevelManager::matchCourse = matchCourse;
  }
  RegisterGameScene();
  eng::SceneManager::LoadSceneImmediate(kGameSceneIndex);
}

HeadlessLevel::~HeadlessLevel() {
  state_->engine.reset();
  eng::ResetHooks::ResetAll();
}

bool HeadlessLevel::Frame(eng::ScenarioRunner* runner) {
  const bool stepsLeft = runner && runner->BeforeFrame(kFrame);
  state_->engine->Tick(kFrame);
  eng::Clock::Advance(kFrame);
  ++frames_;
  return stepsLeft;
}

eng::GameObject* HeadlessLevel::player() const { return eng::GameObject::Find(objects::kPlayer); }

PlayerController* HeadlessLevel::controller() const {
  eng::GameObject* p = player();
  return p ? p->GetComponent<PlayerController>() : nullptr;
}

PlayResult PlayLevel(int level, const eng::Scenario& scenario, const PlayOptions& options) {
  PlayResult r;
  for (const auto& s : scenario.steps)
    if (s.verb == "drag") ++r.strikes;

  PlayedCourse course(level, options.courseFile);
  if (!course.error.empty()) {
    r.error = course.error;
    return r;
  }
  HeadlessLevel game(level, options.seed);
  std::ostringstream discard;
  eng::ScenarioRunner runner(scenario, options.out ? *options.out : discard);
  uint64_t hash = 0xcbf29ce484222325ull;
  // The ball is watched from when the level has put it on the tee.
  bool onTee = false;
  int settle = -1;  // frames left once the steps are done
  for (;;) {
    const bool stepsLeft = game.Frame(&runner);
    if (runner.failed()) {
      r.scenarioFailed = true;
      break;
    }
    if (!stepsLeft && settle < 0) settle = options.settleFrames;
    eng::GameObject* player = game.player();
    auto* pc = game.controller();
    if (!pc) {
      if (game.frames() > 10) {
        r.error = "the level has no ball";
        break;
      }
      continue;
    }
    r.started = true;
    const eng::Vec3 at = player->transform().position();
    HashPosition(hash, at);
    auto* watch = player->GetComponent<SurfaceWatch>();
    if (!watch) watch = player->AddComponent<SurfaceWatch>();
    onTee = onTee || eng::Distance(at, course.tee) < 0.05f;
    std::string off = onTee ? course.bounds->Check(at) : std::string();
    if (off.empty() && onTee) off = watch->touched;
    if (!off.empty()) {
      r.offCourse = Fmt("frame %ld: the ball %s", game.frames(), off.c_str());
      break;
    }
    if (pc->hasPot) {
      r.holedFrame = game.frames();
      if (auto* hud = player->GetComponent<HeadsUpDisplay>()) r.shots = hud->ShotsPlayed;
      break;
    }
    if (settle >= 0) {
      // The steps are done: wait for the ball to stop (a strike just made has a few
      // frames to get going) or for the time to run out.
      const bool resting = pc->rb && pc->rb->IsSleeping() && !pc->shotStarted && !pc->rewinding;
      if ((resting && settle < options.settleFrames - 30) || settle == 0) break;
      --settle;
    }
  }
  r.frames = game.frames();
  r.pathHash = hash;
  if (eng::GameObject* player = game.player()) {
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
  return r;
}

}  // namespace golf
