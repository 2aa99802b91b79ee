/*
 * Checks that scripted input and SDL window events end up in the same per-frame Input state of
 * touches, mouse buttons, axes and keys. Events are queued first and become visible when a frame
 * runs, so each check follows a Frame call. Pressed and released flags last for one frame, while
 * held state stays until the release. Input is static and shared, so tests start from a reset
 * state or clear it themselves.
 */
#include "platform/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "support/engine_test.h"

namespace {

using eng::Input;
using eng::TouchPhase;
using eng::Vec2;

class InputTest : public testing_support::EngineTest {
 protected:
  eng::ScriptedInput& script() { return Input::scripted(); }
  void Frame() { Frames(1); }
  // Screen is static as well, so anything left in it would reach the next test.
  void TearDown() override {
    eng::Screen::Reset();
    EngineTest::TearDown();
  }
};

// One press, drag, hold and release, frame by frame: what the camera and the shot read.
TEST_F(InputTest, ScriptedDragGivesPhasesButtonsAndAxes) {
  // One row is the action before a frame and everything Input should report after it.
  struct Step {
    const char* what;
    std::function<void(eng::ScriptedInput&)> act;
    int touches;
    TouchPhase phase;
    bool down, held, up;
    Vec2 position;
    float axisX, axisY;
  };
  // The axes are the pointer's movement since the last frame divided by 10: going from (100, 200)
  // to (130, 180) gives 3 and -2, and the release 20 pixels further on gives 2. A press gives 0
  // because there is no earlier position to measure from.
  const std::vector<Step> steps = {
      {"press",
       [](auto& s) {
         s.PointerDown({100, 200});
       },
       1,
       TouchPhase::Began,
       true,
       true,
       false,
       {100, 200},
       0.f,
       0.f},
      {"drag",
       [](auto& s) {
         s.PointerMove({130, 180});
       },
       1,
       TouchPhase::Moved,
       false,
       true,
       false,
       {130, 180},
       3.f,
       -2.f},
      {"hold", [](auto&) {}, 1, TouchPhase::Stationary, false, true, false, {130, 180}, 0.f, 0.f},
      {"release",
       [](auto& s) {
         s.PointerUp({150, 180});
       },
       1,
       TouchPhase::Ended,
       false,
       false,
       true,
       {150, 180},
       2.f,
       0.f},
      {"after", [](auto&) {}, 0, TouchPhase::Ended, false, false, false, {150, 180}, 0.f, 0.f},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    st.act(script());
    Frame();
    ASSERT_EQ(Input::touchCount(), st.touches);
    // With no touch there is nothing to query, so the phase in the "after" row is not compared.
    if (st.touches) {
      EXPECT_EQ(Input::GetTouch(0).phase, st.phase);
      EXPECT_EQ(Input::GetTouch(0).position, st.position);
      // The raw position stays where the press began, however far the pointer moves.
      EXPECT_EQ(Input::GetTouch(0).rawPosition, Vec2(100, 200));
    }
    EXPECT_EQ(Input::GetMouseButtonDown(0), st.down);
    EXPECT_EQ(Input::GetMouseButton(0), st.held);
    EXPECT_EQ(Input::GetMouseButtonUp(0), st.up);
    EXPECT_EQ(Vec2(Input::mousePosition()), st.position);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), st.axisX);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), st.axisY);
  }
}

// A tap shorter than a frame must not vanish: the press shows in the first frame and the release
// is held back for the second. The differing case of "Space" also shows that key names ignore
// case.
TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenInTwoFrames) {
  script().PointerDown({10, 10});
  script().PointerUp({10, 10});
  script().KeyDown("Space");
  script().KeyUp("space");
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_TRUE(Input::GetKeyDown("space"));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetKeyUp("space"));
  EXPECT_FALSE(Input::GetKey("space"));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MultiTouchSwitch) {
  for (bool multi : {true, false}) {
    SCOPED_TRACE(multi ? "multi-touch on" : "multi-touch off");
    // Starts the second round without touches or buttons left over from the first.
    Input::Reset();
    Input::SetMultiTouchEnabled(multi);
    script().TouchDown(0, {100, 100});
    script().TouchDown(1, {300, 300});
    Frame();
    // With the switch off, the second finger is dropped entirely rather than queued behind the
    // first.
    ASSERT_EQ(Input::touchCount(), multi ? 2 : 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // the first finger drives the mouse
    // Finger 1 moves first on purpose: the order of events must not change which touch has index
    // 0.
    script().TouchMove(1, {320, 300});
    script().TouchMove(0, {110, 100});
    Frame();
    ASSERT_EQ(Input::touchCount(), multi ? 2 : 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 0));
    // 10 pixels of finger 0 divided by 10; the 20 pixels of finger 1 do not count.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.f);
    if (multi) {
      EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vec2(20, 0));
    }
    script().TouchUp(0, {110, 100});
    // A cancelled touch is still reported for one frame, like a lifted one, and is gone in the
    // next.
    script().TouchCancel(1);
    Frame();
    ASSERT_EQ(Input::touchCount(), multi ? 2 : 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    if (multi) {
      EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    }
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
  }
}

TEST_F(InputTest, KeysAndKeyAxes) {
  script().KeyDown("w");
  script().KeyDown("D");
  Frame();
  EXPECT_TRUE(Input::GetKeyDown("w"));
  EXPECT_TRUE(Input::GetKey("W"));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f);
  Frame();
  EXPECT_FALSE(Input::GetKeyDown("w"));
  EXPECT_TRUE(Input::GetKey("w"));
  // "d" is still held from the start, so both horizontal keys are now down.
  script().KeyDown("a");
  script().KeyUp("w");
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);  // a and d cancel out
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.f);
  EXPECT_TRUE(Input::GetKeyUp("w"));
}

TEST_F(InputTest, BadQueriesAreLoggedAndHarmless) {
  // Drops earlier entries so that the counts below cover only this test's queries.
  eng::Log::ClearRecent();
  EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
  EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
  // No finger is down, so index 3 is out of range; the call logs an error and returns.
  Input::GetTouch(3);
  EXPECT_FALSE(Input::GetMouseButton(7));
  int axisErrors = 0, touchErrors = 0;
  for (auto& m : eng::Log::Recent()) {
    axisErrors += m.text.find("Jump") != std::string::npos;
    touchErrors += m.text.find("GetTouch(3)") != std::string::npos;
  }
  EXPECT_EQ(axisErrors, 1);  // once per name, not every frame
  EXPECT_EQ(touchErrors, 1);
}

// Window events: y flipped to bottom-left origin, touches from normalised
// coordinates, and the mouse events SDL makes up for touches ignored.
TEST_F(InputTest, SdlEventsBecomeScreenPixels) {
  Input::SetScreenSize(540, 960);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 40;
  e.button.y = 60;
  Input::HandleSdlEvent(e);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The window is 960 high, so y = 60 from the top becomes 900 from the bottom.
  EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(40, 900));

  e = {};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 40;
  e.button.y = 60;
  Input::HandleSdlEvent(e);
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Lets the release pass before the touch begins, so the two do not share a frame.
  Frame();

  e = {};
  e.type = SDL_FINGERDOWN;
  // SDL's finger ids can be any number; Input hands out its own small ones, starting at 0.
  e.tfinger.fingerId = 987654321;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  Input::HandleSdlEvent(e);
  SDL_Event fake{};
  fake.type = SDL_MOUSEBUTTONDOWN;
  fake.button.which = SDL_TOUCH_MOUSEID;
  // The right button is used because the touch itself drives button 0. If the made-up event got
  // through, it would show on button 1.
  fake.button.button = SDL_BUTTON_RIGHT;
  Input::HandleSdlEvent(fake);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // 0.5 of 540 is 270, and 0.25 from the top of 960 is 720 from the bottom.
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(270, 720));
  EXPECT_FALSE(Input::GetMouseButton(1));

  // The event still holds the finger's data, and SDL_Event is a union, so sym and repeat are set
  // explicitly instead of being read from those bytes.
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = SDLK_ESCAPE;
  e.key.repeat = 0;
  Input::HandleSdlEvent(e);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown("escape"));
}

}  // namespace
