/*
 * Plays a scripted scenario on a course in a headless game and measures what the ball did; it also
 * writes the text steps that such scenarios are made of. PlayCourse first builds the course for
 * itself, to get its bounds, tee and best target, then opens a HeadlessLevel and advances it frame
 * by frame. The ball's position in a frame goes into the path hash and the bounds check, while a
 * component on the ball reports contacts. Clock, random seed and level selection are class-wide
 * state, so a level resets them on opening and again on closing.
 */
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
#include "level/game_manager.h"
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
  // The first call only measures. The second may write size() + 1 bytes because the terminator
  // lands on the string's own closing null. A negative result, an encoding error, gives an empty
  // string.
  const int n = std::snprintf(nullptr, 0, f, a...);
  std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::snprintf(s.data(), s.size() + 1, f, a...);
  return s;
}

// FNV-1a over the ball's position, a millimetre grid, once per frame.
void HashPosition(uint64_t& h, const eng::Vec3& p) {
  for (float v : {p.x, p.y, p.z}) {
    // Rounding hides differences smaller than the grid: 1.2341 and 1.2344 both become 1234, while
    // 1.2346 becomes 1235.
    const auto q = static_cast<int64_t>(std::llround(static_cast<double>(v) * 1000.0));
    uint64_t bits = 0;
    std::memcpy(&bits, &q, sizeof bits);
    // Bytes are taken by shifting, lowest first, so the hash does not depend on the machine's byte
    // order.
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
    // Without a positive depth the point is not in front of the camera, and its x and y would name
    // a misleading place on the screen.
    if (p.z <= 0) return std::nullopt;
    return eng::Vec2(p.x, p.y);
  };
  eng::ScenarioHooks::interfacePoint = [](const eng::GameObject& go) -> std::optional<eng::Vec2> {
    const auto* rect = go.GetComponent<eng::RectTransform>();
    if (!rect) return std::nullopt;
    return eng::RectTransformUtility::ElementScreenCentre(*rect);
  };
}

// Rides on the ball and notes the first time it comes to rest or roll on top of
// something that is not a playing surface: a rail, a wall, a block, a bumper.
class SurfaceWatch : public eng::Component {
 public:
  std::string touched;  // empty until then

  // Both events are needed: a ball can first meet a rail from the side and climb onto its top
  // later, during the same contact.
  void OnCollisionEnter(const eng::Collision& c) override { Look(c); }
  void OnCollisionStay(const eng::Collision& c) override { Look(c); }

 private:
  void Look(const eng::Collision& c) {
    if (!touched.empty() || CourseBounds::PlayingSurface(c.tag)) return;
    // A normal with y of at least 0.8 belongs to a surface tilted less than about 37 degrees, so a
    // knock against an upright side is passed over.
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

// Where a bonus course pays most: the lucky shot's centre, or the mini-game target
// with the highest multiplier (the first of equals).
struct BonusGoal {
  eng::Vec3 at{0};
  int multiplier = 0;
};

// The lucky shot keeps a multiplier of 0, since it is judged by ring. A mini-game without a paying
// target also returns 0, with the origin as its point.
BonusGoal BestGoal(const CourseDesc& d, const BuiltCourse& built) {
  BonusGoal best;
  if (d.kind == CourseKind::LuckyShot) {
    best.at = built.cup;
    return best;
  }
  auto offer = [&](int multiplier, const eng::Vec3& at) {
    if (multiplier > best.multiplier) best = {at, multiplier};
  };
  for (const Piece& piece : d.pieces) {
    if (const auto* r = std::get_if<RingsPiece>(&piece)) {
      // Only the inner band is offered, with the rings' centre as the aim, so this is the best of
      // the target as long as no outer band pays more.
      offer(r->multipliers[0], d.World(r->at));
    } else if (const auto* cup = std::get_if<CupPiece>(&piece)) {
      offer(cup->multiplier, d.World({float(cup->col), float(cup->row)}));
    } else if (const auto* z = std::get_if<ZonePiece>(&piece)) {
      // The aim is the middle of the zone: corners (2, 4) and (4, 8) give grid point (3, 6).
      offer(z->multiplier,
            d.World({(z->from.col + z->to.col) * 0.5f, (z->from.row + z->to.row) * 0.5f}));
    }
  }
  return best;
}

// The course being played and the bounds of its playing surface, built from the
// file (the level's own, or the one played in its place, whose template then
// stands in for the level's until the run ends).
struct PlayedCourse {
  // Filled only when the file loads and builds. PlayCourse returns on a non-empty error before it
  // dereferences this.
  std::optional<CourseBounds> bounds;
  eng::Vec3 tee{0};  // "Player Position"
  bool replaced = false;
  std::string error;
  int completionReward = 0;
  BonusGoal goal;

  PlayedCourse(const CourseId& id, const fs::path& override) {
    const std::string path = id.ResourcePath();
    const fs::path file =
        override.empty() ? eng::Resources::root() / (path + ".course.json") : override;
    try {
      const CourseDesc desc = LoadCourseFile(file.string());
      BuiltCourse built = BuildCourse(desc, path);
      bounds.emplace(desc, built);
      tee = built.start;
      completionReward = desc.completionReward;
      goal = BestGoal(desc, built);
      if (!override.empty()) {
        // Moving the template out comes last, after the bounds, tee and goal have been taken from
        // the built course.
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
  return SolutionPath(dir, CourseId{CourseId::Kind::Level, level});
}

fs::path SolutionPath(const fs::path& dir, const CourseId& course) {
  return dir / (course.FileStem() + ".txt");
}

// The number is also the shot count the step waits for, so shots must be numbered from 1 without
// gaps.
std::string ShotSteps(int shotNumber, float dx, float dy) {
  // Adding 0.0 turns a negative zero into a plain one: a pull of -0.3 rounds to -0.0 and would
  // otherwise be printed as "-0".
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

std::string OpeningSteps(const CourseId& course) {
  if (course.kind != CourseId::Kind::LuckyShot) return {};
  return "# the lucky shot's panel: play\n"
         "wait-until \"In-Game Interface/Lucky Shot Panel\" active == true timeout 10\n"
         "wait 1s\n"
         "press \"In-Game Interface/Lucky Shot Panel/Card/Play Button\"\n";
}

std::string ClosingStep(const CourseId& course) {
  switch (course.kind) {
    case CourseId::Kind::Level:
      break;
    case CourseId::Kind::LuckyShot:
      return "wait-until \"Game Manager\" GameManager.LSReward == L timeout 30\n";
    case CourseId::Kind::MiniGame: {
      // Stays 0 if the course cannot be loaded or built; the error is logged and a step is still
      // returned.
      int coins = 0;
      try {
        const fs::path file = eng::Resources::root() / (course.ResourcePath() + ".course.json");
        const CourseDesc d = LoadCourseFile(file.string());
        // The payout is the course's reward times its best multiplier: 20 coins at x10 make the
        // step wait for 200.
        coins = d.completionReward * BestGoal(d, BuildCourse(d, course.ResourcePath())).multiplier;
      } catch (const std::exception& e) {
        eng::Log::Error(kLog, course.Name(), ": ", e.what());
      }
      return Fmt("wait-until \"Game Manager\" GameManager.rewardAmount == %d timeout 30\n", coins);
    }
  }
  return HoledStep();
}

// Members are destroyed in reverse order, so the data directory outlives the engine that uses it.
struct HeadlessLevel::State {
  std::unique_ptr<eng::ScratchDirectory> data = eng::ScratchDirectory::Create("minigolf-course");
  std::unique_ptr<eng::Engine> engine;
};

HeadlessLevel::HeadlessLevel(int level, uint64_t seed, int matchCourse)
    : state_(std::make_unique<State>()) {
  Open(CourseId{CourseId::Kind::Level, level}, seed, matchCourse);
}

HeadlessLevel::HeadlessLevel(const CourseId& course, uint64_t seed)
    : state_(std::make_unique<State>()) {
  Open(course, seed, -1);
}

void HeadlessLevel::Open(const CourseId& course, uint64_t seed, int matchCourse) {
  // The reset has to come before the settings below, so that it cannot undo them.
  eng::ResetHooks::ResetAll();
  if (!state_->data)
    eng::Log::Error(kLog, "no temporary data directory");
  else
    eng::Application::SetPersistentDataPath(state_->data->path());
  eng::Application::SetHeadless(true);
  // The given seed, together with a fixed clock and a constant frame time, is what makes the path
  // hashes of two runs comparable.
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
  if (course.bonus()) {
    SetCommandLineSelection(0, 1);
    LevelType::type = course.kind == CourseId::Kind::LuckyShot ? LevelType::Type::LUCKY_SHOT
                                                               : LevelType::Type::MINI_GAME;
    // Course numbers start at 1 and this index at 0, so bonus course 3 is index 2.
    LevelManager::bonusCourse = course.number - 1;
  } else {
    SetCommandLineSelection(0, course.number);
  }
  // Match course 0 is valid, hence -1 for none. This comes after the selection above because it
  // replaces the level type.
  if (matchCourse >= 0) {
    LevelType::type = LevelType::Type::PVP;
    LevelManager::matchCourse = matchCourse;
  }
  RegisterGameScene();
  eng::SceneManager::LoadSceneImmediate(kGameSceneIndex);
}

HeadlessLevel::~HeadlessLevel() {
  // The engine goes first, so its objects are torn down before the class-wide state they may use
  // is reset.
  state_->engine.reset();
  eng::ResetHooks::ResetAll();
}

bool HeadlessLevel::Frame(eng::ScenarioRunner* runner) {
  // The runner acts before the tick, so its input is there for the frame being played. Without a
  // runner the result is false.
  const bool stepsLeft = runner && runner->BeforeFrame(kFrame);
  state_->engine->Tick(kFrame);
  eng::Clock::Advance(kFrame);
  ++frames_;
  return stepsLeft;
}

eng::GameObject* HeadlessLevel::player() const { return eng::GameObject::Find(objects::kPlayer); }

// Null while there is no ball or it has no controller; PlayCourse relies on this in the first
// frames.
PlayerController* HeadlessLevel::controller() const {
  eng::GameObject* p = player();
  return p ? p->GetComponent<PlayerController>() : nullptr;
}

PlayResult PlayLevel(int level, const eng::Scenario& scenario, const PlayOptions& options) {
  return PlayCourse(CourseId{CourseId::Kind::Level, level}, scenario, options);
}

PlayResult PlayCourse(const CourseId& id, const eng::Scenario& scenario,
                      const PlayOptions& options) {
  PlayResult r;
  r.kind = id.kind;
  // Counted from the script, so drags that the run never reaches are included.
  for (const auto& s : scenario.steps)
    if (s.verb == "drag") ++r.strikes;

  // Declared before the game and so destroyed after it: a replacement template is in place when
  // the scene loads, and the cache is cleared once the game is gone.
  PlayedCourse course(id, options.courseFile);
  if (!course.error.empty()) {
    r.error = course.error;
    return r;
  }
  r.goal = course.goal.at;
  r.bestMultiplier = course.goal.multiplier;
  HeadlessLevel game(id, options.seed);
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
    // The countdown starts once; the test for a negative value keeps later frames from setting it
    // back to the full allowance.
    if (!stepsLeft && settle < 0) settle = options.settleFrames;
    eng::GameObject* player = game.player();
    auto* pc = game.controller();
    if (!pc) {
      // The scene has ten frames to produce a ball; the run is given up on the eleventh.
      if (game.frames() > 10) {
        r.error = "the level has no ball";
        break;
      }
      continue;
    }
    r.started = true;
    const eng::Vec3 at = player->transform().position();
    HashPosition(hash, at);
    // Looked up again in each frame, so the watch is added on the first frame with a ball and also
    // to a player object that replaces it.
    auto* watch = player->GetComponent<SurfaceWatch>();
    if (!watch) watch = player->AddComponent<SurfaceWatch>();
    onTee = onTee || eng::Distance(at, course.tee) < 0.05f;
    std::string off = onTee ? course.bounds->Check(at) : std::string();
    if (off.empty() && onTee) off = watch->touched;
    // This comes before the test for the cup, so a ball that leaves the course and drops in during
    // the same frame counts as off course.
    if (!off.empty()) {
      r.offCourse = Fmt("frame %ld: the ball %s", game.frames(), off.c_str());
      break;
    }
    if (pc->hasPot) {
      r.holedFrame = game.frames();
      if (auto* hud = player->GetComponent<HeadsUpDisplay>()) r.shots = hud->ShotsPlayed;
      break;
    }
    // A bonus course is over once its shot has been scored.
    if (const GameManager* gm = GameManager::instance.get(); gm && id.bonus()) {
      if (id.kind == CourseId::Kind::LuckyShot && !gm->LSReward.empty()) {
        r.luckyShot = gm->LSReward;
        break;
      }
      if (id.kind == CourseId::Kind::MiniGame && gm->rewardAmount > 0) {
        r.reward = gm->rewardAmount;
        // Dividing recovers the multiplier: 200 coins on a reward of 20 give 10. A course without
        // a reward gives 0 instead of dividing by zero.
        r.multiplier = course.completionReward > 0 ? r.reward / course.completionReward : 0;
        break;
      }
    }
    // With the default 1800 frames, a sleeping ball ends the run from a count of 1769 down, about
    // half a second after the steps finish. With 30 frames or fewer, only a count of 0 ends the
    // wait.
    if (settle >= 0) {
      // The steps are done: wait for the ball to stop (a strike just made has a few
      // frames to get going) or for the time to run out.
      const bool resting = pc->rb && pc->rb->IsSleeping() && !pc->shotStarted && !pc->rewinding;
      // A bonus course's score comes a little after the ball has come to rest.
      if ((resting && !id.bonus() && settle < options.settleFrames - 30) || settle == 0) break;
      --settle;
    }
  }
  r.frames = game.frames();
  r.pathHash = hash;
  // Read however the loop ended. If there is no display the allowance stays 0, and solved() is
  // then false for a numbered level.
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
