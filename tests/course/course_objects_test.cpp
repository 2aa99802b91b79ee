// The small behaviours on course objects: the palette scheme of each biome, the mode's
// dressing of the level, the flag that rises near the hole, zones that hide pipes,
// winding-down flag effects, the counting text and the tap burst.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "ball/player_controller.h"
#include "course/biomes_tex_change.h"
#include "course/deactivate_pipes.h"
#include "course/flag_movement.h"
#include "course/flag_particle_destroy.h"
#include "course/mode_props.h"
#include "course/mode_set_up.h"
#include "course/tap_effect.h"
#include "course/text_counter.h"
#include "level/game_names.h"
#include "level/tutorial.h"
#include "menus/game_scene_helper.h"
#include "menus/menu_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/find_objects.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "scenes/game_scene.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using eng::Vec3;
using golf::Biomes_TexChange;

class CourseObjects : public testing_support::EngineTest {
 protected:
  GameObject* Make(const std::string& name) { return scene().CreateGameObject(name); }
};

// The biome is changed on one living component, so each band has to be applied by the next frame
// and not just when the component starts. The offsets move down the texture in steps of about a
// sixth: the fourth scheme sits at -0.5, half way.
TEST_F(CourseObjects, EachBiomePicksItsBandOfThePalette) {
  using B = Biomes_TexChange::Biome_Type;
  const std::vector<std::pair<B, float>> bands = {{B::Grass_01, 0.f},     {B::Grass_02, -0.18f},
                                                  {B::Desert_01, -0.34f}, {B::Desert_02, -0.5f},
                                                  {B::Snow_01, -0.665f},  {B::Snow_02, -0.832f}};
  auto* palette = Make("Environment")->AddComponent<Biomes_TexChange>();
  palette->ColorPallet_Material = std::make_shared<eng::Material>("Lit");
  for (const auto& [biome, offset] : bands) {
    palette->Biome = biome;
    Frames(1);
    EXPECT_FLOAT_EQ(palette->ColorPallet_Material->mainTextureOffset().x, 0.f);
    EXPECT_FLOAT_EQ(palette->ColorPallet_Material->mainTextureOffset().y, offset) << int(biome);
  }
}

// Each case builds a fresh environment and mode object, runs one frame and checks both results:
// the biome set on the palette and the look copied into the level material. Mode 2 appears twice
// to show that the tutorial flag overrides the mode.
TEST_F(CourseObjects, TheModeDressesTheBiomeAndTheLevelMaterialTheTutorialIsAlwaysTheForest) {
  struct Case {
    int mode;
    bool tutorial;
    Biomes_TexChange::Biome_Type biome;
    // A word other than the three looks, such as "untouched", stands for the grey the level
    // material starts with.
    const char* colour;  // the level material's colour afterwards, as its hex
  };
  using B = Biomes_TexChange::Biome_Type;
  const std::vector<Case> cases = {{0, false, B::Grass_01, "forest"},
                                   {1, false, B::Desert_01, "desert"},
                                   {2, false, B::Snow_01, "snow"},
                                   {2, true, B::Grass_01, "forest"},
                                   {7, false, B::Grass_02, "untouched"}};
  for (const Case& c : cases) {
    // The mode and the tutorial flag are shared state outside the scene, so every case sets both
    // before its frame runs.
    golf::MenuManager::Ensure().selectedMode = c.mode;
    golf::Tutorial::IsTutorial = c.tutorial;
    GameObject* env = Make(golf::objects::kEnvironment);
    auto* palette = env->AddComponent<Biomes_TexChange>();
    // None of the modes 0 to 2 picks Grass_02, so finding it afterwards proves that mode 7 left
    // the palette alone.
    palette->Biome = B::Grass_02;
    GameObject* holder = Make("Holder");
    auto* setUp = holder->AddComponent<golf::ModeSetUp>();
    auto look = [](const char* name, eng::Color colour) {
      auto m = std::make_shared<eng::Material>("Lit");
      m->name = name;
      m->SetColor(colour);
      return m;
    };
    // The grey differs from all three looks, so a material that was not dressed cannot pass for
    // one that was.
    setUp->levelMaterial = look("level", eng::Color(0.5f, 0.5f, 0.5f, 1));
    setUp->forestMaterial = look("forest", eng::Color(0, 1, 0, 1));
    setUp->desertMaterial = look("desert", eng::Color(1, 1, 0, 1));
    setUp->snowMaterial = look("snow", eng::Color(1, 1, 1, 1));
    // Taken before the frame. Renderers hold on to this material, so the new look must be copied
    // into it; swapping the pointer for the forest material would change the id and leave those
    // renderers with the old look.
    const uint64_t identity = setUp->levelMaterial->id();
    Frames(1);
    EXPECT_EQ(palette->Biome, c.biome) << c.mode;
    const std::string want = c.colour;
    const eng::Color got = setUp->levelMaterial->color();
    const eng::Color expected = want == "forest"   ? eng::Color(0, 1, 0, 1)
                                : want == "desert" ? eng::Color(1, 1, 0, 1)
                                : want == "snow"   ? eng::Color(1, 1, 1, 1)
                                                   : eng::Color(0.5f, 0.5f, 0.5f, 1);
    EXPECT_EQ(got, expected) << c.mode;
    // Every renderer sharing the level material keeps the same material, in its new look.
    EXPECT_EQ(setUp->levelMaterial->id(), identity);
    EXPECT_EQ(setUp->levelMaterial->name, "level");
    eng::Destroy(env);
    eng::Destroy(holder);
    // Lets the destruction take effect, so the next case does not meet this one's environment and
    // mode object.
    Frames(1);
  }
}

// The flag travels one unit, from 2 to 3, and each frame here moves it by flagSpeed. It may
// overshoot either end by less than one step, which is why the ends are checked as ranges and not
// as exact heights.
TEST_F(CourseObjects, TheFlagRisesWhileTheBallRestsNearTheHoleAndSinksBackOnceHoled) {
  GameObject* ball = Make(golf::objects::kPlayer);
  auto* pc = ball->AddComponent<golf::PlayerController>();
  GameObject* flag = Make("Flag");
  flag->transform().SetPosition({0, 2, 0});
  flag->AddComponent<golf::FlagMovement>()->flagSpeed = 0.02f;
  // One frame with the flag already at its height, so the component starts from y = 2 before the
  // movement is measured.
  Frames(1);
  Frames(30);
  EXPECT_FLOAT_EQ(flag->transform().position().y, 2.f) << "the ball is far away";

  pc->nearPot = true;
  Frames(30);
  // 30 frames at 0.02 make 0.6, so the flag is still on its way from 2 to 3.
  EXPECT_NEAR(flag->transform().position().y, 2.6f, 1e-3f);
  // Only about 20 more frames are needed to reach the top; the rest show that the flag stops
  // there.
  Frames(60);
  EXPECT_GE(flag->transform().position().y, 3.f);
  EXPECT_LT(flag->transform().position().y, 3.02f) << "at most one step past the top";

  // nearPot stays true, so this also shows that a holed ball takes precedence over one resting
  // near the hole. The way down takes about 50 of the 80 frames.
  pc->hasPot = true;
  Frames(80);
  EXPECT_LE(flag->transform().position().y, 2.f);
  EXPECT_GT(flag->transform().position().y, 1.98f);
}

// flagSpeed is the step for a sixtieth of a second. Half a second is 30 steps of 0.005, or 0.15,
// and at thirty frames a second each of the 15 frames must move twice as far, 0.01, to match.
TEST_F(CourseObjects, TheFlagMovesAsFastAtThirtyFramesASecondAsAtSixty) {
  GameObject* ball = Make(golf::objects::kPlayer);
  ball->AddComponent<golf::PlayerController>()->nearPot = true;
  GameObject* flag = Make("Flag");
  flag->AddComponent<golf::FlagMovement>()->flagSpeed = 0.005f;
  Frames(1);
  auto height = [&] { return flag->transform().position().y; };
  // Half a second at each rate, well below the top.
  const float start = height();
  Frames(15, 1.f / 30.f);
  const float atThirty = height() - start;
  Frames(30, 1.f / 60.f);
  // The second rise starts where the first ended, so that part is taken off. Both together come to
  // 0.3, well short of the one unit at which the flag would stop.
  const float atSixty = height() - start - atThirty;
  EXPECT_NEAR(atThirty, 0.15f, 1e-3f);
  EXPECT_NEAR(atSixty, atThirty, 1e-3f);
}

// The handlers are called directly, so the colliders need not overlap and the order of enter, stay
// and exit is fully under the test's control. The zone keeps its default hiding type, which
// switches whole objects off.
TEST_F(CourseObjects, LeavingAHidingZoneShowsEverythingAgainEvenWhatAnotherZoneHid) {
  GameObject* pipeA = Make("Pipe A");
  GameObject* pipeB = Make("Pipe B");
  GameObject* zoneObject = Make("Zone");
  auto* zone = zoneObject->AddComponent<golf::DeactivatePipes>();
  zone->gameObjects = {pipeA, pipeB};
  GameObject* ballObject = Make("Ball");
  // The tag is what marks the ball; the stranger has the same kind of collider and lacks only the
  // tag.
  ballObject->tag = golf::tags::kPlayer;
  auto* ball = ballObject->AddComponent<eng::SphereCollider>();
  GameObject* strangerObject = Make("Stranger");
  auto* stranger = strangerObject->AddComponent<eng::SphereCollider>();
  Frames(1);

  zone->OnTriggerEnter(*stranger);
  EXPECT_TRUE(pipeA->activeSelf()) << "only the ball hides pipes";
  zone->OnTriggerEnter(*ball);
  EXPECT_FALSE(pipeA->activeSelf());
  EXPECT_FALSE(pipeB->activeSelf());
  pipeB->SetActive(true);  // shown by something else while the ball is inside
  // Staying hides again whatever has been shown in the meantime, so the zone holds its state for
  // as long as the ball is inside and not only at the moment of entry.
  zone->OnTriggerStay(*ball);
  EXPECT_FALSE(pipeB->activeSelf());
  zone->OnTriggerExit(*ball);
  EXPECT_TRUE(pipeA->activeSelf());
  EXPECT_TRUE(pipeB->activeSelf());
}

// The zone names the parent while the renderer sits on a child, so the materials have to be
// gathered from below the listed object.
TEST_F(CourseObjects, ATransparencyZoneTurnsThePipesSeeThroughAndBack) {
  GameObject* pipe = Make("Pipe");
  GameObject* part = Make("Part");
  // The hierarchy, mesh and material are all in place before the first frame, after which the zone
  // is expected to have collected its materials.
  part->transform().SetParent(&pipe->transform());
  part->AddComponent<eng::MeshFilter>()->SetMesh("builtin/box");
  auto* r = part->AddComponent<eng::MeshRenderer>();
  r->SetSharedMaterial(std::make_shared<eng::Material>("Lit"));
  auto* zone = Make("Zone")->AddComponent<golf::DeactivatePipes>();
  zone->hidingType = golf::DeactivatePipes::HidingType::TRANSPARENCY;
  zone->gameObjects = {pipe};
  GameObject* ballObject = Make("Ball");
  ballObject->tag = golf::tags::kPlayer;
  auto* ball = ballObject->AddComponent<eng::SphereCollider>();
  Frames(1);
  ASSERT_EQ(zone->mats.size(), 1u);
  zone->OnTriggerEnter(*ball);
  // Being see-through involves several settings at once: the transparent queue draws the pipe
  // after solid things, and without depth writes it does not block what lies behind it. The exit
  // has to undo these too, not just the transparent flag.
  EXPECT_TRUE(r->material()->isTransparent());
  EXPECT_FALSE(r->material()->castsShadows());
  EXPECT_EQ(r->material()->EffectiveRenderQueue(), eng::render_queue::kTransparent);
  EXPECT_FALSE(r->material()->zWrite());
  r->material()->SetSurfaceTransparent(false);  // switched back by the camera's view test
  // As with deactivation, staying in the zone sets the state again after something else has reset
  // it.
  zone->OnTriggerStay(*ball);
  EXPECT_TRUE(r->material()->isTransparent());
  zone->OnTriggerExit(*ball);
  EXPECT_FALSE(r->material()->isTransparent());
  EXPECT_TRUE(r->material()->zWrite());
  EXPECT_EQ(r->material()->EffectiveRenderQueue(), eng::render_queue::kGeometry);
}

// The ball's tag is "Player" throughout and only the tag on the effects varies. An empty tag or
// one of blanks must match nothing, so those sparkles go on looping.
TEST_F(CourseObjects, FlagEffectsWindDownOnlyForTheirTag) {
  for (const std::string tag : {"", "   ", "Player"}) {
    GameObject* holder = Make("Flag Sparkles");
    auto* effects = holder->AddComponent<golf::flag_particle_destroy>();
    effects->tag_ = tag;
    GameObject* child = Make("Sparkles");
    child->transform().SetParent(&holder->transform());
    auto* particles = child->AddComponent<eng::ParticleSystem>();
    particles->main.loop = true;
    GameObject* ballObject = Make("Ball");
    ballObject->tag = "Player";
    auto* ball = ballObject->AddComponent<eng::SphereCollider>();
    Frames(1);
    // The particle system belongs to a child and must have been collected by the first frame,
    // before the ball enters.
    ASSERT_EQ(effects->particles_.size(), 1u);
    effects->OnTriggerEnter(*ball);
    // Winding down means turning the loop off, so the system ends by itself and its sparkles are
    // not cut short.
    EXPECT_EQ(particles->main.loop, tag != "Player") << "tag '" << tag << "'";
    eng::Destroy(holder);
    eng::Destroy(ballObject);
    Frames(1);
  }
}

// The step is a fiftieth of the change in whole numbers, and the last step is cut to land on the
// target. From 0 to 135 the step is 2: 67 steps reach 134 and the 68th shows 135. From 0 to 49 the
// step would be 0, so the amount appears at once.
TEST_F(CourseObjects, TheCounterStepsAFiftiethOfTheChangeAndNeverPassesTheNewAmount) {
  struct Case {
    int from, to;
    int frames;  // frames until the new amount shows
  };
  for (const Case& c : std::vector<Case>{{0, 135, 68}, {0, 500, 50}, {0, 49, 1}, {200, 65, 68}}) {
    GameObject* label = Make("Label");
    auto* text = label->AddComponent<eng::Text>();
    golf::TextCounter::DisplayText(*text, c.from, c.to, 0.f);
    std::vector<int> shown;
    // Records a value shown before the first frame, if there is one. The empty check is needed
    // because std::stoi throws on an empty string.
    if (!text->text.empty()) shown.push_back(std::stoi(text->text));
    // The limit of 200 keeps a counter that never ends from hanging the test; the longest case
    // needs 68 frames.
    for (int i = 0; i < 200 && golf::TextCounter::InProcess(*text); ++i) {
      Frames(1);
      // Only changes are recorded, so the size of the list is the number of different amounts
      // shown, not the number of frames run.
      if (!text->text.empty() && (shown.empty() || std::stoi(text->text) != shown.back()))
        shown.push_back(std::stoi(text->text));
    }
    EXPECT_FALSE(golf::TextCounter::InProcess(*text));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.to);
    EXPECT_EQ(int(shown.size()), c.frames) << c.from << " -> " << c.to;
    // The bound depends on the direction: counting up must stay at or below the target, counting
    // down at or above it.
    for (int v : shown) EXPECT_TRUE(c.to >= c.from ? v <= c.to : v >= c.to) << v;
    if (c.to == 135) {
      EXPECT_EQ(shown[0], 2);
      EXPECT_EQ(shown[66], 134);
    }
    eng::Destroy(label);
    Frames(1);
  }
}

// From 0 to 1000 the step is 20, which takes 50 frames: still running after 2 and finished after
// 62. The other label has no change to show and must not wait for its neighbour.
TEST_F(CourseObjects, TwoCountsAtOnceKeepTheirOwnStateAndNothingToCountEndsAtOnce) {
  auto* a = Make("A")->AddComponent<eng::Text>();
  auto* b = Make("B")->AddComponent<eng::Text>();
  golf::TextCounter::DisplayText(*a, 0, 0, 0.f);
  golf::TextCounter::DisplayText(*b, 0, 1000, 0.f, " Coins");
  Frames(2);
  EXPECT_FALSE(golf::TextCounter::InProcess(*a));
  EXPECT_TRUE(golf::TextCounter::InProcess(*b));
  Frames(60);
  EXPECT_FALSE(golf::TextCounter::InProcess(*b));
  EXPECT_EQ(b->text, "1000 Coins");
}

// The meshes keep their coordinates in the top band in every mode, because the biome's texture
// offset then shifts them to its own band. Coordinates already placed in a lower band would be
// shifted twice.
TEST_F(CourseObjects, SceneryTakesTheShapeOfTheMode) {
  // The palette coordinates of the forest's tree point into the top band.
  for (int mode : {0, 1, 2}) {
    const std::string key = golf::SceneryMesh(golf::SceneryKind::Tree, mode, 3);
    auto mesh = eng::MeshLibrary::Get(key);
    ASSERT_TRUE(mesh);
    EXPECT_TRUE(mesh->subMeshes.empty()) << "one material for the whole piece";
    // The coordinates run parallel to the positions, one for each vertex.
    ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
    for (const eng::Vec2& uv : mesh->uvs) EXPECT_GT(uv.y, 1.f - 1.f / golf::kPaletteSchemes);
  }
  EXPECT_NE(golf::SceneryMesh(golf::SceneryKind::Tree, 0, 3),
            golf::SceneryMesh(golf::SceneryKind::Tree, 1, 3));
  // The frosty isle's rocks carry snow on their upward faces.
  auto rock = eng::MeshLibrary::Get(golf::SceneryMesh(golf::SceneryKind::Rock, 2, 1));
  const eng::Vec2 cap = golf::PaletteUV(golf::PaletteRole::Cap);
  bool snowy = false;
  for (const eng::Vec2& uv : rock->uvs) snowy = snowy || uv == cap;
  EXPECT_TRUE(snowy);
}

class CourseObjectsInTheGame : public testing_support::EngineTest {
 protected:
  // Starts the real game scene in the given mode. The selection is made before the scene loads,
  // and two frames let its objects start. It can be called repeatedly in one test, but pointers
  // into the previous scene must then be looked up again.
  void Load(int mode) {
    golf::RegisterGameScene();
    golf::SetCommandLineSelection(mode, 1);
    eng::SceneManager::LoadSceneImmediate(golf::kGameSceneIndex);
    Frames(2);
  }
};

TEST_F(CourseObjectsInTheGame, EachModePlaysItsOwnMusic) {
  for (int mode : {0, 1, 2}) {
    Load(mode);
    GameObject* player = GameObject::Find(golf::objects::kPlayer);
    ASSERT_NE(player, nullptr);
    auto* audio = player->GetComponent<golf::AudioManager>();
    ASSERT_NE(audio, nullptr);
    // A source that is missing counts as silent, so the check below fails for the mode that needs
    // it instead of crashing.
    const bool playing[3] = {audio->forestMusic && audio->forestMusic->isPlaying(),
                             audio->desertMusic && audio->desertMusic->isPlaying(),
                             audio->winterMusic && audio->winterMusic->isPlaying()};
    // Checks all three tracks in each mode, so music left running from the previous load would
    // show up as well.
    for (int m = 0; m < 3; ++m)
      EXPECT_EQ(playing[m], m == mode) << "mode " << mode << ", music " << m;
  }
}

// The same tap is made twice at the same point, and only the open panel differs between them.
TEST_F(CourseObjectsInTheGame, ATapGivesABurstOnlyWhileAPanelIsOpen) {
  Load(0);
  GameObject* tap = GameObject::Find("Tap Canvas/Tap Effect");
  ASSERT_NE(tap, nullptr);
  auto* effect = tap->GetComponent<golf::TapEffect>();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(effect->gameScene);
  // Past the opening: the course is open, no panel shows.
  Frames(400);
  // A burst lives as a child of the effect object, so counting children counts the bursts still
  // showing.
  auto bursts = [&] { return tap->transform().childCount(); };
  // Frames run between press and release so that the game sees them as separate events, and again
  // afterwards so that the burst can appear before it is counted.
  auto tapAt = [&](eng::Vec2 p) {
    eng::Input::scripted().PointerDown(p);
    Frames(2);
    eng::Input::scripted().PointerUp(p);
    Frames(2);
  };
  tapAt({270, 300});
  EXPECT_EQ(bursts(), 0) << "a press that may aim the ball gives no burst";

  auto* helper = eng::FindObjectOfType<golf::GameSceneHelper>(false);
  ASSERT_NE(helper, nullptr);
  ASSERT_GE(helper->uiPanels.size(), 2u);
  // The panel is switched on directly, without going through the menus that would normally open
  // it.
  helper->uiPanels[1]->SetActive(true);
  tapAt({270, 300});
  EXPECT_EQ(bursts(), 1);
  Frames(60);
  EXPECT_EQ(bursts(), 0) << "the burst goes once its dots have flown";
}

}  // namespace
