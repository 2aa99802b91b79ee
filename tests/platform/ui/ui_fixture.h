#pragma once
// A portrait screen of 540 x 960 pixels: the 1080 x 1920 canvas shows at half size,
// so a canvas point (x, y) from the bottom-left is the screen pixel (x/2, y/2).

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_system.h"
#include "support/engine_test.h"

namespace ui_test {

class UiTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng::Screen::width = 540;
    eng::Screen::height = 960;
  }
  void TearDown() override {
    EngineTest::TearDown();
    eng::Screen::Reset();
  }
  // Screen pixels of a canvas point.
  static eng::Vec2 S(float x, float y) { return {x * 0.5f, y * 0.5f}; }
  void Tap(eng::Vec2 screen) {
    eng::Input::scripted().PointerDown(screen);
    Frames(1);
    eng::Input::scripted().PointerUp(screen);
    Frames(1);
  }
  void Down(eng::Vec2 screen) {
    eng::Input::scripted().PointerDown(screen);
    Frames(1);
  }
  void MoveTo(eng::Vec2 screen) {
    eng::Input::scripted().PointerMove(screen);
    Frames(1);
  }
  void Up(eng::Vec2 screen) {
    eng::Input::scripted().PointerUp(screen);
    Frames(1);
  }
  eng::GameObject* Selected() { return eng::EventSystem::current()->currentSelectedGameObject(); }
};

}  // namespace ui_test
