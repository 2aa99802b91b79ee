// The shot controller on the real ball template: press, drag and release make one
// strike the right way; cancels, falls, rewinds and holing behave.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ball/aim.h"
#include "ball/ball_fixture.h"
#include "ball/player_effects.h"
#include "menus/game_scene_helper.h"
#include "persistence/save_keys.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/storage/stored_settings.h"

namespace {

using eng::Vec2;
using eng::Vec3;

// Simulated presses, drags and releases drive the controller, and the tests read back its fields,
// the rigid body and the shot counter. Rolling, falling and holing are set up by writing the
// body's position and velocity directly. A press counts only when the ball is ready, so tests wait
// for that first, and wait out the swing before looking at a strike. Saved positions connect the
// behaviours: a strike adds one, and a fall or a rewind takes it off again.
class PlayerControllerTest : public ball_testing::BallTest {};

// Drops the height and scales to length 1, so that only the heading of a shot is compared and not
// its power.
Vec3 Flat(const Vec3& v) { return eng::Normalized(Vec3(v.x, 0, v.z)); }

TEST_F(PlayerControllerTest, ReleaseStrikesAwayFromTheClubTable) {
  struct Case {
    const char* name;
    float heading;  // camera
    Vec2 drag;      // pixels from the ball, screen y up
    bool strikes;
    Vec3 direction;  // of the ball's flight when it strikes
  };
  const float d = std::sqrt(0.5f);
  // The ball flies opposite to the pull, relative to the camera. At heading 0 a drag of (-100,
  // -100) sends it right and forward, (d, 0, d). At heading 90 the camera looks along +X and its
  // right is -Z, so a pull to the left strikes towards -Z. An upward pull is dropped: (-120, 200)
  // acts like (-120, 0), and (0, 150) leaves nothing to strike with.
  const Case cases[] = {
      {"pull straight down", 0, {0, -120}, true, {0, 0, 1}},
      {"pull down and left", 0, {-100, -100}, true, {d, 0, d}},
      {"sideways with a pull upwards keeps only the side", 0, {-120, 200}, true, {1, 0, 0}},
      {"straight up has no offset", 0, {0, 150}, false, {}},
      {"inside the cancel zone", 0, {10, -20}, false, {}},
      {"camera turned to +X, pull down", 90, {0, -120}, true, {1, 0, 0}},
      {"camera turned round, pull down", 180, {0, -120}, true, {0, 0, -1}},
      {"camera turned to +X, pull left", 90, {-120, 0}, true, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TurnCamera(c.heading);
    WaitUntilReady();
    const Vec3 start = player->transform().position();
    // Earlier cases leave their shots and saved positions behind, so the counts are compared with
    // those at the start of the case, not with zero.
    const int played = hud->ShotsPlayed;
    const size_t saved = pc->_previousPositions.size();
    Shot(c.drag);
    WaitForSwing();
    EXPECT_FALSE(pc->shotStarted);
    EXPECT_FALSE(pc->dragger->activeSelf());
    if (c.strikes) {
      EXPECT_EQ(hud->ShotsPlayed, played + 1);
      ASSERT_EQ(pc->_previousPositions.size(), saved + 1);
      EXPECT_NEAR(eng::Distance(pc->_previousPositions.back(), start), 0.f, 1e-3f);
      const Vec3 dir = Flat(rb->velocity());
      EXPECT_NEAR(dir.x, c.direction.x, 0.05f);
      EXPECT_NEAR(dir.z, c.direction.z, 0.05f);
      EXPECT_FALSE(pc->shotReady);
    } else {
      EXPECT_EQ(hud->ShotsPlayed, played);
      EXPECT_EQ(pc->_previousPositions.size(), saved);
      EXPECT_NEAR(eng::Magnitude(rb->velocity()), 0.f, 1e-4f);
      EXPECT_TRUE(pc->shotReady);
    }
    if (c.strikes) {
      // The pull is cleared by the strike, so the next aim does not begin with the old one.
      EXPECT_EQ(pc->distanceCovered, Vec3(0));
    }
    // Back to the start for the next case.
    rb->SetPosition(Vec3(0, 0.2f, 0));
    // Moving the body does not stop it; with its old speed left, the next case would begin with a
    // rolling ball.
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
  }
}

TEST_F(PlayerControllerTest, DragClampsToDraggerDistanceAndShowsFullPowerFromPointNinetyNine) {
  WaitUntilReady();
  // Turns the full pull back into pixels, at 100 pixels to one unit before sensitivity. For
  // example, a distance of 3 with a sensitivity of 2 would need 150 pixels.
  const float pixelsForFull = pc->draggerDistance / pc->draggerSensitivity * 100.f;
  auto* forcePs = pc->GetComponent<golf::PlayerEffects>()->forcePs.get();
  ASSERT_NE(forcePs, nullptr);
  eng::Material* ball = pc->playerRenderer()->material();

  Press();
  EXPECT_TRUE(pc->shotStarted);
  EXPECT_TRUE(pc->dragger->activeSelf());
  EXPECT_TRUE(hud->hud->activeSelf());

  // Half power: no blinking, no particles, the club still.
  DragBy({0, -pixelsForFull * 0.5f});
  EXPECT_NEAR(pc->LerpNormalized(), 0.5f, 1e-3f);
  EXPECT_FALSE(forcePs->isPlaying());
  EXPECT_EQ(pc->club->transform().localPosition(), Vec3(0));
  EXPECT_EQ(ball->color(), pc->playerOriginalColor);
  EXPECT_EQ(pc->draggerRenderer->positionCount(), 2);
  EXPECT_NEAR(pc->draggerRenderer->GetPosition(0).y,
              player->transform().position().y - golf::aim::kAimLineDrop, 1e-4f);

  // 0.99 of the way (a hair over, against rounding of the pixels): full-power
  // feedback already.
  DragBy({0, -pixelsForFull * 0.9905f});
  // The drag is 0.9905 of the full pull, so it lies past the threshold yet within the tolerance of
  // 0.99; exactly 0.99 could round to just below it.
  EXPECT_NEAR(pc->LerpNormalized(), 0.99f, 1e-3f);
  EXPECT_TRUE(forcePs->isPlaying());
  const Vec3 tremble = pc->club->transform().localPosition();
  EXPECT_GT(eng::Magnitude(tremble), 0.f);
  // The tremble moves the club by 0 to 0.02 on each axis and never to the negative side. A single
  // axis may be 0, but the whole offset may not.
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(tremble[i], 0.f);
    EXPECT_LE(tremble[i], 0.02f);
  }
  bool blinked = false;
  // The colour need not differ on a given frame, so the same drag is repeated up to 30 times until
  // a change is seen.
  for (int i = 0; i < 30 && !blinked; ++i) {
    DragBy({0, -pixelsForFull * 0.9905f});
    blinked = !(ball->color() == pc->playerOriginalColor);
  }
  EXPECT_TRUE(blinked);

  // Far beyond the end: clamped to exactly full power.
  DragBy({0, -pixelsForFull * 3.f});
  EXPECT_NEAR(eng::Magnitude(pc->distanceCovered), pc->draggerDistance, 1e-4f);
  EXPECT_FLOAT_EQ(pc->LerpNormalized(), 1.f);
  // The unclamped pull is kept beside the clamped one: three times the full drag gives -3 times
  // the distance here, while distanceCovered stops at one. It is negative because pulling down
  // points back towards the camera.
  EXPECT_NEAR(pc->originalDistanceCovered.z, -3.f * pc->draggerDistance, 1e-3f);

  // Back into the cancel zone and let go: nothing is struck, the look is reset.
  DragBy({0, -2.f});
  // Cancelling is already reported while the pointer is still held, before the release.
  EXPECT_TRUE(pc->isCancelling);
  EXPECT_FALSE(forcePs->isPlaying());
  Release();
  EXPECT_EQ(hud->ShotsPlayed, 0);
  EXPECT_TRUE(pc->_previousPositions.empty());
  EXPECT_EQ(ball->color(), pc->playerOriginalColor);
  EXPECT_FALSE(hud->hud->activeSelf());
}

TEST_F(PlayerControllerTest, PressDoesNothingWhileTheBallCannotBePlayed) {
  struct Case {
    const char* name;
    std::function<void()> setUp, tearDown;
  };
  eng::GameObject* panel = scene().CreateGameObject("Pause Panel");
  auto* helper = scene().CreateGameObject("Helper")->AddComponent<golf::GameSceneHelper>();
  helper->uiPanels.push_back(panel);
  panel->SetActive(false);
  pc->gameSceneHelper = helper;
  // Each case blocks play in one way, and its tearDown must lift the block, or the wait at the
  // start of the next case would not find a ready ball. The rolling case needs none, because that
  // wait lasts until the ball has stopped.
  const Case cases[] = {
      {"a panel is open", [&] { panel->SetActive(true); }, [&] { panel->SetActive(false); }},
      {"ball in hand", [&] { pc->ToggleFreeHand(true); }, [&] { pc->ToggleFreeHand(false); }},
      {"the ball is rolling",
       [&] {
         rb->SetVelocity({0, 0, 3});
         Frames(1);
       },
       [] {}},
      {"a rewind jump is in flight",
       [&] {
         pc->Rewind();
         Frames(2);
       },
       [&] { Frames(60); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WaitUntilReady();
    c.setUp();
    Press();
    EXPECT_FALSE(pc->shotStarted);
    EXPECT_FALSE(pc->dragger->activeSelf());
    // A drag this long would strike if the press had been accepted, so the unchanged count shows
    // that a refused press cannot turn into a shot later in the gesture.
    DragBy({0, -150});
    Release();
    EXPECT_EQ(hud->ShotsPlayed, 0);
    c.tearDown();
  }
}

TEST_F(PlayerControllerTest, FallBelowMinusFifteenReturnsToTheLastShotAtRest) {
  WaitUntilReady();
  const Vec3 shotFrom = player->transform().position();
  Shot({0, -150});
  WaitForSwing();
  ASSERT_EQ(hud->ShotsPlayed, 1);
  const Vec3 camAtShot = pc->previousCamPosition;

  // Off the edge and down.
  rb->SetPosition({3, -15.f, 9});
  rb->SetVelocity({0, -12, 4});
  Frames(1);
  EXPECT_NEAR(eng::Distance(player->transform().position(), shotFrom), 0.f, 1e-3f);
  EXPECT_EQ(rb->velocity(), Vec3(0));
  EXPECT_EQ(rb->angularVelocity(), Vec3(0));
  EXPECT_TRUE(pc->_previousPositions.empty());
  EXPECT_EQ(hud->ShotsPlayed, 1);  // a fall costs no shot
  EXPECT_EQ(pc->previousCamPosition, camAtShot);
  WaitUntilReady();
  EXPECT_NEAR(eng::Distance(player->transform().position(), shotFrom), 0.f, 0.02f);

  // A second fall with nothing saved goes back to the same place.
  rb->SetPosition({0, -20.f, 0});
  Frames(1);
  EXPECT_NEAR(eng::Distance(player->transform().position(), shotFrom), 0.f, 1e-3f);
}

TEST_F(PlayerControllerTest, RewindJumpsBackOrInPlaceAndReportsTheLanding) {
  int landed = 0;
  pc->_onRewind.AddListener([&] { ++landed; });
  auto* collider = player->GetComponent<eng::Collider>();

  struct Case {
    const char* name;
    bool withSavedPosition;
  };
  for (const Case& c :
       {Case{"empty stack: jump in place", false}, Case{"back to the saved position", true}}) {
    SCOPED_TRACE(c.name);
    WaitUntilReady();
    const Vec3 here = player->transform().position();
    const Vec3 saved{1.5f, 0.2f, -2.f};
    // Emptied first, so that the stack holds exactly no position or one, whatever the previous
    // case left.
    pc->_previousPositions.clear();
    if (c.withSavedPosition) pc->RewindPosition(saved);
    const int before = landed;
    pc->Rewind();
    Frames(2);
    EXPECT_TRUE(pc->rewinding);
    // During the jump the body is kinematic and its collider is off, so neither forces nor
    // contacts disturb the flight; both must be restored on landing.
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_FALSE(collider->enabled());
    // The ball rests with its centre at about 0.2, so 0.25 is just enough to tell a jump from
    // standing still.
    EXPECT_GT(player->transform().position().y, 0.25f);  // in the air
    EXPECT_FALSE(pc->shotReady);
    // The duration in seconds becomes frames at 60 per second, with 5 to spare: half a second
    // would give 35.
    Frames(int(pc->_rewindDuration * 60) + 5);
    EXPECT_FALSE(pc->rewinding);
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(landed, before + 1);
    const Vec3 target = c.withSavedPosition ? saved : here;
    EXPECT_NEAR(eng::Distance(player->transform().position(), target), 0.f, 0.02f);
    EXPECT_TRUE(pc->_previousPositions.empty());
  }
}

TEST_F(PlayerControllerTest, HoledOnceWhenSlowAndDeepEnough) {
  // The cup stands aside, so that only the contacts the test gives reach the ball;
  // the rule looks at its height.
  eng::GameObject* hole = scene().CreateGameObject("Hole");
  hole->tag = "Hole";
  auto* cup = hole->AddComponent<eng::BoxCollider>();
  cup->SetIsTrigger(true);
  int pots = 0;
  pc->_onPot.AddListener([&] { ++pots; });
  WaitUntilReady();
  eng::StoredSettings::SetInt("level", 4);

  struct Case {
    const char* name;
    float holeHeight;
    Vec3 velocity;
    bool holed;
  };
  // Depth is the hole's height less the ball's: 0.5 - 0.2 = 0.3 is enough and 0.24 is not. A speed
  // of 2.0 still counts and 2.1 does not. The last case expects true because hasPot stays set
  // after the first holing.
  const Case cases[] = {
      // The ball's centre is at 0.2.
      {"too fast", 0.5f, {0, 0, 2.1f}, false},
      {"not deep enough", 0.44f, {0, 0, 0.5f}, false},
      {"slow and deep", 0.5f, {0, 0, 2.0f}, true},
      {"touching again", 0.5f, {0, 0, 0.1f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hole->transform().SetPosition({10, c.holeHeight, 0});
    rb->SetVelocity(c.velocity);
    // Called directly, before a frame passes, so the rule sees exactly the speed set above,
    // untouched by friction or gravity.
    pc->OnTriggerStay(*cup);
    EXPECT_EQ(pc->hasPot, c.holed);
    Frames(1);
    rb->SetPosition({0, 0.2f, 0});
    rb->SetVelocity(Vec3(0));
  }
  EXPECT_EQ(pots, 1);
  // Two contacts met the rule, but the level goes from 4 to 5 only once, as the single pot shows.
  EXPECT_EQ(eng::StoredSettings::GetInt("level", 1), 5);
  Frames(10);
  EXPECT_FALSE(pc->shotReady);  // a holed ball is never ready again
}

// The running level number stops at the largest it can hold instead of wrapping
// round to a negative badge.
TEST_F(PlayerControllerTest, AWinAtTheLargestStoredLevelKeepsIt) {
  eng::GameObject* hole = scene().CreateGameObject("Hole");
  hole->tag = "Hole";
  auto* cup = hole->AddComponent<eng::BoxCollider>();
  cup->SetIsTrigger(true);
  hole->transform().SetPosition({10, 0.5f, 0});
  WaitUntilReady();
  // Adding one to this value would overflow a signed int, which C++ leaves undefined.
  golf::SaveKeys::Level.Set(std::numeric_limits<int>::max());
  rb->SetVelocity({0, 0, 0.5f});
  pc->OnTriggerStay(*cup);
  // Without a holed ball the level would stay unchanged anyway and the last check would prove
  // nothing, so this one is fatal.
  ASSERT_TRUE(pc->hasPot);
  Frames(2);
  EXPECT_EQ(golf::SaveKeys::Level.Get(), std::numeric_limits<int>::max());
}

}  // namespace
