// The force meter's curve: Hermite segments, flat ends, keys kept in time order.
#include "ball/animation_curve.h"

#include <gtest/gtest.h>

namespace {

using golf::AnimationCurve;
using golf::Keyframe;

TEST(AnimationCurve, EvaluateTable) {
  const AnimationCurve line = AnimationCurve::Linear(0.f, 0.f, 1.f, 2.f);
  // Flat keys make an ease in and out: 0.5 at the middle, slower near the ends.
  const AnimationCurve eased({{0.f, 0.f, 0.f, 0.f}, {1.f, 1.f, 0.f, 0.f}});
  struct Case {
    const AnimationCurve* curve;
    float t, value;
  };
  const Case cases[] = {
      {&line, -1.f, 0.f},   {&line, 0.25f, 0.5f},      {&line, 0.5f, 1.f},  {&line, 2.f, 2.f},
      {&eased, 0.5f, 0.5f}, {&eased, 0.25f, 0.15625f}, {&eased, 1.5f, 1.f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-5f) << c.t;
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.f);
}

TEST(AnimationCurve, MoveKeyKeepsTimeOrder) {
  AnimationCurve c({{0.f, 0.f}, {0.5f, 0.2f}, {1.f, 1.f}});
  EXPECT_EQ(c.MoveKey(1, {0.2f, 0.f, 0.f, 0.f}), 1);
  EXPECT_FLOAT_EQ(c.keys()[1].time, 0.2f);
  // Moving a key past its neighbour reorders the keys.
  EXPECT_EQ(c.MoveKey(1, {1.5f, 3.f, 0.f, 0.f}), 2);
  EXPECT_FLOAT_EQ(c.keys()[2].time, 1.5f);
  EXPECT_EQ(c.MoveKey(7, {}), -1);
  EXPECT_EQ(c.length(), 3);
}

TEST(AnimationCurve, TemplateFormRoundTripsAndRefusesBadKeys) {
  AnimationCurve c;
  eng::FieldCodec<AnimationCurve>::Read(eng::Json::parse("[[0, 0], [1, 2, 1, 1]]"), c, nullptr);
  EXPECT_EQ(c.length(), 2);
  EXPECT_EQ(eng::FieldCodec<AnimationCurve>::Write(c, nullptr),
            eng::Json::parse("[[0, 0, 0, 0], [1, 2, 1, 1]]"));
  for (const char* bad : {"3", "[[0]]", "[[0, \"a\"]]", "[[0, 1, 2]]"})
    EXPECT_THROW(eng::FieldCodec<AnimationCurve>::Read(eng::Json::parse(bad), c, nullptr),
                 std::runtime_error)
        << bad;
}

}  // namespace
