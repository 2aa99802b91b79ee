// The coin burst on a real interface canvas in the menu and the game scene: coins
// start at the screen point, never meet one another, and each one clinks once as it
// reaches the counter icon.
#include "level/coins_spawner.h"

#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/menu_audio.h"
#include "level/game_names.h"
#include "platform/audio/audio_system.h"
#include "platform/core/scene_manager.h"
#include "platform/core/screen.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/ui_builder.h"
#include "support/engine_test.h"

namespace golf {
namespace {

using eng::Vec2;
using eng::ui::Place;

eng::AudioClipPtr Clip(const std::string& name) {
  return eng::AudioClip::Create(name, 1, 48000, std::vector<float>(4800, 0.1f));
}

class CoinsSpawnerTest : public testing_support::EngineTest {
 protected:
  // Opens an empty scene of that build index and puts its sound player in it.
  void OpenScene(int buildIndex) {
    eng::SceneManager::RegisterBuildScene(buildIndex, "Scene", [](eng::Scene&) {});
    eng::SceneManager::LoadSceneImmediate(buildIndex);
    if (buildIndex == scenes::kMenu) {
      eng::GameObject* mm = eng::GameObject::Create(objects::kMenuManager);
      mm->AddComponent<eng::AudioSource>()->playOnAwake = false;
      mm->AddComponent<MenuAudio>()->coinSingleSound = Clip("coinSingleSound");
    } else {
      eng::GameObject* player = eng::GameObject::Create(objects::kPlayer);
      player->AddComponent<eng::AudioSource>()->playOnAwake = false;
      player->AddComponent<AudioManager>()->coinSingleSound = Clip("coinSingleSound");
    }
  }

  // A counter at the top right of a portrait canvas and the burst layer aimed at it.
  CoinsSpawner& Build() {
    eng::Canvas* canvas = eng::ui::CreateCanvas("Interface", 10);
    eng::ui::FitAnyScreen(*canvas);
    counter = &eng::ui::CreateImage(canvas->gameObject(), "Coin Icon",
                                    Place::At({1, 1}, {-120, -120}, {110, 110}), "icon/coin")
                   ->gameObject();
    button = &eng::ui::CreateImage(canvas->gameObject(), "Reward Button",
                                   Place::At({0.5f, 0.25f}, {0, 0}, {300, 150}))
                  ->gameObject();
    CoinsSpawner* spawner = PlaceCoinBurst(counter);
    Frames(2);  // laid out
    return *spawner;
  }

  int Clinks() const {
    int n = 0;
    for (const auto& e : eng::AudioSystem::Get()->events())
      n += e.kind == eng::AudioEvent::Kind::PlayOneShot && e.clip == "coinSingleSound";
    return n;
  }

  eng::GameObject* counter = nullptr;
  eng::GameObject* button = nullptr;
};

TEST_F(CoinsSpawnerTest, EveryCoinOfABurstClinksOnceOnReachingTheCounter) {
  struct Case {
    int scene;
    int amount;
  };
  for (const Case c :
       {Case{scenes::kMenu, 10}, Case{scenes::kGame, 10}, Case{scenes::kGame, 1},
        Case{scenes::kGame, 0}, Case{scenes::kMenu, -4}, Case{scenes::kGame, 5000}}) {
    SCOPED_TRACE(testing::Message() << "scene " << c.scene << ", " << c.amount << " coins");
    OpenScene(c.scene);
    CoinsSpawner& spawner = Build();
    const int before = Clinks();
    const Vec2 from = CoinsSpawner::ScreenPointOf(*button);
    spawner.InstantiateCoins(c.amount, from);
    const int made = std::clamp(c.amount, 0, 50);  // a huge payment shows a full cloud
    ASSERT_EQ(spawner.liveCoins(), made);
    for (const auto& coin : spawner.coins) {
      EXPECT_NEAR(coin->transform().position().x, from.x, 0.5f);
      EXPECT_NEAR(coin->transform().position().y, from.y, 0.5f);
    }
    // Every pair of coins is kept apart.
    for (size_t i = 0; i < spawner.coins.size(); ++i)
      for (size_t j = i + 1; j < spawner.coins.size(); ++j)
        EXPECT_TRUE(eng::Physics2D::GetIgnoreCollision(
            spawner.coins[i]->GetComponent<eng::CircleCollider2D>(),
            spawner.coins[j]->GetComponent<eng::CircleCollider2D>()));
    Frames(20);
    if (made > 1) {
      // The burst spreads the coins out before they home in.
      float spread = 0;
      for (const auto& coin : spawner.coins)
        spread = std::max(spread, glm::length(Vec2(coin->transform().position()) - from));
      EXPECT_GT(spread, 20.f);
    }
    for (int i = 0; i < 300 && spawner.liveCoins() > 0; ++i) Frames(1);
    EXPECT_EQ(spawner.liveCoins(), 0);
    EXPECT_EQ(Clinks() - before, made);
  }
}

TEST_F(CoinsSpawnerTest, CoinsWithNoCounterToReachGoQuietly) {
  OpenScene(scenes::kGame);
  CoinsSpawner& spawner = Build();
  counter->SetActive(false);  // the panel with the counter closed
  spawner.InstantiateCoins(5, CoinsSpawner::ScreenPointOf(*button));
  Frames(int(60 * (spawner.coinLifetime + 0.5f)));
  EXPECT_EQ(spawner.liveCoins(), 0);
  EXPECT_EQ(Clinks(), 0);
}

TEST_F(CoinsSpawnerTest, WorldPointsAreTurnedIntoScreenPointsThroughTheCamera) {
  OpenScene(scenes::kGame);
  eng::GameObject* cam = eng::GameObject::Create("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<eng::Camera>();
  cam->transform().SetPosition({0, 0, -10});
  Frames(1);
  // Straight ahead of the camera is the middle of the screen; behind it there is no
  // point on the screen, and the burst starts from the middle.
  const Vec2 ahead = CoinsSpawner::ScreenPointOfWorld({0, 0, 0});
  EXPECT_NEAR(ahead.x, eng::Screen::width / 2.f, 1.f);
  EXPECT_NEAR(ahead.y, eng::Screen::height / 2.f, 1.f);
  const Vec2 right = CoinsSpawner::ScreenPointOfWorld({2, 0, 0});
  EXPECT_GT(right.x, ahead.x + 10);
  const Vec2 behind = CoinsSpawner::ScreenPointOfWorld({0, 0, -20});
  EXPECT_EQ(behind, Vec2(eng::Screen::width / 2.f, eng::Screen::height / 2.f));
}

}  // namespace
}  // namespace golf
