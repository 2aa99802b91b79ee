// The win panel's stars follow how the level was played.
#include "level/win_stars.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/ui/ui_builder.h"
#include "support/engine_test.h"

namespace {

using golf::WinStars;

TEST(WinStarsRule, ShotsToSpareExtraShotsAndRings) {
  struct Case {
    int played, allowed;
    bool extra;
    int stars;
  };
  const Case cases[] = {
      {1, 3, false, 3},  // a hole in one
      {2, 4, false, 3},  // two to spare
      {2, 3, false, 2},  // one to spare
      {3, 3, false, 1},  // the last allowed shot: no shot bonus, one star
      {5, 5, true, 1},   // won on extra shots
      {1, 3, true, 3},   // (a hole in one is a hole in one)
      {6, 5, false, 1},  // more played than allowed never goes below one
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinStars::ForShots(c.played, c.allowed, c.extra), c.stars)
        << c.played << " of " << c.allowed << (c.extra ? " with extra shots" : "");

  EXPECT_EQ(WinStars::ForReward(250, 50, 100, 250), 3);
  EXPECT_EQ(WinStars::ForReward(100, 50, 100, 250), 2);
  EXPECT_EQ(WinStars::ForReward(50, 50, 100, 250), 1);
  EXPECT_EQ(WinStars::ForReward(0, 50, 100, 250), 0);
}

class WinStarsTest : public testing_support::EngineTest {};

TEST_F(WinStarsTest, EarnedStarsAreGoldTheRestGrey) {
  eng::GameObject& canvas = eng::ui::CreateCanvas("Win", 0)->gameObject();
  eng::GameObject& card = eng::ui::CreateRect(canvas, "Card", eng::ui::Place::Fill())->gameObject();
  card.SetActive(false);
  auto* stars = card.AddComponent<WinStars>();
  std::vector<eng::Image*> images;
  for (int i = 0; i < 3; ++i) {
    images.push_back(
        eng::ui::CreateImage(card, "Star", eng::ui::Place::Centered({0, 0}, {100, 100})));
    stars->stars.push_back(&images.back()->gameObject());
  }
  for (int count : {1, 3, 0, 2}) {
    SCOPED_TRACE(count);
    stars->Show(count);
    EXPECT_EQ(stars->earned, count);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(images[size_t(i)]->color, i < count ? stars->earnedColor : stars->missedColor) << i;
  }
}

}  // namespace
