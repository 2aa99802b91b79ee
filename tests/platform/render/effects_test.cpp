/*
 * Checks lines, trails, particles and sprites through the draw items they hand to a camera pass:
 * mesh vertices, colours, material and texture, not pixels. The fixture supplies the main camera,
 * a test sets up one effect, and Pass() collects what that camera would draw at that moment. Time
 * moves in two ways: Frames(count, step) runs the engine for the trail and the self-destroying
 * system, while Simulate(seconds) advances one particle system alone. The expected counts follow
 * from adding up those steps.
 */
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/null_device.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "support/engine_test.h"

namespace {

using eng::Vec3;

class EffectsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Pass() dereferences Camera::main(), so a camera has to exist before a test body runs. It is
    // left unmoved, and the effects sit around z = 5 to be in its view.
    scene().CreateGameObject("Camera")->AddComponent<eng::Camera>();
  }
  // Builds a fresh pass on each call, so a test can change a component and call it again to see
  // the result without running a frame.
  eng::CameraPass Pass() {
    eng::CameraPass pass;
    eng::RenderSystem::Get()->BuildPass(*eng::Camera::main(), 0, pass);
    return pass;
  }
};

TEST_F(EffectsTest, LineStripFollowsPositionsWidthsAndColours) {
  auto* lr = scene().CreateGameObject("Aim")->AddComponent<eng::LineRenderer>();
  lr->SetPositionCount(3);
  lr->SetPosition(0, {0, 0, 5});
  lr->SetPosition(1, {1, 0, 5});
  lr->SetPosition(2, {2, 0, 5});
  lr->SetPosition(7, {9, 9, 9});  // out of range: ignored
  // Reading outside the range gives a zero vector. The refused write did not grow the line either:
  // three points still make six vertices below.
  EXPECT_EQ(lr->GetPosition(7), Vec3(0));
  // The width runs evenly from start to end along the points. With 0.4 and 0 the middle one of
  // three gets 0.2, measured below as the distance between the two vertices of each pair.
  lr->startWidth = 0.4f;
  lr->endWidth = 0.f;
  lr->SetColors(eng::Color::Red(), eng::Color::Green());
  // The material's colour and the line's own colours stay apart: yellow reaches the draw item's
  // material, while red and green end up in the vertices.
  lr->material()->SetColor("_BaseColor", eng::Color::Yellow());
  auto pass = Pass();
  ASSERT_EQ(pass.items.size(), 1u);
  const eng::DrawItem& d = pass.items[0];
  EXPECT_FALSE(d.castShadows);
  EXPECT_EQ(d.material->color(), eng::Color::Yellow());
  const eng::MeshData& m = *d.mesh;
  ASSERT_EQ(m.positions.size(), 6u);  // two per point
  EXPECT_NEAR(glm::distance(m.positions[0], m.positions[1]), 0.4f, 1e-4f);
  EXPECT_NEAR(glm::distance(m.positions[2], m.positions[3]), 0.2f, 1e-4f);
  EXPECT_NEAR(glm::distance(m.positions[4], m.positions[5]), 0.f, 1e-4f);
  EXPECT_EQ(m.colors[0], eng::Color::Red());
  EXPECT_EQ(m.colors[5], eng::Color::Green());
  lr->SetPositionCount(1);  // a single point draws nothing
  EXPECT_TRUE(Pass().items.empty());
}

TEST_F(EffectsTest, TrailDropsPointsAsItMovesAndForgetsOldOnes) {
  auto* go = scene().CreateGameObject("Ball");
  auto* trail = go->AddComponent<eng::TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.1f;
  // Each step of 0.2 is longer than minVertexDistance, so every frame adds a point. Ten frames
  // take 0.2 s, less than the trail's 0.5 s, so none has expired when they are counted.
  for (int i = 0; i < 10; ++i) {
    go->transform().SetPosition({0, 0, 5.f + 0.2f * float(i)});
    Frames(1, 0.02f);
  }
  EXPECT_EQ(trail->positionCount(), 10);
  Frames(1, 0.02f);  // not moved: no new point
  EXPECT_EQ(trail->positionCount(), 10);
  EXPECT_EQ(Pass().items.size(), 1u);
  trail->emitting = false;
  // 30 frames of 0.02 s make 0.6 s, longer than the 0.5 s a point lives. Emission is off, so
  // nothing replaces the expired points.
  Frames(30, 0.02f);  // older than the trail's time
  EXPECT_EQ(trail->positionCount(), 0);
  trail->emitting = true;
  // The first frame after emission returns puts a point where the object rests, and the move then
  // adds the second.
  Frames(1, 0.02f);
  go->transform().SetPosition({1, 0, 5});
  Frames(1, 0.02f);
  EXPECT_EQ(trail->positionCount(), 2);
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);

  trail->widthCurve = {{0, 1}, {1, 0.5f}};
  trail->startWidth = 0.2f;
  // Halfway along, the curve between 1 and 0.5 gives 0.75, and 0.2 * 0.75 = 0.15.
  EXPECT_NEAR(trail->EvaluateWidth(0.5f), 0.15f, 1e-5f);
}

TEST_F(EffectsTest, ParticleBurstsLoopingAndStopping) {
  auto* go = scene().CreateGameObject("Sparks");
  go->transform().SetPosition({0, 0, 5});
  auto* ps = go->AddComponent<eng::ParticleSystem>();
  ps->main.playOnAwake = false;
  ps->main.duration = 1.f;
  ps->main.loop = false;
  ps->main.startLifetime = 0.5f;
  ps->main.startSpeed = 2.f;
  ps->main.startSize = 0.3f;
  ps->main.startColor = eng::Color::Yellow();
  // With no steady emission the particle counts come from the bursts alone and can be predicted
  // exactly.
  ps->emission.rateOverTime = 0.f;
  // Each burst is a time within the cycle and a number of particles.
  ps->emission.bursts = {{0.f, 12}, {0.5f, 5}};
  // Simulate does not start a system: until Play() is called, time passes without firing even the
  // burst at 0.
  ps->Simulate(0.1f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();
  EXPECT_TRUE(ps->isPlaying());
  ps->Simulate(0.1f);
  EXPECT_EQ(ps->particleCount(), 12);
  // The clock is now at 0.6 s, so the 12 particles from time 0 have outlived their 0.5 s and the 5
  // from 0.5 s are still alive.
  ps->Simulate(0.5f);  // the first burst died, the second fired
  EXPECT_EQ(ps->particleCount(), 5);
  auto pass = Pass();
  ASSERT_EQ(pass.items.size(), 1u);
  EXPECT_EQ(pass.items[0].mesh->positions.size(), 20u);  // a quad per particle
  EXPECT_EQ(pass.items[0].mesh->colors[0], eng::Color::Yellow());
  ps->Simulate(1.f);  // past the duration, all particles gone
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());

  // Looping keeps firing each cycle until stopped; stopping lets particles live out.
  ps->main.loop = true;
  // Particles now outlive the rest of the test, so the count is the sum of all bursts fired.
  ps->main.startLifetime = 5.f;
  ps->Play();
  // One long step has to fire each burst it crosses: 12 at 0, 1 and 2 s, and 5 at 0.5 and 1.5 s,
  // which makes 46.
  ps->Simulate(2.3f);
  EXPECT_EQ(ps->particleCount(), 3 * 12 + 2 * 5);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  // This passes 2.5 s, where the next burst of 5 would be due. The unchanged count shows that
  // stopping ends emission but keeps the living particles.
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 3 * 12 + 2 * 5);
  ps->Clear();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(EffectsTest, FinishedSystemWithDestroyActionRemovesItsObject) {
  auto* go = scene().CreateGameObject("Puff");
  auto* ps = go->AddComponent<eng::ParticleSystem>();
  ps->main.duration = 0.2f;
  ps->main.loop = false;
  ps->main.startLifetime = 0.2f;
  ps->main.stopAction = eng::ParticleSystemStopAction::Destroy;
  ps->emission.bursts = {{0.f, 4}};
  // The reference turns false once the object is destroyed, which a raw pointer cannot show. For
  // the same reason ps must not be used after the last run of frames.
  eng::Ref<eng::GameObject> ref = go;
  // 0.1 s is still inside the 0.2 s duration, so the object has to be there.
  Frames(5, 0.02f);  // plays on awake
  EXPECT_TRUE(ref);
  EXPECT_GT(ps->particleCount(), 0);
  // Another 0.8 s goes well past the duration and the particles' 0.2 s lifetime, after which the
  // stop action takes the object away.
  Frames(40, 0.02f);
  EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, SpriteFacesTheCameraWhenAsked) {
  auto* go = scene().CreateGameObject("Ring");
  go->transform().SetPosition({0, 0, 5});
  go->transform().SetEulerAngles({90, 0, 0});  // lying flat
  auto* sr = go->AddComponent<eng::SpriteRenderer>();
  sr->sprite = eng::Sprite::Get("builtin/ring");
  ASSERT_TRUE(sr->sprite);
  auto flat = Pass();
  ASSERT_EQ(flat.items.size(), 1u);
  EXPECT_EQ(flat.items[0].texture, sr->sprite->texture.get());
  const auto& fm = *flat.items[0].mesh;
  EXPECT_NEAR(fm.positions[0].y, fm.positions[2].y, 1e-5f);  // flat on the ground
  // Facing the camera overrides the object's own 90 degree tilt. The camera is not rotated, so an
  // upright quad has the same z at its corners.
  sr->faceCamera = true;
  auto facing = Pass();
  const auto& m = *facing.items[0].mesh;
  EXPECT_NEAR(m.positions[0].z, m.positions[2].z, 1e-5f);  // upright towards the camera
  EXPECT_NEAR(glm::distance(m.positions[0], m.positions[1]), 1.28f,
              1e-3f);  // 128 px at 100 px/unit
}

}  // namespace
