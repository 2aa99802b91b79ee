/*
 * Tests materials from property values up to their use by renderers. Properties set by name or id
 * resolve into a draw state (blending, depth write, queue, shadow casting), and the first tests
 * check that this state follows each kind of change. The resource tests write JSON files into a
 * temporary folder, load them by path and assign them to mesh renderers. The last one covers the
 * split between a shared material and a renderer's own copy.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/render/renderer.h"
#include "support/engine_test.h"

namespace {

using eng::Material;

// One row of expected values for a surface mode: the raw floats the switch has to write, the queue
// it sets, and whether the shadow pass stays on.
struct SurfaceCase {
  bool transparent;
  float surface, srcBlend, dstBlend, zWrite;
  int queue;
  bool shadowPass;
};

TEST(MaterialTest, SurfaceSwitchSetsEveryValueBothWays) {
  // Both rows run on the same material, transparent first, so the opaque row proves that the
  // switch undoes every value and does not just rely on the defaults.
  const SurfaceCase cases[] = {{true, 1, 5, 10, 0, 3000, false}, {false, 0, 1, 0, 1, 2000, true}};
  Material m;
  for (const SurfaceCase& c : cases) {
    m.SetSurfaceTransparent(c.transparent);
    SCOPED_TRACE(c.transparent ? "transparent" : "opaque");
    EXPECT_EQ(m.GetFloat("_Surface"), c.surface);
    EXPECT_EQ(m.GetFloat("_SrcBlend"), c.srcBlend);
    EXPECT_EQ(m.GetFloat("_DstBlend"), c.dstBlend);
    EXPECT_EQ(m.GetFloat("_ZWrite"), c.zWrite);
    EXPECT_EQ(m.renderQueue, c.queue);
    EXPECT_EQ(m.GetShaderPassEnabled("SHADOWCASTER"), c.shadowPass);
    EXPECT_EQ(m.castsShadows(), c.shadowPass);
    EXPECT_EQ(m.blending(), c.transparent);
    EXPECT_EQ(m.zWrite(), !c.transparent);
  }
}

TEST(MaterialTest, PropertiesSetOneByOneResolveToTheDrawState) {
  Material m;
  EXPECT_FALSE(m.blending());
  // An untouched material leaves its queue unset, and the effective queue is then derived from the
  // surface: 2000 for opaque, 3000 for transparent.
  EXPECT_EQ(m.EffectiveRenderQueue(), 2000);
  m.SetFloat("_Surface", 1);  // queue follows the surface while it is -1
  EXPECT_EQ(m.EffectiveRenderQueue(), 3000);
  // The blend floats are numbers of blend factors: 5 resolves to SrcAlpha and 10 to
  // OneMinusSrcAlpha.
  m.SetFloat("_SrcBlend", 5);
  m.SetFloat("_DstBlend", 10);
  EXPECT_EQ(m.srcBlend(), eng::BlendFactor::SrcAlpha);
  EXPECT_EQ(m.dstBlend(), eng::BlendFactor::OneMinusSrcAlpha);
  m.SetFloat("_DstBlend", 42);  // not a blend factor: the safe default
  EXPECT_EQ(m.dstBlend(), eng::BlendFactor::Zero);
  // A queue set by hand wins over the derived one: _Surface is still 1 here, yet the result is
  // 2450 and not 3000.
  m.renderQueue = 2450;
  EXPECT_EQ(m.EffectiveRenderQueue(), 2450);
}

// The renderer draws from the resolved state: every way of changing a material must
// show in it at once, however the state was read before.
TEST(MaterialTest, TheResolvedDrawStateFollowsEveryChange) {
  Material m;
  auto tex = eng::Texture::White();
  // A name keeps its id for repeated lookups, so callers can look it up once and use the id from
  // then on, as the "float by id" step does.
  const int smooth = Material::PropertyToID("_Smoothness");
  EXPECT_EQ(Material::PropertyToID("_Smoothness"), smooth);
  EXPECT_EQ(Material::PropertyName(smooth), "_Smoothness");
  // One way of changing a material and the sign by which the draw state must show it. The steps
  // share one material and run in order, so a step may build on earlier ones: "pass" starts from
  // the transparent surface set before it. The final copy from a fresh material has to clear the
  // texture and bring back lighting and shadow casting.
  struct Step {
    const char* what;
    std::function<void(Material&)> change;
    std::function<bool(const Material::DrawState&)> shows;
  } steps[] = {
      {"colour", [](Material& x) { x.SetColor(eng::Color(1, 0, 0, 0.5f)); },
       [](auto& d) { return d.baseColor.g == 0 && d.baseColor.a == 0.5f; }},
      {"float by id", [&](Material& x) { x.SetFloat(smooth, 0.75f); },
       [](auto& d) { return d.smoothness == 0.75f; }},
      {"culling", [](Material& x) { x.SetFloat("_Cull", 0); }, [](auto& d) { return d.cull == 0; }},
      {"surface", [](Material& x) { x.SetSurfaceTransparent(true); },
       [](auto& d) { return d.blending && !d.zWrite && !d.castsShadows; }},
      {"texture", [&](Material& x) { x.SetMainTexture(tex); },
       [&](auto& d) { return d.baseMap == tex.get(); }},
      {"tiling",
       [](Material& x) {
         x.SetMainTextureScale({2, 3});
       },
       [](auto& d) { return d.baseMapST.x == 2 && d.baseMapST.y == 3; }},
      {"shader", [](Material& x) { x.SetShader("Unlit"); }, [](auto& d) { return !d.lit; }},
      {"pass",
       [](Material& x) {
         // Going opaque switches the shadow pass back on, so it has to be turned off afterwards,
         // not before. Depth writing stays on, which shows that only the pass was affected.
         x.SetSurfaceTransparent(false);
         x.SetShaderPassEnabled("SHADOWCASTER", false);
       },
       [](auto& d) { return !d.castsShadows && d.zWrite; }},
      {"copy", [](Material& x) { x.CopyPropertiesFromMaterial(Material()); },
       [](auto& d) { return d.lit && d.castsShadows && d.baseMap == nullptr; }},
  };
  for (const Step& s : steps) {
    (void)m.drawState();  // read before the change
    s.change(m);
    EXPECT_TRUE(s.shows(m.drawState())) << s.what;
  }
}

TEST(MaterialTest, TextureOffsetAndTilingAndCopies) {
  Material a;
  a.name = "Palette";
  // A texture slot nobody has touched reads as a tiling of 1, not 0.
  EXPECT_EQ(a.GetTextureScale("_BaseMap"), eng::Vec2(1));
  a.SetTextureOffset("_BaseMap", {0, -0.34f});
  a.SetTextureScale("_BaseMap", {2, 3});
  a.SetColor("_BaseColor", eng::Color(0.2f, 0.4f, 0.6f, 0.5f));
  a.SetShaderPassEnabled("SHADOWCASTER", false);
  Material b;
  b.name = "Level";
  // Copying takes over colours, tiling, offsets and pass switches, but the target keeps its own
  // name.
  b.CopyPropertiesFromMaterial(a);
  EXPECT_EQ(b.name, "Level");
  EXPECT_EQ(b.GetTextureOffset("_BaseMap"), eng::Vec2(0, -0.34f));
  EXPECT_EQ(b.mainTextureScale(), eng::Vec2(2, 3));
  EXPECT_EQ(b.color(), a.color());
  EXPECT_FALSE(b.GetShaderPassEnabled("SHADOWCASTER"));
  // Unknown names read as neutral values and are not created.
  EXPECT_EQ(b.GetFloat("_Nothing"), 0.f);
  EXPECT_FALSE(b.HasProperty("_Nothing"));
}

// Points the resource loader at a temporary folder, so that tests can write the very files they
// load. The root is global, so the old one is kept and put back for the tests that follow.
class MaterialResourceTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    oldRoot = eng::Resources::root();
    eng::Resources::SetRoot(dir.path());
    // An output file stream does not create folders, so this one must exist before Write() is
    // used.
    std::filesystem::create_directories(dir.path() / "Materials");
  }
  void TearDown() override {
    eng::Resources::SetRoot(oldRoot);
    EngineTest::TearDown();
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // test loads it. Write() adds the extension; Load() is given the path without it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / "Materials" / (name + ".json")) << text;
  }
  testing_support::TempDir dir;
  std::filesystem::path oldRoot;
};

TEST_F(MaterialResourceTest, LoadsSharedResourcesAndInlineMaterials) {
  Write("Grass", R"({"color": "#80D050", "floats": {"_Smoothness": 0.3},
                    "textures": {"_BaseMap": {"offset": [0, 0.5], "scale": [4, 4]}}})");
  auto g = Material::Load("Materials/Grass");
  ASSERT_TRUE(g);
  EXPECT_EQ(g, Material::Load("Materials/Grass"));  // shared
  // Colours given as hex are scaled to 0..1: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(g->color().r, 0x80 / 255.f, 1e-6);
  EXPECT_EQ(g->mainTextureOffset(), eng::Vec2(0, 0.5f));
  // The JSON holds no name; it comes from the last part of the resource path.
  EXPECT_EQ(g->name, "Grass");

  auto* go = scene().CreateGameObject("Wall");
  auto* r = go->AddComponent<eng::MeshRenderer>();
  // A list may mix resource paths with materials written out in place. The path resolves to the
  // shared object already loaded, and the object becomes a material of its own.
  eng::SetField(
      *r, "materials",
      eng::Json::parse(R"(["Materials/Grass", {"transparent": true, "color": [1, 0, 0, 0.5]}])"));
  ASSERT_EQ(r->sharedMaterials().size(), 2u);
  EXPECT_EQ(r->sharedMaterials()[0], g);
  EXPECT_TRUE(r->sharedMaterials()[1]->isTransparent());
  // Reading the field back gives the path again and not the material's contents.
  EXPECT_EQ(eng::GetField(*r, "materials")[0], "Materials/Grass");
}

TEST_F(MaterialResourceTest, BrokenResourcesAreLoggedNotFatal) {
  Write("Broken", "{ not json");
  // Well-formed JSON with wrong values in it: unlike the broken file it still loads, and each bad
  // value is logged and leaves its default in place.
  Write("Odd",
        R"({"floats": {"_Surface": "yes"}, "colors": {"_BaseColor": 7}, "shader": "Fancy"})");
  // Empties the log so that the count below covers only the loads of this test.
  eng::Log::ClearRecent();
  EXPECT_EQ(Material::Load("Materials/Broken"), nullptr);
  EXPECT_EQ(Material::Load("Materials/Missing"), nullptr);
  auto odd = Material::Load("Materials/Odd");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->shader(), "Lit");
  EXPECT_EQ(odd->GetFloat("_Surface"), 0.f);
  EXPECT_GE(eng::Log::Recent().size(), 4u);
  auto* r = scene().CreateGameObject("X")->AddComponent<eng::MeshRenderer>();
  // Load() answers a missing material with null, but assigning one through a field throws.
  EXPECT_THROW(eng::SetField(*r, "materials", eng::Json::array({"Materials/Missing"})),
               std::runtime_error);
}

TEST_F(MaterialResourceTest, WritingThroughMaterialMakesAnOwnCopy) {
  auto shared = std::make_shared<Material>();
  shared->name = "Ball";
  auto* a = scene().CreateGameObject("A")->AddComponent<eng::MeshRenderer>();
  auto* b = scene().CreateGameObject("B")->AddComponent<eng::MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // The first call clones the shared material for this renderer, and from then on sharedMaterial()
  // returns the clone too. Without it, painting one object would recolour every object that uses
  // the same material.
  eng::Material* own = a->material();
  own->SetColor("_BaseColor", eng::Color::Red());
  EXPECT_EQ(a->material(), own);  // the same copy every time
  EXPECT_NE(a->sharedMaterial(), shared);
  EXPECT_EQ(b->sharedMaterial(), shared);
  EXPECT_EQ(shared->color(), eng::Color::White());
  EXPECT_EQ(own->name, "Ball (Instance)");
  // Assigning a shared material again drops the copy.
  a->SetSharedMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared);
  // After the reassignment, asking for a writable material makes a new copy again, so the shared
  // one stays protected.
  EXPECT_NE(a->material(), shared.get());
}

}  // namespace
