// CameraObstruction on the real ball template: course objects between the camera
// and the ball are switched to the transparent material mode, and back in the
// frame after they stop blocking the view; an object hit through two colliders is
// listed once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "camera/camera_fixture.h"
#include "course/course_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace {

using eng::Vec3;

class CameraObstructionTest : public camera_testing::CameraTest {
 protected:
  void SetUp() override {
    CameraTest::SetUp();
    // The camera is placed by hand here: the brain would follow the rig.
    brain->SetEnabled(false);
    PlaceCamera({0, 2.5f, -5});
  }
  void PlaceCamera(const Vec3& at) {
    camera->transform().SetPosition(at);
    camera->transform().LookAt(player->transform().position());
  }
  static eng::Material* First(eng::GameObject* go) {
    return go->GetComponent<eng::MeshRenderer>()->materials().front();
  }
  bool Listed(eng::GameObject* go) const {
    return std::any_of(obstruction->obstructions.begin(), obstruction->obstructions.end(),
                       [go](const eng::Ref<eng::GameObject>& o) { return o.get() == go; });
  }
  static void ExpectTransparent(const eng::Material& m) {
    EXPECT_FLOAT_EQ(m.GetFloat("_Surface"), 1.f);
    EXPECT_FALSE(m.GetShaderPassEnabled("SHADOWCASTER"));
    EXPECT_EQ(m.renderQueue, 3000);
    EXPECT_FLOAT_EQ(m.GetFloat("_SrcBlend"), 5.f);
    EXPECT_FLOAT_EQ(m.GetFloat("_DstBlend"), 10.f);
    EXPECT_FLOAT_EQ(m.GetFloat("_ZWrite"), 0.f);
    EXPECT_FALSE(m.castsShadows());
    EXPECT_TRUE(m.blending());
  }
  static void ExpectOpaque(const eng::Material& m, int queue = 2000) {
    EXPECT_FLOAT_EQ(m.GetFloat("_Surface"), 0.f);
    EXPECT_TRUE(m.GetShaderPassEnabled("SHADOWCASTER"));
    EXPECT_EQ(m.EffectiveRenderQueue(), queue);
    EXPECT_FLOAT_EQ(m.GetFloat("_SrcBlend"), 1.f);
    EXPECT_FLOAT_EQ(m.GetFloat("_DstBlend"), 0.f);
    EXPECT_FLOAT_EQ(m.GetFloat("_ZWrite"), 1.f);
    EXPECT_FALSE(m.blending());
  }
};

TEST_F(CameraObstructionTest, TheInstanceIsTheStartedComponent) {
  EXPECT_EQ(golf::CameraObstruction::instance.get(), obstruction);
  EXPECT_EQ(obstruction->playerController.get(), pc);
  EXPECT_TRUE(obstruction->obstructions.empty());
}

TEST_F(CameraObstructionTest, ABlockingObjectTurnsTransparentAndBackTheNextFrame) {
  eng::GameObject* wall = Block("Wall", {0, 1.3f, -2.5f}, {3, 1.2f, 0.3f});
  eng::GameObject* aside = Block("Aside", {6, 1.3f, -2.5f}, {3, 1.2f, 0.3f});
  Frames(1);
  ASSERT_EQ(obstruction->obstructions.size(), 1u);
  EXPECT_EQ(obstruction->obstructions[0].get(), wall);
  ExpectTransparent(*First(wall));
  ExpectOpaque(*First(aside));
  // Only the wall's own copy changed: what it was drawn with stays opaque.
  Frames(5);
  EXPECT_EQ(obstruction->obstructions.size(), 1u);
  ExpectTransparent(*First(wall));

  // The camera moves so that the wall no longer stands in the way: the very next
  // view test switches it back and drops it.
  PlaceCamera({5, 1.f, 0});
  Frames(1);
  EXPECT_TRUE(obstruction->obstructions.empty());
  ExpectOpaque(*First(wall));
  // And in again.
  PlaceCamera({0, 2.5f, -5});
  Frames(1);
  EXPECT_TRUE(Listed(wall));
  ExpectTransparent(*First(wall));
}

TEST_F(CameraObstructionTest, SwitchingIsTheFrameTheViewChanges) {
  eng::GameObject* wall = Block("Wall", {0, 1.3f, -2.5f}, {3, 1.2f, 0.3f});
  PlaceCamera({5, 1.f, 0});
  Frames(1);
  ExpectOpaque(*First(wall));
  // One view test with the wall in the way, one without: the state follows each.
  PlaceCamera({0, 2.5f, -5});
  obstruction->CheckView();
  ExpectTransparent(*First(wall));
  PlaceCamera({5, 1.f, 0});
  obstruction->CheckView();
  ExpectOpaque(*First(wall));
  EXPECT_TRUE(obstruction->obstructions.empty());
}

TEST_F(CameraObstructionTest, AnObjectHitThroughTwoCollidersIsListedOnce) {
  eng::GameObject* wall = scene().CreateGameObject("Double Wall");
  wall->tag = "Wall";
  wall->layer = golf::kCourseLayer;
  wall->isStatic = true;
  wall->transform().SetPosition({0, 1.3f, -2.5f});
  auto* front = wall->AddComponent<eng::BoxCollider>();
  front->SetSize({3, 1.2f, 0.3f});
  front->SetCenter({0, 0, -0.4f});
  auto* back = wall->AddComponent<eng::BoxCollider>();
  back->SetSize({3, 1.2f, 0.3f});
  back->SetCenter({0, 0, 0.4f});
  wall->AddComponent<eng::MeshFilter>()->SetMesh("builtin/box");
  auto* r = wall->AddComponent<eng::MeshRenderer>();
  r->SetSharedMaterials(
      {std::make_shared<eng::Material>("Lit"), std::make_shared<eng::Material>("Lit")});
  Frames(1);
  // The sweep does hit it twice.
  const auto hits = obstruction->Sweep();
  EXPECT_EQ(std::count_if(hits.begin(), hits.end(),
                          [wall](const eng::RaycastHit& h) {
                            return h.collider && &h.collider->gameObject() == wall;
                          }),
            2);
  ASSERT_EQ(obstruction->obstructions.size(), 1u);
  EXPECT_EQ(obstruction->obstructions[0].get(), wall);
  for (eng::Material* m : r->materials()) ExpectTransparent(*m);
  Frames(3);
  EXPECT_EQ(obstruction->obstructions.size(), 1u);
  PlaceCamera({5, 1.f, 0});
  Frames(1);
  EXPECT_TRUE(obstruction->obstructions.empty());
  for (eng::Material* m : r->materials()) ExpectOpaque(*m);
}

TEST_F(CameraObstructionTest, ListedInTheOrderSwitched) {
  eng::GameObject* near = Block("Near", {0, 1.9f, -4.f}, {3, 0.5f, 0.3f});
  eng::GameObject* far = Block("Far", {0, 1.0f, -1.8f}, {3, 0.6f, 0.3f});
  Frames(1);
  ASSERT_EQ(obstruction->obstructions.size(), 2u);
  EXPECT_TRUE(Listed(near));
  EXPECT_TRUE(Listed(far));
  // A third joins at the end of the list; the first two keep their places.
  eng::GameObject* third = Block("Third", {0, 1.45f, -3.f}, {3, 0.5f, 0.3f});
  const eng::GameObject* first = obstruction->obstructions[0].get();
  Frames(1);
  ASSERT_EQ(obstruction->obstructions.size(), 3u);
  EXPECT_EQ(obstruction->obstructions[0].get(), first);
  EXPECT_EQ(obstruction->obstructions[2].get(), third);
}

TEST_F(CameraObstructionTest, MaterialsAlreadyTransparentAreLeftAsTheyAre) {
  eng::GameObject* wall = Block("Wall", {0, 1.3f, -2.5f}, {3, 1.2f, 0.3f});
  auto glass = std::make_shared<eng::Material>("Lit");
  glass->SetSurfaceTransparent(true);
  glass->SetFloat("_SrcBlend", 1.f);  // additive, authored
  glass->renderQueue = 3100;
  auto* r = wall->GetComponent<eng::MeshRenderer>();
  r->SetSharedMaterials({r->sharedMaterial(), glass});
  Frames(1);
  const std::vector<eng::Material*> ms = r->materials();
  ExpectTransparent(*ms[0]);
  EXPECT_FLOAT_EQ(ms[1]->GetFloat("_SrcBlend"), 1.f);
  EXPECT_EQ(ms[1]->renderQueue, 3100);
  // On the way back every material that is not opaque gets the opaque values.
  PlaceCamera({5, 1.f, 0});
  Frames(1);
  ExpectOpaque(*ms[0]);
  ExpectOpaque(*ms[1]);
}

TEST_F(CameraObstructionTest, OnlyObjectsThatDrawAMeshOnTheCourseLayers) {
  // A collider without a renderer, and a drawn object off the course layers.
  eng::GameObject* bare = scene().CreateGameObject("Invisible Wall");
  bare->layer = golf::kCourseLayer;
  bare->transform().SetPosition({0, 1.3f, -2.5f});
  bare->AddComponent<eng::BoxCollider>()->SetSize({3, 1.2f, 0.3f});
  eng::GameObject* other = Block("Decoration", {0, 1.9f, -4.f}, {3, 0.5f, 0.3f});
  other->layer = 0;
  Frames(2);
  EXPECT_TRUE(obstruction->obstructions.empty());
  ExpectOpaque(*First(other));
}

TEST_F(CameraObstructionTest, AnObjectDestroyedWhileListedIsDropped) {
  eng::GameObject* wall = Block("Wall", {0, 1.3f, -2.5f}, {3, 1.2f, 0.3f});
  Frames(1);
  ASSERT_EQ(obstruction->obstructions.size(), 1u);
  eng::Destroy(wall);
  Frames(2);
  EXPECT_TRUE(obstruction->obstructions.empty());
}

TEST_F(CameraObstructionTest, DisabledItLeavesTheViewAlone) {
  obstruction->SetEnabled(false);
  eng::GameObject* wall = Block("Wall", {0, 1.3f, -2.5f}, {3, 1.2f, 0.3f});
  Frames(3);
  EXPECT_TRUE(obstruction->obstructions.empty());
  ExpectOpaque(*First(wall));
}

}  // namespace
