/*
 * Checks the camera's conversions between world, screen and ray, and the choice of the main
 * camera. Each test sets the global screen size where it matters, places cameras through the
 * fixture's Make and compares the results with geometry worked out by hand. The round trip goes
 * from a point in camera space to the world, to the screen and back, so an error in either
 * direction shows up.
 */
#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "support/engine_test.h"

namespace {

using eng::Vec3;

class CameraMathTest : public testing_support::EngineTest {
 protected:
  eng::Camera* Make(const std::string& name, const Vec3& pos, const Vec3& euler) {
    auto* go = scene().CreateGameObject(name);
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<eng::Camera>();
  }
};

TEST_F(CameraMathTest, WorldScreenRoundTripAndRays) {
  eng::Screen::width = 540;
  eng::Screen::height = 960;
  struct Setup {
    Vec3 pos, euler;
    bool ortho;
  };
  const Setup setups[] = {{{0, 0, 0}, {0, 0, 0}, false},
                          {{3, 6, -4}, {35, -20, 0}, false},
                          {{1, 2, 3}, {10, 190, 5}, true}};
  const Vec3 points[] = {{0.5f, 0.2f, 7}, {-2, 1, 9}, {1, -1, 4}};
  for (const Setup& s : setups) {
    auto* cam = Make("cam", s.pos, s.euler);
    cam->orthographic = s.ortho;
    for (const Vec3& local : points) {
      // The point is given in the camera's own space, so its z is the depth to expect whatever the
      // pose.
      const Vec3 world = cam->transform().TransformPoint(local);
      const Vec3 screen = cam->WorldToScreenPoint(world);
      SCOPED_TRACE(testing::Message() << "ortho " << s.ortho << " point " << local.x);
      EXPECT_NEAR(screen.z, local.z, 1e-4f);  // depth in world units along the view
      const Vec3 back = cam->ScreenToWorldPoint(screen);
      EXPECT_NEAR(glm::distance(back, world), 0.f, 1e-3f);
      const eng::Ray ray = cam->ScreenPointToRay(eng::Vec2(screen));
      EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
      // The direction has unit length, so the length of the cross product is the point's distance
      // from the ray. The dot product then makes sure the point lies ahead of the origin and not
      // behind it.
      const Vec3 toPoint = world - ray.origin;
      EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0.f, 2e-3f);  // on the ray
      EXPECT_GT(glm::dot(toPoint, ray.direction), 0.f);
    }
    eng::DestroyImmediate(&cam->gameObject());
  }
}

TEST_F(CameraMathTest, ScreenAxesPointRightAndUpFromTheBottomLeft) {
  eng::Screen::width = 200;
  eng::Screen::height = 100;
  auto* cam = Make("cam", {0, 0, 0}, {0, 0, 0});
  const Vec3 centre = cam->WorldToScreenPoint({0, 0, 10});
  EXPECT_NEAR(centre.x, 100, 1e-3f);
  EXPECT_NEAR(centre.y, 50, 1e-3f);
  EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 100);  // +X is right
  EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 50);   // +Y is up
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0);   // behind has negative depth
  // The top edge of the view is half the vertical field of view up.
  const float top = 10 * std::tan(30 * eng::kDeg2Rad);
  // tan 30 degrees times a depth of 10 is about 5.77, so this holds for a vertical field of view
  // of 60 degrees. That height must land on the top row, y = 100.
  EXPECT_NEAR(cam->WorldToScreenPoint({0, top, 10}).y, 100, 1e-2f);
}

TEST_F(CameraMathTest, MainCameraPrefersTheTaggedEnabledOne) {
  EXPECT_EQ(eng::Camera::main(), nullptr);
  auto* a = Make("a", {}, {});
  auto* b = Make("b", {}, {});
  // With no camera tagged, the choice falls back to an enabled one, here the first made. The tag
  // then wins over that, but only while its camera is enabled.
  EXPECT_EQ(eng::Camera::main(), a);
  b->gameObject().tag = "MainCamera";
  EXPECT_EQ(eng::Camera::main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(eng::Camera::main(), a);
  a->gameObject().SetActive(false);
  // One camera is disabled and the other sits on an inactive object, so none is left to choose.
  EXPECT_EQ(eng::Camera::main(), nullptr);
}

}  // namespace
