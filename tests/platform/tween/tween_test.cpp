/*
 * Checks the tween engine by stepping frames of fixed length and comparing the sampled values with
 * results worked out by hand. Tweens come from two routes: static factories on Tween, which return
 * a handle for chaining settings and killing, and TweenAnimation components, which are filled in
 * as data and driven by method or by id. Expected values depend on the time run so far, so the
 * calls within a test cannot be reordered. Callbacks write into local variables, which the
 * assertions read between steps.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/tween/tween_animation.h"
#include "support/engine_test.h"

namespace {

using eng::Ease;
using eng::Tween;
using eng::Vec3;

class TweenTest : public testing_support::EngineTest {
 protected:
  eng::GameObject* Make(const char* name) { return scene().CreateGameObject(name); }
  // Exact quarter seconds of frame time.
  void Seconds(float s) { Frames(int(std::lround(s / 0.25f)), 0.25f); }
};

// A value tween from 0 to 1 over one second, sampled at quarter seconds, for every
// family of curves in, out and in-out. Reference values from the curves' formulas.
TEST_F(TweenTest, EaseCurvesAtChosenTimes) {
  struct Case {
    Ease ease;
    float at25, at50, at75;
  };
  // Out rows mirror their In rows: out(t) = 1 - in(1 - t). InQuad at 0.75 is 0.5625, so OutQuad at
  // 0.25 is 0.4375. The Back and Elastic rows leave the range 0 to 1, so the engine must not clamp
  // eased values.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.5f, 0.75f},
      {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
      {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
      {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
      {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
      {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
      {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
      {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825391f},
      {Ease::OutBack, 0.8174609f, 1.0876975f, 1.0641366f},
      {Ease::InOutBack, -0.0996818f, 0.5f, 1.0996818f},
      {Ease::InElastic, -0.0055243f, -0.015625f, 0.0883883f},
      {Ease::OutElastic, 0.9116117f, 1.015625f, 1.0055243f},
      {Ease::InBounce, 0.0273438f, 0.234375f, 0.5273438f},
      {Ease::OutBounce, 0.4726562f, 0.765625f, 0.9726562f},
      {Ease::InOutBounce, 0.1171875f, 0.5f, 0.8828125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(eng::EaseName(c.ease)));
    // Starts far outside what the curves reach, so a callback that never runs cannot pass for a
    // sample.
    float v = -100.f;
    Tween::Value(0.f, 1.f, 1.f, [&](float x) { v = x; }).SetEase(c.ease);
    Seconds(0.25f);
    EXPECT_NEAR(v, c.at25, 1e-4f);
    Seconds(0.25f);
    EXPECT_NEAR(v, c.at50, 1e-4f);
    Seconds(0.25f);
    EXPECT_NEAR(v, c.at75, 1e-4f);
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(v, 1.f);
    // The count is read one frame after the end value arrives. It must be zero before the next
    // case, because the callback refers to this iteration's v.
    Frames(1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
  }
}

TEST_F(TweenTest, DelayCallbacksAndRealTime) {
  std::vector<std::string> log;
  float scaled = 0.f, real = 0.f;
  Tween::Value(0.f, 10.f, 1.f, [&](float x) { scaled = x; })
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnStart([&] { log.push_back("start " + std::to_string(eng::Time::frameCount)); })
      .OnComplete([&] { log.push_back("complete " + std::to_string(eng::Time::frameCount)); });
  // SetUpdate(true) puts this tween on real time, so it ignores timeScale. It has no delay and is
  // therefore at 2.5 after the first frame, while the other is still waiting.
  Tween::Value(0.f, 10.f, 1.f, [&](float x) { real = x; }).SetEase(Ease::Linear).SetUpdate(true);
  Seconds(0.25f);
  EXPECT_TRUE(log.empty());
  EXPECT_FLOAT_EQ(real, 2.5f);
  Seconds(0.5f);  // the delay is over after 0.5 s; 0.25 s of play
  EXPECT_FLOAT_EQ(scaled, 2.5f);
  ASSERT_EQ(log.size(), 1u);
  // The start callback belongs to the end of the delay, not to creation: 0.5 s is used up in the
  // second quarter-second frame.
  EXPECT_EQ(log[0], "start 2");

  eng::Time::timeScale = 0.f;  // paused game: only the real-time tween moves
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(scaled, 2.5f);
  EXPECT_FLOAT_EQ(real, 10.f);
  eng::Time::timeScale = 1.f;
  Seconds(0.75f);
  EXPECT_FLOAT_EQ(scaled, 10.f);
  ASSERT_EQ(log.size(), 2u);
  // The paused frame still counts: 1 + 2 + 1 + 3 frames make 7. Play time is 0.25 s before the
  // pause and 0.75 s after it.
  EXPECT_EQ(log[1], "complete 7");
}

TEST_F(TweenTest, TransformTweensJumpLoopsAndIntegers) {
  auto* ball = Make("Ball");
  ball->transform().SetPosition({0, 1, 0});
  // One hop of height 2 in one second. Halfway, x is 2 and y is the base 1 plus the full 2.
  Tween::Jump(ball->transform(), {4, 1, 0}, 2.f, 1, 1.f).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_NEAR(ball->transform().position().x, 2.f, 1e-5f);
  EXPECT_NEAR(ball->transform().position().y, 3.f, 1e-5f);  // the top of the hop
  Seconds(0.5f);
  EXPECT_NEAR(glm::length(ball->transform().position() - Vec3(4, 1, 0)), 0.f, 1e-5f);

  auto* panel = Make("Panel");
  // Two loops of one second each. At 1.25 s the second loop is a quarter of the way back, 2 - 0.25
  // = 1.75, and it finishes at the starting scale, not at the end value.
  Tween::Scale(panel->transform(), 2.f, 1.f).SetEase(Ease::Linear).SetLoops(2, eng::LoopType::Yoyo);
  Seconds(1.25f);
  EXPECT_NEAR(panel->transform().localScale().x, 1.75f, 1e-5f);  // on the way back
  Seconds(0.75f);
  EXPECT_NEAR(panel->transform().localScale().x, 1.f, 1e-5f);

  int coins = -1;
  Tween::Value(0, 50, 1.f, [&](int v) { coins = v; }).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_EQ(coins, 25);

  eng::Color shown;
  Tween::Value(eng::Color(0, 0, 0, 0), eng::Color(1, 1, 1, 1), 1.f, [&](const eng::Color& c) {
    shown = c;
  }).SetEase(Ease::Linear);
  Seconds(0.25f);
  EXPECT_NEAR(shown.a, 0.25f, 1e-5f);

  Tween::Rotate(panel->transform(), {0, 90, 0}, 1.f).SetEase(Ease::Linear);
  Seconds(0.5f);
  EXPECT_NEAR(panel->transform().eulerAngles().y, 45.f, 1e-3f);
}

TEST_F(TweenTest, DestroyedTargetEndsQuietlyAndKillRules) {
  auto* a = Make("A");
  bool completed = false;
  Tween::Move(a->transform(), {10, 0, 0}, 1.f).OnComplete([&] { completed = true; });
  Seconds(0.25f);
  eng::Destroy(a);
  // Runs past the moment the move would have finished, so a completion wrongly fired for the
  // destroyed target would show.
  Seconds(1.f);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tween::ActiveCount(), 0);

  auto* b = Make("B");
  int completes = 0, kills = 0;
  auto h =
      Tween::Move(b->transform(), {10, 0, 0}, 1.f).OnComplete([&] { ++completes; }).OnKill([&] {
        ++kills;
      });
  Seconds(0.25f);
  // A plain Kill acts at once, with no frame in between: it calls OnKill and leaves OnComplete
  // alone.
  h.Kill();
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(h.IsPlaying());
  auto h2 = Tween::Move(b->transform(), {10, 0, 0}, 1.f).OnComplete([&] { ++completes; });
  // Kill(true) first jumps to the end value and completes, so x is 10 although no frame has run
  // since this tween was made.
  h2.Kill(true);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(b->transform().position().x, 10.f);
  h2.Kill();  // a dead handle does nothing
  h2.SetDelay(3.f).PlayForward();
  EXPECT_FALSE(h2.IsActive());
}

// Authored tweens, played forwards, backwards, rewound and restarted by id.
TEST_F(TweenTest, AuthoredTweensById) {
  auto* text = Make("LastShotText");
  auto* pop = text->AddComponent<eng::TweenAnimation>();
  pop->id = "pop";
  pop->animationType = eng::TweenAnimationType::Scale;
  pop->endValueV3 = Vec3(2);
  pop->duration = 1.f;
  pop->easeType = Ease::Linear;
  pop->autoPlay = false;
  // Shares the id "pop" with the first object, so calls limited to one object can be told from
  // calls that reach both. Its duration stays at the default, which the last steps need to be one
  // second: 4 * 0.75 = 3.
  auto* other = Make("Other");
  auto* otherPop = other->AddComponent<eng::TweenAnimation>();
  otherPop->id = "pop";
  otherPop->animationType = eng::TweenAnimationType::LocalMove;
  otherPop->endValueV3 = Vec3(0, 4, 0);
  otherPop->easeType = Ease::Linear;
  otherPop->autoPlay = false;
  int completes = 0;
  pop->onComplete.AddListener([&] { ++completes; });
  // A frame of zero length lets the components set themselves up without any play time passing.
  Frames(1, 0.f);
  auto scale = [&] { return text->transform().localScale().x; };

  // The steps share one running state, each starting where the one before stopped. The field
  // reached is the number of tweens the id call matched, whether or not they moved: playing
  // backwards at the start still returns 1.
  struct Step {
    const char* what;
    std::function<int()> act;
    int reached;
    float seconds;
    float scaleAfter;
    float otherYAfter;
  };
  const std::vector<Step> steps = {
      {"nothing plays by itself", [] { return 0; }, 0, 0.5f, 1.f, 0.f},
      {"backwards before playing stays put",
       [&] { return eng::TweenAnimation::PlayBackwardsById("pop", text); }, 1, 0.5f, 1.f, 0.f},
      {"forwards on one object", [&] { return eng::TweenAnimation::PlayForwardById("pop", text); },
       1, 0.5f, 1.5f, 0.f},
      {"to the end", [] { return 0; }, 0, 1.f, 2.f, 0.f},
      {"backwards from the end",
       [&] { return eng::TweenAnimation::PlayBackwardsById("pop", text); }, 1, 0.25f, 1.75f, 0.f},
      {"rewind everywhere", [&] { return eng::TweenAnimation::RewindById("pop"); }, 2, 0.25f, 1.f,
       0.f},
      {"restart everywhere", [&] { return eng::TweenAnimation::RestartById("pop"); }, 2, 0.75f,
       1.75f, 3.f},
      {"another id reaches nothing", [&] { return eng::TweenAnimation::RewindById("fade"); }, 0,
       0.f, 1.75f, 3.f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(s.act(), s.reached);
    Seconds(s.seconds);
    EXPECT_NEAR(scale(), s.scaleAfter, 1e-5f);
    EXPECT_NEAR(other->transform().localPosition().y, s.otherYAfter, 1e-5f);
  }
  // Only "to the end" completes the tween. Playing backwards and rewinding do not count, and the
  // restart is stopped at 0.75 s.
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, AuthoredDelayWaitsWhenPlayedLater) {
  auto* go = Make("Meter");
  auto* t = go->AddComponent<eng::TweenAnimation>();
  t->animationType = eng::TweenAnimationType::LocalMove;
  t->endValueV3 = Vec3(8, 0, 0);
  t->duration = 1.f;
  t->delay = 0.5f;
  t->easeType = Ease::Linear;
  t->autoPlay = false;
  int starts = 0;
  t->onStart.AddListener([&] { ++starts; });
  Frames(1, 0.f);
  // An idle second, longer than the delay, must not use the delay up. It counts from PlayForward:
  // 0.25 s later nothing has moved, and after 1 s there has been 0.5 s of play, giving 8 * 0.5 =
  // 4.
  Seconds(1.f);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 0.f);
  t->PlayForward();
  Seconds(0.25f);
  EXPECT_FLOAT_EQ(go->transform().localPosition().x, 0.f);
  EXPECT_EQ(starts, 0);
  Seconds(0.75f);
  EXPECT_NEAR(go->transform().localPosition().x, 4.f, 1e-4f);
  EXPECT_EQ(starts, 1);
}

TEST_F(TweenTest, AuthoredTweenFromTemplateFieldsAutoPlays) {
  auto* go = Make("Row");
  go->transform().SetLocalPosition({0, 0, 0});
  const eng::TypeInfo* info = eng::TypeRegistry::Find("TweenAnimation");
  ASSERT_NE(info, nullptr);
  // The component is known here only by its base type, so its fields are set by name, with enums
  // given as text and the vector as an array. They are set before the first frame, in which the
  // tween already takes its starting place at 10.
  eng::Component* c = go->AddComponentObject(info->create());
  eng::SetField(*c, "animationType", "LocalMove");
  eng::SetField(*c, "easeType", "OutQuad");
  eng::SetField(*c, "endValueV3", eng::Json::array({0, 10, 0}));
  eng::SetField(*c, "isFrom", true);  // slides in from 10 up to where it stands
  eng::SetField(*c, "duration", 1.0);
  eng::SetField(*c, "loops", 1);
  // autoPlay is never set, so the test relies on it being on by default.
  Frames(1, 0.f);
  EXPECT_NEAR(go->transform().localPosition().y, 10.f, 1e-5f);
  Seconds(0.5f);
  EXPECT_NEAR(go->transform().localPosition().y, 2.5f, 1e-4f);  // OutQuad(0.5) = 0.75
  Seconds(0.5f);
  EXPECT_NEAR(go->transform().localPosition().y, 0.f, 1e-5f);
}

}  // namespace
