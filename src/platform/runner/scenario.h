#pragma once
// Scenario files for the headless runner: a list of steps, one per line, that play
// the game through the same input the player gives. Each probe prints one JSON line.
// The format is described in docs/scenarios.md.

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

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
  // A rewarded or interstitial advertisement that is showing: close or finish it.
  static inline std::function<bool(const std::string& how)> advertisement;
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
  struct State;
  bool RunStep(const ScenarioStep& s);  // false: wait, run again next frame
  void Fail(const ScenarioStep& s, const std::string& why);
  std::optional<Vec2> PointOf(const ScenarioStep& s, const std::string& target);

  Scenario scenario_;
  std::ostream& out_;
  size_t next_ = 0;
  int failures_ = 0;
  std::unique_ptr<State> state_;
};

}  // namespace eng
