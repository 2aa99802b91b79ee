// A whole headless game frame on level 12 ("Grand Tour") while the ball rolls:
//   BM_GameFrame  one frame of the game scene (input, scripts, physics, cameras,
//                 effects, interface), the ball moving after the first strike of the
//                 level's recorded solution. When the ball stops or drops, the level
//                 is loaded and struck again outside the timing.

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "ball/player_controller.h"
#include "course/course_solutions.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/runner/scenario.h"

namespace {

constexpr int kLevel = 12;

// The first strike of the recorded solution, or a plain pull up the course when
// there is none.
eng::Scenario FirstStrike() {
  std::string strike;
  try {
    const eng::Scenario solution =
        eng::Scenario::Load(golf::SolutionPath(golf::DefaultSolutionDir(), kLevel).string());
    for (const auto& s : solution.steps)
      if (s.verb == "drag") {
        std::string line = s.verb;
        for (const auto& a : s.args) line += " " + a;
        strike = line + "\n";
        break;
      }
  } catch (const std::exception&) {
  }
  if (strike.empty()) strike = "drag @Player by 0 -220 over 20\n";
  return eng::Scenario::Parse(
      "wait-until Player PlayerController.shotReady == true timeout 30\n" + strike +
          "wait-until Player HeadsUpDisplay.ShotsPlayed == 1 timeout 3\nwait 10\n",
      "strike");
}

// A loaded level with the ball rolling.
std::unique_ptr<golf::HeadlessLevel> RollingBall(const eng::Scenario& strike) {
  auto game = std::make_unique<golf::HeadlessLevel>(kLevel);
  std::ostringstream out;
  eng::ScenarioRunner runner(strike, out);
  while (game->Frame(&runner) && game->frames() < 60 * 60) {
  }
  return game;
}

bool Rolling(const golf::HeadlessLevel& game) {
  const golf::PlayerController* pc = game.controller();
  return pc && !pc->hasPot && pc->rb && !pc->rb->IsSleeping();
}

void BM_GameFrame(benchmark::State& state) {
  eng::Log::SetStderrLevel(eng::LogLevel::Error);
  const eng::Scenario strike = FirstStrike();
  std::unique_ptr<golf::HeadlessLevel> game = RollingBall(strike);
  if (!Rolling(*game)) {
    state.SkipWithError("the ball does not roll after the first strike of level 12");
    return;
  }
  for (auto _ : state) {
    game->Frame();
    if (!Rolling(*game)) {
      state.PauseTiming();
      game.reset();
      game = RollingBall(strike);
      state.ResumeTiming();
    }
  }
  game.reset();
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
