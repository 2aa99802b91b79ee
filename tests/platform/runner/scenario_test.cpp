// The headless runner drives a tiny scene through scripted input and prints probes.
#include "platform/runner/scenario.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/clock.h"
#include "platform/core/reflection.h"
#include "platform/input/input.h"
#include "platform/storage/stored_settings.h"
#include "support/engine_test.h"

namespace {

using eng::Json;
using testing_support::EngineTest;

// Counts presses and remembers where the pointer was released.
class Clicker : public eng::Component {
 public:
  // Scenarios reach these fields by their registered names, so a rename here must be matched by
  // the member pointers in the registration below.
  int presses = 0;
  eng::Vec2 releasedAt{0};
  bool held = false;
  void Reset() { presses = 0; }
  void Update() override {
    // GetMouseButtonDown marks the frame of the press, not the time held: the ten-frame drag in
    // the first test leaves presses at 1.
    if (eng::Input::GetMouseButtonDown(0)) ++presses;
    held = eng::Input::GetMouseButton(0);
    if (eng::Input::GetMouseButtonUp(0)) {
      const eng::Vec3 p = eng::Input::mousePosition();
      releasedAt = {p.x, p.y};
    }
  }
};
// Steps look the component up as "TestClicker", not by its C++ name. The object sits at namespace
// scope, so registration is done before a test body runs.
eng::TypeRegistration<Clicker> reg("TestClicker", [](auto& t) {
  t.Field("presses", &Clicker::presses)
      .Field("releasedAt", &Clicker::releasedAt)
      .Field("held", &Clicker::held);
  // Reset can be used by the call step because it is listed here; an unlisted name such as Explode
  // fails with "is not a registered method".
  t.Method("Reset", &Clicker::Reset);
});

// Parses the text, runs it against the fixture's engine and returns the printed lines as JSON in
// print order. Parse errors throw from here, while steps that fail at run time are counted in
// failures, which may be null.
std::vector<Json> RunScenario(EngineTest& t, const std::string& text, int* failures = nullptr) {
  std::ostringstream out;
  eng::ScenarioRunner runner(eng::Scenario::Parse(text, "test"), out);
  // The cap ends a scenario that would not finish by itself. At 1/60 s a frame, 2000 frames are
  // about 33 simulated seconds, far above the longest wait used here.
  for (int frame = 0; frame < 2000; ++frame) {
    // The runner acts before the engine's frame, so input it injects is seen by Clicker::Update in
    // that same frame.
    if (!runner.BeforeFrame(1.f / 60.f)) break;
    t.Frames(1);
  }
  if (failures) *failures = runner.failures();
  std::vector<Json> lines;
  // Each output line has to be a complete JSON document; anything else, even a blank line, makes
  // Json::parse throw.
  std::istringstream in(out.str());
  std::string line;
  while (std::getline(in, line)) lines.push_back(Json::parse(line));
  return lines;
}

class ScenarioTest : public EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    scene().CreateGameObject("Ball")->AddComponent<Clicker>();
    // Stands in for a camera with a simple map: screen x is 100 + 10 * x and screen y is 200 + 10
    // * z. Ball at the origin therefore lands on (100, 200).
    eng::ScenarioHooks::worldToScreen = [](const eng::Vec3& p) {
      return std::optional<eng::Vec2>(eng::Vec2(100 + p.x * 10, 200 + p.z * 10));
    };
  }
  void TearDown() override {
    // The hook is static and would stay set for later tests if it were not cleared here.
    eng::ScenarioHooks::worldToScreen = nullptr;
    EngineTest::TearDown();
  }
};

TEST_F(ScenarioTest, DragsProbesAndSettingsPrintOneLineEach) {
  // Starting at -1 means that a 0 afterwards was really written by RunScenario.
  int failures = -1;
  const auto lines = RunScenario(*this, R"(
    # a press on the ball, dragged back, released
    drag @Ball by 0 -150 over 10
    wait 2
    probe Ball TestClicker.presses
    probe Ball TestClicker.releasedAt
    set "level" int 4
    get "level" int
    get "missing" string
    expect Ball TestClicker.held == false
    wait-until Ball TestClicker.presses >= 1 timeout 1
  )",
                                 &failures);
  EXPECT_EQ(failures, 0);
  // The two probes, two gets, the expect and the wait-until print one line each; drag, wait and
  // set print nothing, so the indexes below skip them.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0]["value"], 1);
  // The press lands on (100, 200), and moving by (0, -150) releases at (100, 50).
  EXPECT_EQ(lines[1]["value"], Json::array({100.0, 50.0}));
  EXPECT_EQ(lines[2]["value"], 4);
  // A key that is not stored prints null and does not count as a failure.
  EXPECT_TRUE(lines[3]["value"].is_null());
  EXPECT_EQ(lines[4]["ok"], true);
  EXPECT_EQ(eng::StoredSettings::GetInt("level", 0), 4);
}

TEST_F(ScenarioTest, FailuresAreReportedWithTheirLine) {
  int failures = 0;
  const auto lines =
      RunScenario(*this, "probe Nobody X.y\nexpect Ball TestClicker.presses == 3\n", &failures);
  // Both lines go wrong, but a probe that finds nothing is merely reported; the failed expect is
  // the one that counts.
  EXPECT_EQ(failures, 1);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[0].contains("error"));  // a probe that finds nothing says why
  EXPECT_EQ(lines[1]["ok"], false);
  EXPECT_EQ(lines[1]["line"], 2);
}

TEST_F(ScenarioTest, WaitUntilGivesUpAfterItsTimeout) {
  int failures = 0;
  const auto lines =
      RunScenario(*this, "wait-until Ball TestClicker.presses == 5 timeout 0.5\n", &failures);
  // No input is scripted, so presses stays 0 and the step runs into its limit after about 30
  // frames.
  EXPECT_EQ(failures, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0]["error"].get<std::string>().find("timed out"), std::string::npos);
}

// Numbers a step cannot use fail that step with its line, the run goes on to report
// and flush, and nothing is converted out of range.
TEST_F(ScenarioTest, BadNumbersFailTheStepNamingTheLine) {
  struct Case {
    std::string step;
    const char* expect;
  };
  // The inputs fail at different stages: "1\xff" has a stray byte after the digit, nan parses but
  // fits no range, 2147483648 is one above the largest int, and 1e39 is a valid double too large
  // for a float.
  const Case cases[] = {
      {"wait 1\xff", "is not a number"},
      {"wait 1e300", "out of range"},
      {"wait 1e300s", "out of range"},
      {"wait nan", "out of range"},
      {"wait -3", "out of range"},
      {"set \"level\" int 1e20", "out of range"},
      {"set \"level\" int 2147483648", "out of range"},
      {"set \"volume\" float 1e39", "out of range"},
      {"wait-until Ball TestClicker.presses == 5 timeout 1e300", "out of range"},
      {"drag @Ball by 0 -150 over 1e12", "out of range"},
      {"drag @Ball by 1e300 0", "out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    int failures = 0;
    std::vector<Json> lines;
    ASSERT_NO_THROW(lines = RunScenario(*this, "log before\n" + c.step + "\n", &failures));
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["line"], 2);
    const std::string error = lines[1]["error"].get<std::string>();
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  // Two of the cases above tried to set "level"; a refused set must leave no entry behind, not a
  // clamped one.
  EXPECT_FALSE(eng::StoredSettings::HasKey("level"));
  // The ends of the ranges themselves are fine.
  int failures = -1;
  RunScenario(*this, "set \"level\" int 2147483647\nset \"low\" int -2147483648\nwait 0\n",
              &failures);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(eng::StoredSettings::GetInt("level", 0), 2147483647);
  // Written as a subtraction because the literal 2147483648 does not fit in an int.
  EXPECT_EQ(eng::StoredSettings::GetInt("low", 0), -2147483647 - 1);
}

// The clock step sets the device's local clock or moves it on; a fixed clock stays
// fixed, the device's own clock keeps running from the shifted time.
TEST_F(ScenarioTest, TheClockIsSetAndAdvanced) {
  struct Case {
    bool fixed;
    std::string steps;
    std::string expect;  // the clock printed by the last step
  };
  // A bare number advances by seconds, and the suffixes m, h and d scale it: 90m turns 09:00 into
  // 10:30. The running clock's expected text stops before the last digit, so the seconds may move
  // from 05 up to 09.
  const Case cases[] = {
      {true, "clock \"2026-03-01 09:00:00\"", "2026-03-01 09:00:00"},
      {true, "clock \"2026-03-01 09:00:00\"\nclock advance 3600", "2026-03-01 10:00:00"},
      {true, "clock \"2026-03-01 09:00:00\"\nclock advance 90m", "2026-03-01 10:30:00"},
      {true, "clock \"2026-03-01 09:00:00\"\nclock advance -2h", "2026-03-01 07:00:00"},
      {true, "clock \"2026-12-31 23:00:00\"\nclock advance 1d", "2027-01-01 23:00:00"},
      {false, "clock \"2031-05-05 05:05:05\"", "2031-05-05 05:05:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    // The starting date differs from all expected ones, so a clock step that did nothing would be
    // noticed.
    if (c.fixed)
      eng::Clock::SetFixed(eng::DateTime::FromParts(2026, 1, 1, 12, 0, 0));
    else
      eng::Clock::Set(nullptr);
    int failures = -1;
    const auto lines = RunScenario(*this, c.steps + "\n", &failures);
    EXPECT_EQ(failures, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["clock"].get<std::string>().substr(0, c.expect.size()), c.expect);
    // Setting or advancing must not switch between a fixed and a running clock.
    EXPECT_EQ(eng::Clock::IsFixed(), c.fixed);
  }
  // The clock is global, so the device's own one is put back before the next checks and tests.
  eng::Clock::Set(nullptr);

  // These get through Parse and fail when the step runs, hence a counted failure and an error line
  // where a malformed step would throw.
  const std::string wrong[] = {"clock \"2026-02-30 09:00:00\"", "clock tomorrow", "clock advance",
                               "clock advance soon", "clock advance 1e12d"};
  for (const std::string& step : wrong) {
    SCOPED_TRACE(step);
    int failures = 0;
    std::vector<Json> lines;
    ASSERT_NO_THROW(lines = RunScenario(*this, step + "\n", &failures));
    EXPECT_EQ(failures, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].contains("error"));
  }
}

// A step added by another module runs from the same table as the built-in ones.
eng::ScenarioStepRegistration countStep("test-count", 1, 1, [](eng::StepContext& c) {
  // Waits the given number of frames, then prints how many it waited.
  eng::StepProgress& p = c.progress();
  // A negative phase marks the first call. Returning false keeps the step current for another
  // frame: with 3, three calls count up and the fourth prints 3, while 0 prints on the first call.
  if (p.phase < 0) p.phase = 0;
  if (p.phase < static_cast<int>(c.Number(0))) {
    ++p.phase;
    return false;
  }
  c.Print({{"counted", p.phase}});
  return true;
});

TEST_F(ScenarioTest, RegisteredStepsRunFromTheTable) {
  int failures = -1;
  const auto lines = RunScenario(*this, "test-count 3\ntest-count 0\n", &failures);
  EXPECT_EQ(failures, 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["counted"], 3);
  EXPECT_EQ(lines[1]["counted"], 0);
  // The step prints just "counted"; the runner adds the line number itself.
  EXPECT_EQ(lines[1]["line"], 2);
  // A second module claiming the verb is a programming mistake, caught at start-up.
  EXPECT_THROW(
      eng::ScenarioSteps::Add({"test-count", 0, 0, [](eng::StepContext&) { return true; }}),
      std::logic_error);
}

TEST_F(ScenarioTest, QuotedObjectPointsMayHoldSpaces) {
  eng::GameObject* big = scene().CreateGameObject("Big Ball");
  big->AddComponent<Clicker>();
  // This position projects to (120, 230), so dragging by -50 in y releases at (120, 180).
  big->transform().SetPosition({2, 0, 3});
  int failures = -1;
  const auto lines = RunScenario(*this,
                                 "drag @\"Big Ball\" by 0 -50 over 5\nwait 2\n"
                                 "probe \"Big Ball\" TestClicker.releasedAt\n",
                                 &failures);
  EXPECT_EQ(failures, 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["value"], Json::array({120.0, 180.0}));
}

TEST_F(ScenarioTest, FieldsAreSetAndMethodsCalledOnActiveAndInactiveObjects) {
  eng::GameObject* hidden = scene().CreateGameObject("Hidden");
  hidden->AddComponent<Clicker>();
  // Steps must still find an object by name when it is inactive, both to write its fields and to
  // read them.
  hidden->SetActive(false);
  int failures = -1;
  const auto lines = RunScenario(*this, R"(
    set-field Ball TestClicker.presses 7
    expect Ball TestClicker.presses == 7
    call Ball TestClicker.Reset
    expect Ball TestClicker.presses == 0
    set-field Hidden TestClicker.releasedAt [3, 4]
    expect Hidden TestClicker.releasedAt == [3, 4]
    expect Hidden active == false
  )",
                                 &failures);
  EXPECT_EQ(failures, 0);
  // Four expects print; set-field and call are silent when they succeed.
  ASSERT_EQ(lines.size(), 4u);
  for (const Json& line : lines) EXPECT_EQ(line["ok"], true) << line.dump();
}

TEST_F(ScenarioTest, FieldAndCallMistakesFailWithTheReason) {
  struct Case {
    const char* step;
    const char* reason;
  };
  // The steps have no trailing newline, so this also covers a last line that ends with the text.
  for (const Case& c : {Case{"set-field Nobody TestClicker.presses 1", "no object at 'Nobody'"},
                        Case{"set-field Ball presses 1", "write Component.member"},
                        Case{"set-field Ball Missing.presses 1", "'Ball' has no Missing"},
                        Case{"set-field Ball TestClicker.presses \"many\"", "expected a number"},
                        Case{"call Ball TestClicker.Explode", "is not a registered method"}}) {
    int failures = 0;
    const auto lines = RunScenario(*this, c.step, &failures);
    EXPECT_EQ(failures, 1) << c.step;
    ASSERT_EQ(lines.size(), 1u) << c.step;
    EXPECT_NE(lines[0]["error"].get<std::string>().find(c.reason), std::string::npos)
        << c.step << ": " << lines[0].dump();
  }
}

TEST(ScenarioParseTest, QuotedValuesStayText) {
  const auto sc = eng::Scenario::Parse("expect \"Canvas/Coins\" Text.text == \"50\"\n", "test");
  ASSERT_EQ(sc.steps.size(), 1u);
  // The flags cover the arguments without the verb. The last one lets "50" be compared as text and
  // not as the number 50.
  EXPECT_EQ(sc.steps[0].quoted, (std::vector<bool>{true, false, false, true}));
}

TEST(ScenarioParseTest, MalformedStepsNameTheLine) {
  struct Case {
    const char* text;
    const char* expect;
  };
  for (const Case& c :
       {Case{"jump 3", "test:1: unknown step 'jump'"}, Case{"wait\n", "test:1: 'wait' takes"},
        Case{"\n\nprobe \"unterminated", "test:3: unterminated quote"}}) {
    try {
      eng::Scenario::Parse(c.text, "test");
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
    }
  }
}

}  // namespace
