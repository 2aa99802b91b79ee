// The catalogue's pictures: every record's pictures are drawn (none blank), a locked
// kit is a dim copy of its picture, and the cache gives back what was drawn, drawing
// again when its file is damaged.
#include "store/catalogue_pictures.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/application.h"
#include "platform/core/resources.h"
#include "platform/render/software_raster.h"
#include "platform/render/texture.h"
#include "store/so_reference.h"
#include "support/engine_test.h"

namespace golf {
namespace {

namespace fs = std::filesystem;

// The share of pixels that show something, and the mean brightness of those.
struct Coverage {
  // Both are fractions from 0 to 1, and both stay 0 for a fully clear picture.
  float covered = 0, brightness = 0;
};
// A pixel counts as covered from an alpha of 0.5 up. In a 4 by 4 texture with four opaque pixels
// of (0.3, 0.6, 0.9), covered is 4/16 = 0.25 and brightness is 1.8/3 = 0.6, the clear pixels
// having no say in it.
Coverage Measure(const eng::Texture& t) {
  Coverage c;
  int n = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      const eng::Color p = t.GetPixel(x, y);
      if (p.a < 0.5f) continue;
      ++n;
      c.brightness += (p.r + p.g + p.b) / 3.f;
    }
  c.covered = float(n) / float(t.width() * t.height());
  // Nothing covered would mean dividing by zero.
  if (n) c.brightness /= float(n);
  return c;
}

class CataloguePicturesTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Set before the catalogue exists and before any frame runs, so that whatever gets drawn lands
    // in this test's own folder and a test starts with an empty cache.
    eng::Application::SetCachePath(cache.path());
    eng::Resources::Instantiate(SO_Reference::kTemplatePath);
    Frames(1);
  }
  void TearDown() override {
    // The path is cleared while the folder still exists; the TempDir member goes only with the
    // fixture itself, after TearDown.
    eng::Application::SetCachePath({});
    EngineTest::TearDown();
  }
  testing_support::TempDir cache;
};

TEST_F(CataloguePicturesTest, EveryRecordsPicturesAreDrawnAndNoneIsBlank) {
  const SO_Reference& cat = *SO_Reference::instance;
  // The size goes with each name because trail icons are drawn at their own size, while the other
  // pictures are cards.
  std::vector<std::pair<std::string, int>> names;  // name, size
  for (const auto& kit : cat.kits) {
    names.push_back({kit->unlockedImage, catalogue_pictures::kCardSize});
    names.push_back({kit->lockedImage, catalogue_pictures::kCardSize});
  }
  for (const auto& trail : cat.trails) {
    names.push_back({trail->Render(), catalogue_pictures::kCardSize});
    names.push_back({trail->Icon(), catalogue_pictures::kIconSize});
  }
  for (const auto& offer : cat.coinOffers)
    names.push_back({offer->image, catalogue_pictures::kCardSize});
  for (const auto& [name, size] : names) {
    SCOPED_TRACE(name);
    auto t = catalogue_pictures::Draw(name);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), size);
    const Coverage c = Measure(*t);
    EXPECT_GT(c.covered, 0.04f) << "something is drawn";
    EXPECT_LT(c.covered, 0.9f) << "the background stays clear";
  }
  // An unknown name gives an empty pointer, not a blank picture or an exception.
  EXPECT_FALSE(catalogue_pictures::Draw("Catalogue/Pictures/Kits/Nobody"));
}

TEST_F(CataloguePicturesTest, ALockedKitIsADimGreyCopyOfItsPicture) {
  for (int k : {0, 3}) {
    const Kit& kit = *SO_Reference::instance->kits[k];
    SCOPED_TRACE(kit.kitCode);
    auto open = catalogue_pictures::Draw(kit.unlockedImage);
    auto locked = catalogue_pictures::Draw(kit.lockedImage);
    ASSERT_TRUE(open && locked);
    const Coverage a = Measure(*open), b = Measure(*locked);
    EXPECT_FLOAT_EQ(a.covered, b.covered) << "the same shape";
    // The locked copy must be at least a fifth darker: an open picture of brightness 0.5 needs a
    // locked one below 0.4.
    EXPECT_LT(b.brightness, a.brightness * 0.8f);
    for (int y = 0; y < locked->height(); y += 7)
      for (int x = 0; x < locked->width(); x += 7) {
        const eng::Color c = locked->GetPixel(x, y);
        if (c.a > 0.5f) {
          // The two channel differences are added up, so a slight tint passes: (0.40, 0.43, 0.50)
          // gives 0.03 + 0.07 = 0.10. A clear colour such as (0.6, 0.3, 0.3) gives 0.3 and fails.
          EXPECT_LT(std::abs(c.r - c.g) + std::abs(c.g - c.b), 0.16f) << "a cool grey";
        }
      }
  }
}

TEST_F(CataloguePicturesTest, TheCacheGivesBackThePictureAndRedrawsADamagedFile) {
  const std::string name = SO_Reference::instance->trails[1]->Render();
  auto first = catalogue_pictures::Make(name);
  ASSERT_TRUE(first);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(catalogue_pictures::CacheDirectory()))
    files.push_back(e.path());
  // Exactly one file: Make stored this picture, and the set-up frame stored none.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".png");

  auto again = catalogue_pictures::Make(name);
  ASSERT_TRUE(again);
  // PNG loses nothing, so a picture read back from the cache must match the drawn one pixel for
  // pixel.
  EXPECT_EQ(again->pixels(), first->pixels());

  // The unnamed stream closes at the end of this statement, so the text is on disk before Make
  // looks at the file.
  std::ofstream(files[0], std::ios::trunc) << "not a picture";
  auto redrawn = catalogue_pictures::Make(name);
  ASSERT_TRUE(redrawn);
  EXPECT_EQ(redrawn->pixels(), first->pixels());
  EXPECT_TRUE(eng::Texture::LoadFromFile(files[0])) << "the damaged file was replaced";
}

TEST_F(CataloguePicturesTest, SpritesOfCatalogueNamesComeFromTheDrawing) {
  auto sprite = eng::Sprite::Get(SO_Reference::instance->kits[0]->unlockedImage);
  ASSERT_TRUE(sprite && sprite->texture);
  EXPECT_EQ(sprite->texture->width(), catalogue_pictures::kCardSize);
}

TEST_F(CataloguePicturesTest, TheWarmUpDrawsEveryPictureOneAFrame) {
  const auto names = catalogue_pictures::Names();
  // Two per kit, two per trail and one per coin offer: 8 kits, 6 trails and 2 offers would make 16
  // + 12 + 2 = 30.
  ASSERT_EQ(names.size(), 2 * SO_Reference::instance->kits.size() +
                              2 * SO_Reference::instance->trails.size() +
                              SO_Reference::instance->coinOffers.size());
  eng::GameObject::Create("Menu Manager")->AddComponent<CataloguePicturesWarmUp>();
  // The folder may not exist until the first picture is stored. With the error code the iterator
  // then comes out empty and the count is 0, where the other form would throw.
  auto cached = [] {
    size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(catalogue_pictures::CacheDirectory(), ec))
      n += e.path().extension() == ".png";
    return n;
  };
  Frames(3);
  EXPECT_LT(cached(), names.size()) << "one a frame, not all at once";
  // One frame for each picture and two to spare, on top of the three already run.
  Frames(int(names.size()) + 2);
  EXPECT_EQ(cached(), names.size());
}

TEST(SoftwareRaster, NearerTrianglesHideFartherOnesAndBackFacesAreSkipped) {
  eng::SoftwareRaster r(16, 16, 1);
  // The camera stands at z = 5 looking towards the origin, so a larger z is nearer: the quads at z
  // = 2, 1 and 0 lie 3, 4 and 5 units away. Each one fills the view exactly.
  r.SetView(glm::lookAt(eng::Vec3(0, 0, 5), eng::Vec3(0), eng::Vec3(0, 1, 0)),
            glm::ortho(-1.f, 1.f, -1.f, 1.f, 0.1f, 10.f));
  // Only the index order changes with facing; the normals stay the same, so it is the winding of
  // the triangles that decides whether they are skipped.
  auto quad = [](float z, bool facing) {
    eng::MeshData m;
    m.positions = {{-1, -1, z}, {1, -1, z}, {1, 1, z}, {-1, 1, z}};
    m.normals.assign(4, eng::Vec3(0, 0, 1));
    m.indices =
        facing ? std::vector<uint32_t>{0, 1, 2, 0, 2, 3} : std::vector<uint32_t>{0, 2, 1, 0, 3, 2};
    return m;
  };
  const eng::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  r.DrawMesh(quad(1, true), eng::Mat4(1), {red, 0, false});
  r.DrawMesh(quad(0, true), eng::Mat4(1), {blue, 0, false});   // behind: hidden
  // This quad is nearer than the red one, so the depth test alone would let it cover the red.
  r.DrawMesh(quad(2, false), eng::Mat4(1), {blue, 0, false});  // facing away: skipped
  const auto t = r.Resolve();
  const eng::Color c = t->GetPixel(8, 8);
  EXPECT_NEAR(c.r, 1.f, 0.01f);
  EXPECT_NEAR(c.b, 0.f, 0.01f);
  EXPECT_NEAR(c.a, 1.f, 0.01f);
}

}  // namespace
}  // namespace golf
