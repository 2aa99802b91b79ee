// Draws the render demo through OpenGL and looks at real pixels. Needs a display
// (the test command runs under Xvfb when there is none) or SDL_VIDEODRIVER=offscreen;
// skipped when no GL context can be made.

#include <gtest/gtest.h>

#include <set>

#include "camera/render_demo_scene.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"
#include "support/engine_test.h"

namespace {

struct Pixel {
  int r, g, b;
};

class DemoRenderTest : public testing_support::EngineTest {
 protected:
  std::unique_ptr<eng::Window> OpenWindow(bool gles) {
    eng::WindowSettings ws;
    ws.width = 270;
    ws.height = 480;
    ws.hidden = true;
    ws.vsync = false;
    ws.gles = gles;
    return eng::Window::Open(ws);
  }
  Pixel At(int x, int y) const {
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  void RenderDemo(int frames) {
    demo = golf::BuildRenderDemoScene(scene(), {.skipOpeningBlend = true, .animateBall = false});
    Frames(frames, 1.f / 60.f);
    ASSERT_TRUE(eng::RenderSystem::Get()->ReadFrame(pixels, width, height));
  }
  golf::RenderDemo demo;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

TEST_F(DemoRenderTest, DrawsTheCourseWithTheBallWhereTheCameraProjectsIt) {
  auto window = OpenWindow(false);
  if (!window) GTEST_SKIP() << "no display or OpenGL context here";
  RenderDemo(3);
  ASSERT_EQ(width, eng::Screen::width);
  ASSERT_EQ(height, eng::Screen::height);

  // Not blank: many different colours across the frame.
  std::set<int> colours;
  for (int y = 0; y < height; y += 4)
    for (int x = 0; x < width; x += 4) {
      const Pixel p = At(x, y);
      colours.insert((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
    }
  EXPECT_GT(colours.size(), 40u);

  // The ball is white where the camera says it is.
  const eng::Vec3 s = eng::Camera::main()->WorldToScreenPoint(demo.ball->transform().position());
  ASSERT_GT(s.z, 0.f);
  const int bx = int(s.x), by = int(s.y);
  ASSERT_TRUE(bx > 2 && by > 2 && bx < width - 2 && by < height - 2);
  const Pixel ball = At(bx, by);
  EXPECT_GT(ball.r, 190);
  EXPECT_GT(ball.g, 190);
  EXPECT_GT(ball.b, 190);
  EXPECT_LT(std::abs(ball.r - ball.b), 40);

  // Grass just below the ball's ring is green, and the sky at the top is blue.
  const Pixel grass = At(bx, std::max(0, by - int(0.15f * float(height))));
  EXPECT_GT(grass.g, grass.r + 30);
  EXPECT_GT(grass.g, grass.b + 30);
  const Pixel sky = At(width / 2, height - 2);
  EXPECT_GT(sky.b, sky.r + 20);
}

// Every level draws the same scene: its own shader variants, its shadow filter, and
// at low quality the 3D view at a lower resolution scaled up under the interface.
TEST_F(DemoRenderTest, EachQualityLevelDrawsTheSameScene) {
  auto window = OpenWindow(false);
  if (!window) GTEST_SKIP() << "no display or OpenGL context here";
  RenderDemo(1);
  for (eng::QualityLevel level :
       {eng::QualityLevel::Low, eng::QualityLevel::Medium, eng::QualityLevel::High}) {
    SCOPED_TRACE(eng::QualitySettings::Name(level));
    eng::QualitySettings::SetLevel(level);
    Frames(2, 1.f / 60.f);
    ASSERT_TRUE(eng::RenderSystem::Get()->ReadFrame(pixels, width, height));
    ASSERT_EQ(width, eng::Screen::width);
    ASSERT_EQ(height, eng::Screen::height);
    const eng::Vec3 s = eng::Camera::main()->WorldToScreenPoint(demo.ball->transform().position());
    const int bx = int(s.x), by = int(s.y);
    ASSERT_TRUE(bx > 2 && by > 2 && bx < width - 2 && by < height - 2);
    const Pixel ball = At(bx, by);
    EXPECT_GT(ball.r + ball.g + ball.b, 3 * 180);
    const Pixel grass = At(bx, std::max(0, by - int(0.15f * float(height))));
    EXPECT_GT(grass.g, grass.r + 30);
    const Pixel sky = At(width / 2, height - 2);
    EXPECT_GT(sky.b, sky.r + 20);
  }
}

TEST_F(DemoRenderTest, OpenGlEsContextRunsTheSameShaders) {
  auto window = OpenWindow(true);
  if (!window) GTEST_SKIP() << "no display or OpenGL context here";
  if (!window->isGles()) GTEST_SKIP() << "no OpenGL ES 3.0 context here: " << window->description();
  RenderDemo(2);
  const eng::Vec3 s = eng::Camera::main()->WorldToScreenPoint(demo.ball->transform().position());
  const Pixel ball = At(int(s.x), int(s.y));
  EXPECT_GT(ball.r + ball.g + ball.b, 3 * 190);
}

}  // namespace
