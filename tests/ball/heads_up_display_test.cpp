// The heads-up display on the ball: the shots caption and bar colour, the level
// number, and the force meter's look at full power.
#include <gtest/gtest.h>

#include "ball/ball_fixture.h"
#include "level/level_type.h"
#include "platform/render/sprite_renderer.h"
#include "platform/storage/stored_settings.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace {

// Gives the display plain canvas elements of its own, so the tests can read the caption, the bar
// and the fill colour directly.
class HeadsUpDisplayTest : public ball_testing::BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    eng::GameObject* canvas = scene().CreateGameObject("Canvas");
    canvas->AddComponent<eng::RectTransform>();
    canvas->AddComponent<eng::Canvas>();
    auto element = [&](const char* name) {
      // Each element is a child of the canvas and gets its RectTransform before the caller adds
      // the graphic to it.
      eng::GameObject* go = scene().CreateGameObject(name, &canvas->transform());
      go->AddComponent<eng::RectTransform>();
      return go;
    };
    hud->shotsUIText = element("Shots")->AddComponent<eng::Text>();
    hud->levelText = element("Level")->AddComponent<eng::Text>();
    hud->shotsSlider = element("Bar")->AddComponent<eng::Slider>();
    hud->sliderFillImage = element("Fill")->AddComponent<eng::Image>();
  }
};

TEST_F(HeadsUpDisplayTest, ShotsCaptionAndBarColourTable) {
  struct Case {
    int allowed, played;
    const char* caption;
    int barColor;  // 0 full, 1 half, 2 last shot
    float barValue;
  };
  // The caption and the bar show allowed minus played. With 5 allowed, 3 left is over half and
  // keeps the full colour, 2 left is under half, and 1 left takes the last-shot colour, as does 0.
  const Case cases[] = {
      {5, 2, "Shots 3/5", 0, 3},
      {5, 3, "Shots 2/5", 1, 2},
      {5, 4, "Shots 1/5", 2, 1},
      {0, 0, "Shots 0/0", 2, 0},  // a match: the match counts its own shots
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    hud->shotsAllowed = c.allowed;
    hud->ShotsPlayed = c.played;
    Frames(1);
    EXPECT_EQ(hud->shotsUIText->text, c.caption);
    // The order here must match the barColor numbers in the table, which index this array.
    const eng::Color expected[] = {hud->fullShotsColor, hud->halfShotsColor, hud->lastShotColor};
    EXPECT_EQ(hud->sliderFillImage->GetColor(), expected[c.barColor]);
    // The bar's range follows the shots allowed, so a match with 0 allowed has a maximum of 0.
    EXPECT_FLOAT_EQ(hud->shotsSlider->maxValue(), float(c.allowed));
    EXPECT_FLOAT_EQ(hud->shotsSlider->value(), c.barValue);
  }
}

TEST_F(HeadsUpDisplayTest, AStrikeCountsOneShotOnTheCaption) {
  hud->shotsAllowed = 5;
  WaitUntilReady();
  Shot({0, -150});
  // The strike comes with the club's swing, not with the release, so the count is read only after
  // it.
  WaitForSwing();
  EXPECT_EQ(hud->ShotsPlayed, 1);
  EXPECT_EQ(hud->shotsUIText->text, "Shots 4/5");
}

TEST_F(HeadsUpDisplayTest, MatchShotIsReportedNotCounted) {
  // The level type is static and outlives the test, so it is set back to NORMAL at the end to keep
  // later tests from running as a match.
  golf::LevelType::type = golf::LevelType::Type::PVP;
  WaitUntilReady();
  Shot({0, -150});
  WaitForSwing();
  EXPECT_EQ(hud->ShotsPlayed, 0);
  golf::LevelType::type = golf::LevelType::Type::NORMAL;
}

TEST_F(HeadsUpDisplayTest, LevelNumberHasTwoDigits) {
  eng::StoredSettings::SetInt("level", 5);
  // SetUp has already run a frame, so Start is called again by hand to pick up the number just
  // stored.
  hud->Start();
  EXPECT_EQ(hud->levelText->text, "05");
}

TEST_F(HeadsUpDisplayTest, MeterTweenPlaysOnceAtFullPowerAndRewindsWhenLeft) {
  ASSERT_TRUE(hud->forceMeterTween);
  ASSERT_TRUE(hud->meterFillRenderer);
  int starts = 0;
  hud->forceMeterTween->onStart.AddListener([&] { ++starts; });
  // Turns the full pull from world units into pixels, one pixel being draggerSensitivity / 100
  // units. With a distance of 3 and a sensitivity of 2, for instance, it would be 150 pixels.
  const float full = pc->draggerDistance / pc->draggerSensitivity * 100.f;
  WaitUntilReady();
  Press();
  EXPECT_TRUE(hud->hud->activeSelf());
  HoldAt({0, -full * 0.5f}, 2);
  EXPECT_EQ(hud->meterFillRenderer->sprite, hud->notFullForceSprite);
  const float halfHeight = hud->meterFillRenderer->transform().localScale().y;
  // Pulling 20 percent past full keeps the meter at its limit, and 30 frames there must still give
  // a single start.
  HoldAt({0, -full * 1.2f}, 30);  // held at full power
  EXPECT_EQ(hud->meterFillRenderer->sprite, hud->fullForceSprite);
  EXPECT_EQ(starts, 1);
  // The two sprites may differ in size, so the drawn heights are compared, scale times sprite
  // height, rather than the scales alone.
  EXPECT_GT(
      hud->meterFillRenderer->transform().localScale().y * hud->fullForceSprite->worldSize().y,
      halfHeight * hud->notFullForceSprite->worldSize().y);
  // Dropping below full must both swap the sprite back and stop the tween, so that the next full
  // pull counts as a new start.
  HoldAt({0, -full * 0.5f}, 2);
  EXPECT_EQ(hud->meterFillRenderer->sprite, hud->notFullForceSprite);
  EXPECT_FALSE(hud->forceMeterTween->IsPlaying());
  HoldAt({0, -full * 1.2f}, 2);
  EXPECT_EQ(starts, 2);  // reaching full power again plays it again
  // The pull shrinks to one pixel before the release, and the meter must be hidden once the press
  // ends.
  HoldAt({0, -1.f}, 1);
  Release();
  EXPECT_FALSE(hud->hud->activeSelf());
}

}  // namespace
