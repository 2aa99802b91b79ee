/*
 * Tests what is drawn and in which order, using the null device's record of a frame in place of a
 * picture. The fixture sets up a camera and a light, Box() places named cubes along the view axis,
 * and Frame() runs one frame and returns the recorded draws. The tests cover sorting by queue and
 * distance, material switches, culling, shadow casters, submeshes, the 2D layer and screen
 * captures. The shadow test also calls BuildPass directly, because it needs to see items that are
 * never drawn on screen.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/render/draw2d.h"
#include "platform/render/null_device.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "support/engine_test.h"

namespace {

using eng::Vec3;

class RenderOrderTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* cam = scene().CreateGameObject("Camera");
    cam->AddComponent<eng::Camera>();
    // Kept in a member because tests switch the light off or change its shadows.
    light = scene().CreateGameObject("Sun");
    light->transform().SetEulerAngles({50, 0, 0});
    light->AddComponent<eng::Light>();
  }
  // Places a cube straight ahead at distance z, or behind the camera if z is negative. The
  // material is renamed after the object, so each box should get its own; one shared by two boxes
  // would carry the later name.
  eng::MeshRenderer* Box(const std::string& name, float z, std::shared_ptr<eng::Material> m) {
    auto* go = scene().CreateGameObject(name);
    go->transform().SetPosition({0, 0, z});
    go->AddComponent<eng::MeshFilter>()->SetMesh("builtin/box");
    auto* r = go->AddComponent<eng::MeshRenderer>();
    m->name = name;
    r->SetSharedMaterial(std::move(m));
    return r;
  }
  // Returns a reference to the device's latest frame. A test that compares frames has to copy it,
  // as "auto first = Frame()" does, before it runs the next one.
  const eng::RecordedFrame& Frame() {
    Frames(1);
    eng::NullDevice* dev = eng::RenderSystem::Get()->nullDevice();
    EXPECT_NE(dev, nullptr);
    return dev->lastFrame();
  }
  std::vector<std::string> Names(const eng::RecordedFrame& f) {
    std::vector<std::string> out;
    for (auto& d : f.draws) out.push_back(d.object);
    return out;
  }
  eng::GameObject* light = nullptr;
};

TEST_F(RenderOrderTest, OpaqueFrontToBackThenQueuesThenTransparentBackToFront) {
  // Makes a new material per call, so the two glass boxes do not rename each other's.
  auto glass = [] {
    auto m = std::make_shared<eng::Material>();
    m->SetSurfaceTransparent(true);
    return m;
  };
  // The boxes are created in mixed order, so the expected order can only come from sorting and not
  // from creation.
  Box("far opaque", 20, std::make_shared<eng::Material>());
  Box("near glass", 5, glass());
  Box("near opaque", 5, std::make_shared<eng::Material>());
  Box("far glass", 20, glass());
  auto cutout = std::make_shared<eng::Material>();
  // Queue beats distance: at z = 2 this box is the nearest of all, yet it comes after both opaque
  // boxes in queue 2000.
  cutout->renderQueue = 2450;
  Box("cutout", 2, cutout);
  auto overlay = std::make_shared<eng::Material>();
  // The highest queue goes last, even though this box is the farthest away.
  overlay->renderQueue = 4000;
  Box("overlay", 30, overlay);
  EXPECT_EQ(Names(Frame()), (std::vector<std::string>{"near opaque", "far opaque", "cutout",
                                                      "far glass", "near glass", "overlay"}));
}

TEST_F(RenderOrderTest, SwitchedMaterialsChangeDrawStateQueueAndShadowCasting) {
  auto* wall = Box("wall", 8, std::make_shared<eng::Material>());
  Box("floor", 12, std::make_shared<eng::Material>());
  auto first = Frame();
  ASSERT_EQ(first.draws.size(), 2u);
  EXPECT_EQ(first.draws[0].object, "wall");
  EXPECT_TRUE(first.draws[0].shadowCaster);
  EXPECT_FALSE(first.draws[0].blending);

  // The view test's switch: the wall becomes see-through and stops casting.
  wall->material()->SetSurfaceTransparent(true);
  auto second = Frame();
  ASSERT_EQ(second.draws.size(), 2u);
  // The wall is nearer than the floor and was drawn first while opaque. As a transparent object it
  // moves behind it, to index 1.
  const eng::RecordedDraw& w = second.draws[1];
  EXPECT_EQ(w.object, "wall");
  EXPECT_EQ(w.queue, 3000);
  EXPECT_EQ(w.surface, 1.f);
  EXPECT_EQ(w.srcBlend, 5);
  EXPECT_EQ(w.dstBlend, 10);
  EXPECT_FALSE(w.zWrite);
  EXPECT_TRUE(w.blending);
  EXPECT_FALSE(w.shadowCaster);
  EXPECT_TRUE(second.draws[0].shadowCaster);

  // Switching back has to restore the order, depth writing and shadow casting, not just the
  // blending.
  wall->material()->SetSurfaceTransparent(false);
  auto third = Frame();
  EXPECT_EQ(third.draws[0].object, "wall");
  EXPECT_TRUE(third.draws[0].shadowCaster);
  EXPECT_TRUE(third.draws[0].zWrite);

  // No sun, no shadow pass at all.
  light->SetActive(false);
  // Frame() returns a reference and not a temporary, so looping over its member directly is valid.
  for (auto& d : Frame().draws) EXPECT_FALSE(d.shadowCaster);
}

TEST_F(RenderOrderTest, InactiveCulledAndMaskedObjectsAreNotDrawn) {
  // Apart from the one behind the camera, all boxes stand at z = 10 in plain view, so each can be
  // missing only for the reason it is testing.
  Box("visible", 10, std::make_shared<eng::Material>());
  Box("behind", -10, std::make_shared<eng::Material>());
  auto* off = Box("disabled", 10, std::make_shared<eng::Material>());
  // Disables the renderer alone; the next case switches off the whole object.
  off->SetEnabled(false);
  auto* hidden = Box("hidden object", 10, std::make_shared<eng::Material>());
  hidden->gameObject().SetActive(false);
  auto* layered = Box("other layer", 10, std::make_shared<eng::Material>());
  layered->gameObject().layer = 5;
  // Clears bit 5 and leaves all others set, so the camera skips layer 5 only.
  eng::Camera::main()->cullingMask = ~(1 << 5);
  auto* gone = Box("destroyed", 10, std::make_shared<eng::Material>());
  // Takes effect at once, so gone must not be used after this line.
  eng::DestroyImmediate(&gone->gameObject());
  EXPECT_EQ(Names(Frame()), std::vector<std::string>{"visible"});
}

// Shadow casters are what can throw a shadow into the view: objects in sight within
// the shadow distance, and objects out of sight inside the sun's box (drawn into the
// shadow map only, so their shadows do not pop in at the screen's edge).
TEST_F(RenderOrderTest, ShadowCastersAreCulledToTheSunsBoxNotToTheView) {
  Box("in view", 10, std::make_shared<eng::Material>());
  Box("behind the camera", -3, std::make_shared<eng::Material>());
  // In sight but beyond the shadow distance, so it is drawn without casting.
  Box("far away", 300, std::make_shared<eng::Material>());
  // Neither in view nor inside the sun's box, so it must not appear in the pass at all.
  Box("far aside", 0, std::make_shared<eng::Material>())->transform().SetPosition({120, 0, 0});
  light->GetComponent<eng::Light>()->shadows = eng::LightShadows::Soft;
  Frames(1);
  // One pass object serves both builds below. The second result shows that BuildPass starts afresh
  // and keeps no items from the first.
  eng::CameraPass pass;
  auto build = [&] {
    eng::RenderSystem::Get()->BuildPass(*eng::Camera::main(), 0, pass);
    std::map<std::string, std::string> seen;  // object -> "drawn" / "shadow only", "+ caster"
    for (uint32_t i = 0; i < pass.items.size(); ++i)
      seen[pass.items[i].object->name] = pass.items[i].shadowOnly ? "shadow only" : "drawn";
    // The caster list holds indices into the pass's items, so an object can be drawn, cast a
    // shadow, or both without being stored twice.
    for (uint32_t i : pass.shadowCasters) seen[pass.items[i].object->name] += " + caster";
    return seen;
  };
  using Seen = std::map<std::string, std::string>;
  EXPECT_EQ(build(), (Seen{{"in view", "drawn + caster"},
                           {"behind the camera", "shadow only + caster"},
                           {"far away", "drawn"}}));
  // What is only in the shadow map is not on screen.
  EXPECT_EQ(Names(Frame()), (std::vector<std::string>{"in view", "far away"}));
  // Without shadows nothing is collected for them.
  eng::RenderSettings::shadows = false;
  EXPECT_EQ(build(), (Seen{{"in view", "drawn"}, {"far away", "drawn"}}));
}

TEST_F(RenderOrderTest, SubMeshesDrawWithTheirMaterials) {
  // The split is made on a copy, so the library's box stays whole.
  auto mesh = std::make_shared<eng::MeshData>(*eng::MeshLibrary::Get("builtin/box"));
  // Each part is a first index and an index count. The box has 36 indices: 12 make 4 triangles for
  // the first material and 24 make 8 for the second.
  mesh->subMeshes = {{0, 12}, {12, 24}};
  auto* go = scene().CreateGameObject("two parts");
  go->transform().SetPosition({0, 0, 6});
  go->AddComponent<eng::MeshFilter>()->SetSharedMesh(mesh);
  auto* r = go->AddComponent<eng::MeshRenderer>();
  auto a = std::make_shared<eng::Material>(), b = std::make_shared<eng::Material>();
  a->name = "top";
  b->name = "sides";
  // Materials pair with submeshes by position in the list.
  r->SetSharedMaterials({a, b});
  auto f = Frame();
  ASSERT_EQ(f.draws.size(), 2u);
  EXPECT_EQ(f.draws[0].material, "top");
  EXPECT_EQ(f.draws[0].triangles, 4u);
  EXPECT_EQ(f.draws[1].material, "sides");
  EXPECT_EQ(f.draws[1].triangles, 8u);
}

TEST_F(RenderOrderTest, TwoDimensionalLayerIsSortedAndBatchedPerTexture) {
  auto t1 = eng::Texture::Create(2, 2, nullptr), t2 = eng::Texture::Create(2, 2, nullptr);
  const eng::Rect clip{0, 0, 100, 100};
  // The number after the texture rectangle is the sorting order. This order 5 rectangle is
  // submitted before the one with order 1, but has to come out after it.
  eng::Draw2D::DrawRect({0, 0, 10, 10}, eng::Color::White(), t1.get(), {0, 0, 1, 1}, 5);
  eng::Draw2D::DrawRect({0, 0, 10, 10}, eng::Color::White(), t2.get(), {0, 0, 1, 1}, 1);
  eng::Draw2D::DrawRect({10, 0, 10, 10}, eng::Color::White(), t1.get(), {0, 0, 1, 1}, 5);
  // Same texture and order as before, but with a clip rectangle. A batch has one clip, so this
  // needs a batch of its own.
  eng::Draw2D::DrawRect({20, 0, 10, 10}, eng::Color::White(), t1.get(), {0, 0, 1, 1}, 5, clip);
  eng::Draw2D::DrawRect({0, 0, 10, 10}, eng::Color::White(), nullptr, {0, 0, 1, 1}, 5,
                        eng::Rect{0, 0, 0, 0});  // clipped away entirely
  int sourceCalls = 0;
  // A source is called while the frame is being put together. Its rectangle arrives last but sorts
  // first with order -1.
  const int id = eng::Draw2D::AddSource([&] {
    ++sourceCalls;
    eng::Draw2D::DrawRect({0, 0, 4, 4}, eng::Color::Red(), nullptr, {0, 0, 1, 1}, -1);
  });
  auto f = Frame();
  // The callback refers to a local counter, so it has to be removed before the test returns.
  eng::Draw2D::RemoveSource(id);
  EXPECT_EQ(sourceCalls, 1);
  // The four batches are the source's rectangle, the second texture, two merged quads of the first
  // texture, and the clipped quad. The fully clipped rectangle leaves none.
  ASSERT_EQ(f.ui.size(), 4u);
  EXPECT_EQ(f.ui[0].sortingOrder, -1);
  EXPECT_EQ(f.ui[1].texture, t2.get());
  EXPECT_EQ(f.ui[2].texture, t1.get());
  EXPECT_EQ(f.ui[2].vertices.size(), 8u);  // two quads in one batch
  EXPECT_EQ(f.ui[2].indices.size(), 12u);
  EXPECT_EQ(f.ui[3].clip, clip);
  // The frame consumes the queued rectangles, so they do not show up again in the next one.
  EXPECT_EQ(eng::Draw2D::pendingCount(), 0u);
}

TEST_F(RenderOrderTest, BadTriangleIndicesAreDroppedFromTheBatch) {
  const eng::Vertex2D v[3] = {{{0, 0}, {0, 0}, {}}, {{1, 0}, {1, 0}, {}}, {{0, 1}, {0, 1}, {}}};
  // The second triangle refers to vertex 9 of only 3. It has to be dropped while the valid first
  // one still gives a batch.
  const uint32_t idx[6] = {0, 1, 2, 0, 1, 9};
  eng::Draw2D::DrawTriangles(v, 3, idx, 6);
  // Takes the queued batches directly, without running a frame.
  auto batches = eng::Draw2D::TakeFrame();
  ASSERT_EQ(batches.size(), 1u);
  for (uint32_t i : batches[0].indices) EXPECT_LT(i, 3u);
}

TEST_F(RenderOrderTest, ScreenCaptureGivesAPictureOfTheScreen) {
  eng::Screen::width = 64;
  eng::Screen::height = 32;
  // Nothing but the camera and the light is in the scene, so a solid clear makes the picture plain
  // red.
  eng::Camera::main()->clearFlags = eng::CameraClearFlags::SolidColor;
  eng::Camera::main()->backgroundColor = eng::Color(1, 0, 0, 1);
  Frames(1);
  auto shot = eng::ScreenCapture::CaptureScreenshotAsTexture();
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width(), 64);
  EXPECT_EQ(shot->height(), 32);

  testing_support::TempDir dir;
  // The "shots" folder does not exist yet; the capture has to create it.
  const auto file = dir.path() / "shots" / "frame.png";
  eng::ScreenCapture::CaptureScreenshot(file.string());
  // A frame runs between the request and reading the file back, so the capture has had its chance
  // to be written.
  Frames(1);
  auto back = eng::Texture::LoadFromFile(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 64);
  // PNG is lossless, and channel values of 0 and 1 are stored exactly in 8 bits, so the colour can
  // be compared without a tolerance.
  EXPECT_EQ(back->GetPixel(3, 3), eng::Color(1, 0, 0, 1));
}

}  // namespace
