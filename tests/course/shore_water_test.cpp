// The sea around the island: turquoise at the shore turning deep blue farther out,
// a surf line round the island, and the water level just above the island's foot.
#include "course/shore_water.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/render/renderer.h"
#include "support/engine_test.h"

namespace {

using eng::Vec2;
using eng::Vec3;
using golf::ShoreWater;

class ShoreWaterTest : public testing_support::EngineTest {};

TEST_F(ShoreWaterTest, ShallowsAtTheShoreDeepFarOutAndSurfRoundTheIsland) {
  const std::vector<ShoreWater::Footprint> island = {{{-2, -5}, {2, 5}, -1.1f},
                                                     {{2, 0}, {6, 2}, -1.1f}};
  struct Case {
    Vec2 at;
    float distance;
  };
  const Case cases[] = {{{0, 0}, 0.f}, {{3, 1}, 0.f}, {{-5, 0}, 3.f}, {{9, 1}, 3.f}, {{5, 5}, 3.f}};
  for (const Case& c : cases)
    EXPECT_NEAR(ShoreWater::DistanceTo(island, c.at), c.distance, 1e-5f)
        << c.at.x << ", " << c.at.y;

  eng::GameObject* go = scene().CreateGameObject("Water");
  auto* water = go->AddComponent<ShoreWater>();
  EXPECT_EQ(water->ColorAt(0.f), water->shallowColor);
  EXPECT_EQ(water->ColorAt(water->shallowWidth * 2), water->deepColor);

  const auto sheet = water->BuildSheet(island);
  const size_t grid = size_t(water->cells + 1) * size_t(water->cells + 1);
  // The grid, then a frame of eight points round each footprint.
  ASSERT_EQ(sheet->positions.size(), grid + 8 * island.size());
  ASSERT_EQ(sheet->colors.size(), sheet->positions.size());
  // Each frame point pairs the shore (surf white) with its outer edge (the shallows).
  for (size_t i = grid; i < sheet->positions.size(); i += 2) {
    EXPECT_EQ(sheet->colors[i], water->surfColor);
    EXPECT_EQ(sheet->colors[i + 1], water->shallowColor);
  }
  // The far corner of the sheet is deep water; the grid point nearest the shore is shallow.
  EXPECT_EQ(sheet->colors[0], water->deepColor);
  float nearest = 1e9f;
  size_t shore = 0;
  for (size_t i = 0; i < grid; ++i) {
    const Vec3 p = sheet->positions[i];
    const float d = ShoreWater::DistanceTo(island, {p.x, p.z});
    if (d > 0.f && d < nearest) nearest = d, shore = i;
  }
  EXPECT_LT(
      eng::Magnitude(Vec3(sheet->colors[shore].r, sheet->colors[shore].g, sheet->colors[shore].b) -
                     Vec3(water->shallowColor.r, water->shallowColor.g, water->shallowColor.b)),
      0.15f);
  // Every triangle faces up, so the sheet is seen from above.
  for (size_t t = 0; t + 2 < sheet->indices.size(); t += 3) {
    const Vec3 a = sheet->positions[sheet->indices[t]], b = sheet->positions[sheet->indices[t + 1]],
               c = sheet->positions[sheet->indices[t + 2]];
    ASSERT_GT(glm::cross(b - a, c - a).y, 0.f) << "triangle " << t / 3;
  }
}

TEST_F(ShoreWaterTest, RisesToTheFootOfTheLevelsIsland) {
  eng::GameObject* piece = scene().CreateGameObject("Island 2");
  piece->transform().SetPosition({1, -0.8f, 2});
  piece->transform().SetLocalScale({4, 0.6f, 6});
  piece->AddComponent<eng::MeshFilter>()->SetMesh("builtin/box");
  piece->AddComponent<eng::MeshRenderer>();
  eng::GameObject* go = scene().CreateGameObject("Water");
  go->transform().SetPosition({0, -4, 0});
  go->AddComponent<eng::MeshFilter>();
  auto* water = go->AddComponent<ShoreWater>();
  Frames(1);
  const auto island = ShoreWater::FindIsland();
  ASSERT_EQ(island.size(), 1u);
  EXPECT_NEAR(island[0].min.x, -1.f, 1e-4f);
  EXPECT_NEAR(island[0].max.y, 5.f, 1e-4f);
  EXPECT_NEAR(go->transform().position().y, -1.1f + water->wading, 1e-4f);
  EXPECT_EQ(go->GetComponent<eng::MeshFilter>()->mesh(), "sea");
}

}  // namespace
