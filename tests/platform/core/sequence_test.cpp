// Timed sequences: each wait resumes on the right frame and stops with its object.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/coroutine_scheduler.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "support/engine_test.h"

namespace {

using testing_support::EngineTest;

// An empty component that serves only as the owner of the routines started below.
class Host : public eng::Component {};

// Both fields stay at -1 until the routine passes its wait, so -1 means still waiting, while 0 is
// a real frame number. The routine writes through a plain pointer, so the Marker must outlive it.
struct Marker {
  long frame = -1;
  float time = -1;
};

eng::Routine WaitSeconds(Marker* m, float s) {
  co_await eng::WaitForSeconds{s};
  m->frame = eng::Time::frameCount;
  m->time = eng::Time::time;
}
eng::Routine WaitRealtime(Marker* m, float s) {
  co_await eng::WaitForSecondsRealtime{s};
  m->frame = eng::Time::frameCount;
}
eng::Routine WaitFrame(Marker* m) {
  co_await eng::NextFrame{};
  m->frame = eng::Time::frameCount;
}
eng::Routine WaitEnd(Marker* m) {
  co_await eng::WaitForEndOfFrame{};
  m->frame = eng::Time::frameCount;
}
eng::Routine WaitFixed(Marker* m) {
  co_await eng::WaitForFixedUpdate{};
  m->frame = eng::Time::frameCount;
}
// The condition holds the pointer rather than the value, so it sees changes made to the flag after
// the routine started.
eng::Routine WaitUntilFlag(Marker* m, bool* flag) {
  co_await eng::WaitUntil{[flag] { return *flag; }};
  m->frame = eng::Time::frameCount;
}
eng::Routine WaitWhileFlag(Marker* m, bool* flag) {
  co_await eng::WaitWhile{[flag] { return *flag; }};
  m->frame = eng::Time::frameCount;
}
eng::Routine Inner(std::vector<std::string>* log) {
  log->push_back("inner start");
  co_await eng::NextFrame{};
  log->push_back("inner end");
}
eng::Routine Outer(std::vector<std::string>* log) {
  log->push_back("outer start");
  co_await Inner(log);
  log->push_back("outer after inner");
}
eng::Routine Forever(int* ticks) {
  for (;;) {
    ++*ticks;
    co_await eng::NextFrame{};
  }
}
// Each level awaits the next and none waits for a frame, so the whole chain completes within the
// first run. Only depth 0 counts, which makes the total 1 for any starting depth of 0 or more.
eng::Routine Deep(int depth, int* reached) {
  if (depth == 0) {
    ++*reached;
    co_return;
  }
  co_await Deep(depth - 1, reached);
}

class SequenceTest : public EngineTest {
 public:
  Host* host = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    host = scene().CreateGameObject("host")->AddComponent<Host>();
  }
};

TEST_F(SequenceTest, EachWaitResumesOnTheRightFrame) {
  // Started during frame 0 (before any Tick); frames are 0.1 s long.
  Marker seconds, realtime, frame, end, fixed;
  // Time reads 0.1, 0.2, 0.3 after successive frames, so 0.25 s is first reached on frame 3.
  host->StartCoroutine(WaitSeconds(&seconds, 0.25f));
  // Elapsed real time is 0.1 after one frame and 0.2 after two, so 0.15 s ends on frame 2.
  host->StartCoroutine(WaitRealtime(&realtime, 0.15f));
  host->StartCoroutine(WaitFrame(&frame));
  host->StartCoroutine(WaitEnd(&end));
  host->StartCoroutine(WaitFixed(&fixed));
  Frames(5, 0.1f);
  EXPECT_EQ(frame.frame, 1);
  EXPECT_EQ(end.frame, 1);
  EXPECT_EQ(fixed.frame, 1);
  EXPECT_EQ(realtime.frame, 2);
  EXPECT_EQ(seconds.frame, 3);  // time 0.3 >= 0.25
  EXPECT_NEAR(seconds.time, 0.3f, 1e-5f);
}

TEST_F(SequenceTest, ScaledWaitsFollowTimeScaleRealtimeDoesNot) {
  Marker scaled, real;
  eng::Time::timeScale = 0.f;
  // With a scale of 0 the scaled clock stands still, so this wait makes no progress over five
  // frames while the realtime wait ends on the first. Once the scale is 1 again, frame 6 supplies
  // the 0.1 s it needs.
  host->StartCoroutine(WaitSeconds(&scaled, 0.1f));
  host->StartCoroutine(WaitRealtime(&real, 0.1f));
  Frames(5, 0.1f);
  EXPECT_EQ(scaled.frame, -1);
  EXPECT_EQ(real.frame, 1);
  eng::Time::timeScale = 1.f;
  Frames(1, 0.1f);
  EXPECT_EQ(scaled.frame, 6);
}

TEST_F(SequenceTest, ConditionsAreTestedAtOnceThenEveryFrame) {
  bool flag = true;
  Marker untilNow, whileLater;
  host->StartCoroutine(WaitUntilFlag(&untilNow, &flag));
  EXPECT_EQ(untilNow.frame, 0) << "a condition already met goes on without waiting";
  // The flag is still true, so this one has to wait. The flag is cleared after frame 3 and noticed
  // on frame 4.
  host->StartCoroutine(WaitWhileFlag(&whileLater, &flag));
  Frames(3);
  EXPECT_EQ(whileLater.frame, -1);
  flag = false;
  Frames(1);
  EXPECT_EQ(whileLater.frame, 4);
}

TEST_F(SequenceTest, AwaitingAnotherSequenceRunsItToItsEnd) {
  std::vector<std::string> log;
  host->StartCoroutine(Outer(&log));
  // StartCoroutine runs the body at once, through the nested call, up to the first real wait.
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  // One frame is enough for both remaining entries: the outer routine goes on in the same frame in
  // which the inner one ends.
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start", "inner end",
                                           "outer after inner"}));
}

TEST_F(SequenceTest, LongChainsOfImmediateSequencesDoNotGrowTheStack) {
  int reached = 0;
  // If every level nested a native call, 20000 levels would use a great deal of stack.
  host->StartCoroutine(Deep(20000, &reached));
  EXPECT_EQ(reached, 1);
}

TEST_F(SequenceTest, StopsWithDeactivationDestructionAndByHandle) {
  int a = 0, b = 0, c = 0;
  eng::GameObject* other = scene().CreateGameObject("other");
  Host* h2 = other->AddComponent<Host>();
  eng::GameObject* third = scene().CreateGameObject("third");
  Host* h3 = third->AddComponent<Host>();
  auto handle = host->StartCoroutine(Forever(&a));
  h2->StartCoroutine(Forever(&b));
  h3->StartCoroutine(Forever(&c));
  Frames(2);
  // One tick comes from the start itself and one from each of the two frames.
  EXPECT_EQ(a, 3);
  host->StopCoroutine(handle);
  other->SetActive(false);
  eng::Destroy(third);
  Frames(3);
  other->SetActive(true);  // reactivation does not resume a stopped sequence
  Frames(2);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 4) << "a destroyed object's sequences run until the end of that frame";
  // Reactivating the object brought nothing back, so the scheduler ends up with no routine at all.
  EXPECT_EQ(engine->scheduler().runningCount(), 0u);
}

TEST_F(SequenceTest, DelayedCallsOnceAndRepeatingOnScaledTime) {
  int once = 0, repeat = 0;
  host->Invoke([&] { ++once; }, 0.25f);
  host->InvokeRepeating([&] { ++repeat; }, 0.1f, 0.2f);
  Frames(10, 0.1f);  // 1.0 s: repeat at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeat, 5);
  // Without the cancel, the repeating call would fire again at 1.1, 1.3 and 1.5 s.
  host->CancelInvoke();
  Frames(5, 0.1f);
  EXPECT_EQ(repeat, 5);
  EXPECT_FALSE(host->IsInvoking());
}

}  // namespace
