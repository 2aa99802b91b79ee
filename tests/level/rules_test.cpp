// Pay-out, reward counter, exclusion lists and the lucky-shot rules.
#include <gtest/gtest.h>

#include "level/exclusion_list.h"
#include "level/lucky_shot_rules.h"
#include "level/win_reward.h"

namespace golf {
namespace {

TEST(WinRewardTest, PaysMultiplierTimesRewardPlusShotBonus) {
  const struct {
    int multiplier, reward, allowed, played, modeBonus;
    int bonus, total;
  } cases[] = {
      {2, 100, 6, 2, 10, 40, 280},  // 2 x (100 + 4 x 10)
      {1, 100, 5, 5, 10, 0, 100},   // every shot used: no bonus
      {3, 50, 4, 1, 0, 0, 150},     // a mode without bonus
      {1, 80, 7, 9, 10, -20, 60},   // extra shots taken beyond the allowance
  };
  for (const auto& c : cases) {
    const WinReward r = ComputeWinReward(c.multiplier, c.reward, c.allowed, c.played, c.modeBonus);
    EXPECT_EQ(r.levelReward, c.reward);
    EXPECT_EQ(r.bonus, c.bonus);
    EXPECT_EQ(r.total, c.total);
  }
}

std::vector<int> CountAll(int from, int to) {
  RewardCount count(from, to);
  std::vector<int> shown;
  for (int frame = 0; frame < 1000 && !count.done(); ++frame) shown.push_back(count.Advance());
  return shown;
}

TEST(WinRewardTest, CounterStepsAndEnd) {
  const struct {
    int from, to, step, frames;
  } cases[] = {
      {0, 280, 2, 140},                      // the win above
      {0, 150, 1, 150},   {0, 255, 2, 128},  // last step is cut to land on 255
      {0, 99, 0, 1},                         // below 100: at once
      {120, 240, 1, 120},                    // doubled reward counts from the first pay-out
      {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    EXPECT_EQ(RewardCount(c.from, c.to).step(), c.step);
    const std::vector<int> shown = CountAll(c.from, c.to);
    ASSERT_EQ(static_cast<int>(shown.size()), c.frames);
    if (!shown.empty()) {
      EXPECT_EQ(shown.back(), c.to);
    }
    for (size_t i = 1; i < shown.size(); ++i) {
      EXPECT_GT(shown[i], shown[i - 1]);
      EXPECT_LE(shown[i], c.to);
    }
  }
  const std::vector<int> win = CountAll(0, 280);
  EXPECT_EQ(win[0], 2);
  EXPECT_EQ(win[1], 4);
}

TEST(ExclusionListTest, ListedLevelsOnly) {
  const struct {
    const char* list;
    int level;
    bool excluded;
  } cases[] = {
      {"4,7", 4, true},     {"4,7", 7, true},          {"4,7", 5, false},
      {"  4,7  ", 7, true},                      // blanks around the text
      {"4, 7", 7, true},                         // blanks around a piece
      {"", 0, false},                            // empty list excludes nothing, not even level 0
      {"   ", 1, false},    {"4,,7", 0, false},  // an empty piece is not a number
      {"x,4", 4, true},                          // a bad piece does not hide the good ones
      {"4x,7", 4, false},   {"4.0", 4, false},         {"+4", 4, true},
      {"-3", -3, true},     {"99999999999", 0, false},  // out of range
      {"12", 1, false},     {"1,2,3", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.list + "' level " + std::to_string(c.level));
    EXPECT_EQ(IsLevelInList("LevelFailAdExclude", c.list, c.level), c.excluded);
  }
}

TEST(LuckyShotRulesTest, RingScoring) {
  LuckyShotRings rings;
  rings.smallRadius = 1;
  rings.mediumRadius = 2;
  rings.bigRadius = 3;
  rings.smallReward = 50;
  rings.medReward = 100;
  rings.bigReward = 250;
  const struct {
    float distance;
    const char* code;
    int coins;
  } cases[] = {
      {0.f, "L", 250},   {1.f, "L", 250},  // exactly on the inner radius counts as inner
      {1.01f, "M", 100}, {2.f, "M", 100}, {2.5f, "S", 50}, {3.f, "S", 50}, {3.01f, "X", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    const LuckyShotResult r = ScoreLuckyShot(c.distance, rings);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.coins, c.coins);
  }
}

TEST(LuckyShotRulesTest, PlaysAvailableText) {
  EXPECT_EQ(LuckyShotsAvailableText(0), "0 Shots Available");
  EXPECT_EQ(LuckyShotsAvailableText(1), "1 Shot Available");
  EXPECT_EQ(LuckyShotsAvailableText(3), "3 Shots Available");
}

TEST(LuckyShotRulesTest, FreePlayCountdownThenGrant) {
  const eng::DateTime now = eng::DateTime::FromParts(2026, 12, 22, 21, 0, 0);
  const eng::DateTime next = now.AddMinutes(30);
  bool taken = false, granted = false;
  using Action = FreePlayTimerStep::Action;

  // No plays left, the free one 30 minutes away: the countdown, second by second.
  const struct {
    int64_t elapsed;
    const char* text;
  } countdown[] = {
      {0, "00 : 30 : 00"}, {1, "00 : 29 : 59"}, {61, "00 : 28 : 59"}, {1799, "00 : 00 : 01"}};
  for (const auto& c : countdown) {
    const auto step = StepFreePlayTimer(0, next, now.AddSeconds(c.elapsed), taken, granted);
    EXPECT_EQ(step.action, Action::ShowCountdown);
    EXPECT_EQ(step.countdown, c.text);
  }
  // The time is reached: one free play, granted once.
  EXPECT_EQ(StepFreePlayTimer(0, next, next, taken, granted).action, Action::GrantFreePlay);
  EXPECT_EQ(StepFreePlayTimer(1, next, next.AddSeconds(1), taken, granted).action, Action::None);

  // Banked plays while the free one is still waiting: the count is refreshed once,
  // and again after a countdown frame in between.
  bool taken2 = false, granted2 = false;
  EXPECT_EQ(StepFreePlayTimer(2, next, now, taken2, granted2).action, Action::RefreshPlays);
  EXPECT_EQ(StepFreePlayTimer(2, next, now, taken2, granted2).action, Action::None);
  EXPECT_EQ(StepFreePlayTimer(0, next, now, taken2, granted2).action, Action::ShowCountdown);
  EXPECT_EQ(StepFreePlayTimer(1, next, now, taken2, granted2).action, Action::RefreshPlays);
}

TEST(LuckyShotRulesTest, CountdownTextKeepsWholeHours) {
  EXPECT_EQ(CountdownText(24 * 3600), "24 : 00 : 00");
  EXPECT_EQ(CountdownText(3 * 3600 + 7 * 60 + 5), "03 : 07 : 05");
  EXPECT_EQ(CountdownText(-5), "00 : 00 : 00");
}

}  // namespace
}  // namespace golf
