// What the heads-up display shows for the shot counters and the level number.
#include "ball/shots_caption.h"

#include <gtest/gtest.h>

#include "ball/holing.h"

namespace {

namespace sc = golf::shots_caption;

TEST(ShotsCaption, CaptionAndBarTable) {
  struct Case {
    int allowed, played;
    const char* caption;
    sc::BarColor bar;
  };
  const Case cases[] = {
      {5, 0, "Shots 5/5", sc::BarColor::Full},
      {5, 2, "Shots 3/5", sc::BarColor::Full},  // 2 is not more than 5 / 2
      {5, 3, "Shots 2/5", sc::BarColor::Half},
      {5, 4, "Shots 1/5", sc::BarColor::LastShot},
      {5, 5, "Shots 0/5", sc::BarColor::LastShot},
      {0, 0, "Shots 0/0", sc::BarColor::LastShot},  // a match level: the match counts
      {1, 0, "Shots 1/1", sc::BarColor::LastShot},  // lucky shot: one and only
      {7, 2, "Shots 5/7", sc::BarColor::Full},
      {7, 4, "Shots 3/7", sc::BarColor::Half},
      // Past the allowance (the tutorial has no shot limit): never a negative count.
      {5, 6, "Shots 0/5", sc::BarColor::LastShot},
      {3, 9, "Shots 0/3", sc::BarColor::LastShot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allowed << " allowed, " << c.played << " played");
    EXPECT_EQ(sc::Caption(c.allowed, c.played), c.caption);
    EXPECT_EQ(sc::Bar(c.allowed, c.played), c.bar);
  }
}

TEST(ShotsCaption, LevelNumberHasTwoDigits) {
  struct Case {
    int level;
    const char* text;
  };
  for (const Case& c : {Case{5, "05"}, Case{7, "07"}, Case{0, "00"}, Case{12, "12"},
                        Case{123, "123"}, Case{-5, "-05"}})
    EXPECT_EQ(sc::LevelNumber(c.level), c.text) << c.level;
}

TEST(Holing, SpeedAndDepthTable) {
  namespace h = golf::holing;
  struct Case {
    const char* name;
    float ballY, speed;
    bool alreadyHoled, holed;
  };
  // The hole object's origin stands at height 1.
  const Case cases[] = {
      {"deep and slow", 0.5f, 0.5f, false, true},
      {"exactly at the depth and speed limits", 0.75f, 2.0f, false, true},
      {"too fast", 0.5f, 2.01f, false, false},
      {"not sunk far enough", 0.76f, 0.1f, false, false},
      {"resting on the rim", 1.1f, 0.f, false, false},
      {"already holed", 0.5f, 0.1f, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(h::IsHoled(c.ballY, 1.f, c.speed, c.alreadyHoled), c.holed) << c.name;
}

}  // namespace
