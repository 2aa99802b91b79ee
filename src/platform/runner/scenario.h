#pragma once
// Scenario files for the headless runner: a list of steps, one per line, that play
// the game through the same input the player gives. Each probe prints one JSON line.
// The format is described in docs/scenarios.md.
//
// Every step kind is an entry in one table (verb, argument count, handler). The engine
// registers the generic steps; game modules add their own with a
// `ScenarioStepRegistration` at namespace scope, like component types.

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflection.h"

namespace eng {

class GameObject;

struct ScenarioStep {
  std::string verb;
  std::vector<std::string> args;
  std::vector<bool> quoted;  // per argument: written in double quotes (always text)
  int line = 0;
};

struct Scenario {
  std::string name;
  std::vector<ScenarioStep> steps;
  // Throws std::runtime_error naming the file and line on a malformed step.
  static Scenario Parse(const std::string& text, const std::string& name = "scenario");
  static Scenario Load(const std::string& path);
};

// How the runner turns objects into screen points and reads game facts; the modules
// that know (camera, interface, game services) fill these in.
struct ScenarioHooks {
  // Screen point of a world position as seen by the main camera.
  static inline std::function<std::optional<Vec2>(const Vec3&)> worldToScreen;
  // Screen point of an interface element (centre of its rectangle), if it is one.
  static inline std::function<std::optional<Vec2>(const GameObject&)> interfacePoint;
  // The analytics events logged so far.
  static inline std::function<std::vector<std::string>()> analyticsEvents;
  // The full-screen advertisement on screen: "close" or "finish" it; false when none.
  static inline std::function<bool(const std::string& how)> advertisement;
  // What the advertisement on screen is ({"network", "format", "unit", ...}), null when none.
  static inline std::function<Json()> advertisementShowing;
};

// Progress of the step that is running; reset to these values before each step.
struct StepProgress {
  int frames = -1;       // frames left (wait) or the total of a timed gesture
  long deadline = -1;    // frame at which a waiting step gives up
  int phase = -1;        // how far a multi-frame step has got
  bool applied = false;  // the step's input went out; it takes effect on the next frame
  Vec2 from{0}, by{0};
  std::chrono::steady_clock::time_point started{};  // when a step that waits on a request began
};

class ScenarioRunner;

// A JSON value as one output line; text that is not UTF-8 (a typo in a file, a
// stored value) shows replacement characters instead of failing the run.
std::string DumpLine(const Json& j);

// What a step handler works with: its arguments, the runner's output and its progress.
class StepContext {
 public:
  StepContext(ScenarioRunner& runner, const ScenarioStep& step, StepProgress& progress)
      : runner_(runner), step_(step), progress_(progress) {}

  const ScenarioStep& step() const { return step_; }
  const std::vector<std::string>& args() const { return step_.args; }
  const std::string& arg(size_t i) const { return step_.args.at(i); }
  bool quoted(size_t i) const { return i < step_.quoted.size() && step_.quoted[i]; }
  StepProgress& progress() { return progress_; }

  // Argument i as a finite number from lo to hi; throws with the line named when it
  // is not one or is out of that range.
  double Number(size_t i, double lo = -kMaxCoordinate, double hi = kMaxCoordinate) const;
  // The same for any text of the step (a part of an argument).
  double NumberIn(const std::string& text, double lo, double hi) const;
  // Argument i as a whole number from lo to hi; a fraction is cut towards zero.
  int Whole(size_t i, int lo, int hi) const;

  // Bounds for numbers in steps: screen points and offsets, and the longest wait or
  // timeout (about four days at 60 frames a second).
  static constexpr double kMaxCoordinate = 1e9;
  static constexpr int kMaxFrames = 20'000'000;
  static constexpr double kMaxSeconds = kMaxFrames / 60.0;
  // Argument i as JSON: quoted text stays text, a bare word that is not JSON is a string.
  Json Value(size_t i) const;
  // The screen point that starts at argument i: "@path" or two numbers. Fails the step
  // and answers nothing when there is none; `used` tells how many arguments it took.
  std::optional<Vec2> Point(size_t i, size_t* used = nullptr);
  // The screen point of an object path (interface element or world object in view).
  std::optional<Vec2> PointOfObject(const std::string& path);

  // Writes one JSON line; the step's line number is added.
  void Print(Json line);
  // Fails the run at this step (the runner stops after it).
  void Fail(const std::string& why);

 private:
  ScenarioRunner& runner_;
  const ScenarioStep& step_;
  StepProgress& progress_;
};

// Runs one frame's share of a step: true when it is done, false to run again next frame.
using StepHandler = std::function<bool(StepContext&)>;

struct StepKind {
  std::string verb;
  size_t minArgs = 0, maxArgs = 0;
  StepHandler run;
};

// The table of step kinds.
class ScenarioSteps {
 public:
  // Adds a kind; a verb registered twice throws (two modules claiming one verb).
  static void Add(StepKind kind);
  static const StepKind* Find(const std::string& verb);
  static std::vector<std::string> Verbs();
};

struct ScenarioStepRegistration {
  ScenarioStepRegistration(std::string verb, size_t minArgs, size_t maxArgs, StepHandler run) {
    ScenarioSteps::Add({std::move(verb), minArgs, maxArgs, std::move(run)});
  }
};

class ScenarioRunner {
 public:
  ScenarioRunner(Scenario scenario, std::ostream& out);
  ~ScenarioRunner();

  // Runs the steps that are due; call once before every frame. Returns false once
  // every step has run (or the scenario failed).
  bool BeforeFrame(float frameTime);
  bool finished() const;
  bool failed() const { return failures_ > 0; }
  int failures() const { return failures_; }

 private:
  friend class StepContext;
  bool RunStep(const ScenarioStep& s);  // false: wait, run again next frame
  void Fail(const ScenarioStep& s, const std::string& why);

  Scenario scenario_;
  std::ostream& out_;
  size_t next_ = 0;
  int failures_ = 0;
  StepProgress progress_;
};

}  // namespace eng
