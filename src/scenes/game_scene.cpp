#include "scenes/game_scene.h"

#include "audio/audio_setup.h"
#include "ball/heads_up_display.h"
#include "ball/player_controller.h"
#include "camera/camera_movement.h"
#include "course/biomes_tex_change.h"
#include "course/course_builder.h"
#include "course/level_table.h"
#include "course/mode_props.h"
#include "course/mode_set_up.h"
#include "course/shore_water.h"
#include "course/tap_effect.h"
#include "level/game_manager.h"
#include "level/game_names.h"
#include "level/inventory_panel.h"
#include "level/level_manager.h"
#include "level/level_type.h"
#include "level/tutorial.h"
#include "menus/bonus_level_badge.h"
#include "menus/game_scene_helper.h"
#include "menus/in_game_panels.h"
#include "menus/menu_controller.h"
#include "menus/panel_widgets.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/pointer_raycast.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_sprites.h"
#include "scenes/match_scene_parts.h"
#include "services/device/render_pipeline_settings.h"
#include "store/coins_controller.h"
#include "ui/calls.h"

namespace golf {

namespace {

constexpr const char* kLog = "scene";
constexpr const char* kPlayerTemplate = "Player/Player";
// Match courses: "AI Levels/level 0" onwards.
constexpr int kMatchCourses = 5;
// Lucky-shot courses ("Luckyshot Level Prefabs/luckyshot_01" ...) and mini-game courses
// ("Minigames Prefabs/Minigame1 Variant" ...).
constexpr int kLuckyShotCourses = 5;
constexpr int kMiniGameCourses = 5;
// The first mini-game comes when the level counter reaches 5 (the tutorial and three
// more levels won), then one every five levels.
constexpr int kFirstMiniGameLevel = 5;
constexpr int kLevelsBetweenMiniGames = 5;

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

GameObject* Make(eng::Scene& scene, const char* name, GameObject* parent = nullptr) {
  return scene.CreateGameObject(name, parent ? &parent->transform() : nullptr);
}

// ---- interface ----------------------------------------------------------------

eng::RectTransform* Rect(GameObject* go, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 size,
                         Vec2 position) {
  auto* rt = go->AddComponent<eng::RectTransform>();
  rt->SetAnchors(anchorMin, anchorMax);
  rt->SetPivot(pivot);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

eng::Image* Picture(GameObject* go, const char* sprite, const Color& color,
                    eng::ImageType type = eng::ImageType::Sliced) {
  auto* img = go->AddComponent<eng::Image>();
  img->SetSprite(eng::UiSprites::Get(sprite));
  img->type = type;
  img->color = color;
  img->raycastTarget = false;  // the heads-up display never takes a press
  return img;
}

eng::Text* Label(GameObject* go, const std::string& text, int size, eng::FontStyle style,
                 eng::TextAnchor alignment, const Color& color = Color::White()) {
  auto* t = go->AddComponent<eng::Text>();
  t->text = text;
  t->fontSize = size;
  t->fontStyle = style;
  t->alignment = alignment;
  t->color = color;
  t->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  return t;
}

struct HudInterface {
  GameObject* canvas = nullptr;
  GameObject* panel = nullptr;  // the level's own controls, hidden when it ends
  GameObject* inventory = nullptr;
  eng::Text* levelText = nullptr;
  eng::Text* shotsText = nullptr;
  eng::Slider* shotsSlider = nullptr;
  eng::Image* sliderFill = nullptr;
};

// The level number at the top left and the bar of shots left across the top.
HudInterface BuildHudInterface(eng::Scene& scene) {
  HudInterface h;
  h.canvas = Make(scene, "HUD Canvas");
  h.canvas->AddComponent<eng::RectTransform>();
  auto* canvas = h.canvas->AddComponent<eng::Canvas>();
  canvas->sortingOrder = 0;
  eng::ui::FitAnyScreen(*canvas);

  h.panel = Make(scene, "Level UI", h.canvas);
  h.panel->AddComponent<eng::RectTransform>()->Stretch();

  const Color ink = Color::Bytes(24, 32, 48, 170);
  GameObject* badge = Make(scene, "Level Badge", h.panel);
  Rect(badge, {0, 1}, {0, 1}, {0, 1}, {230, 150}, {40, -60});
  Picture(badge, "ui/rounded", ink);
  GameObject* caption = Make(scene, "Level Caption", badge);
  Rect(caption, {0, 1}, {1, 1}, {0.5f, 1}, {0, 50}, {0, -14});
  Label(caption, "LEVEL", 32, eng::FontStyle::Bold, eng::TextAnchor::MiddleCenter,
        Color::Bytes(255, 255, 255, 200));
  GameObject* number = Make(scene, "Level Text", badge);
  Rect(number, {0, 0}, {1, 0}, {0.5f, 0}, {0, 90}, {0, 10});
  h.levelText = Label(number, "01", 72, eng::FontStyle::Bold, eng::TextAnchor::MiddleCenter);
  auto* bonusBadge = badge->AddComponent<BonusLevelBadge>();
  bonusBadge->caption = caption->GetComponent<eng::Text>();
  bonusBadge->number = h.levelText;

  GameObject* shots = Make(scene, "Shots", h.panel);
  Rect(shots, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {520, 150}, {0, -60});
  Picture(shots, "ui/rounded", ink);
  GameObject* text = Make(scene, "Shots Text", shots);
  Rect(text, {0, 1}, {1, 1}, {0.5f, 1}, {0, 70}, {0, -10});
  h.shotsText = Label(text, "Shots 0/0", 46, eng::FontStyle::Bold, eng::TextAnchor::MiddleCenter);

  GameObject* bar = Make(scene, "Shots Bar", shots);
  Rect(bar, {0, 0}, {1, 0}, {0.5f, 0}, {-60, 36}, {0, 24});
  Picture(bar, "ui/pill", Color::Bytes(0, 0, 0, 110));
  GameObject* fillArea = Make(scene, "Fill Area", bar);
  fillArea->AddComponent<eng::RectTransform>()->Stretch(4, 4, 4, 4);
  GameObject* fill = Make(scene, "Fill", fillArea);
  auto* fillRect = fill->AddComponent<eng::RectTransform>();
  fillRect->Stretch();
  h.sliderFill = Picture(fill, "ui/pill", Color::Bytes(88, 204, 92));
  h.shotsSlider = bar->AddComponent<eng::Slider>();
  h.shotsSlider->fillRect = fillRect;
  h.shotsSlider->interactable = false;
  h.shotsSlider->transition = eng::SelectionTransition::None;
  h.shotsSlider->SetWholeNumbers(true);

  // Power-ups take their places along the bottom edge.
  h.inventory = Make(scene, "Inventory", h.panel);
  Rect(h.inventory, {0, 0}, {1, 0}, {0.5f, 0}, {0, 220}, {0, 40});
  return h;
}

// ---- cameras ------------------------------------------------------------------

struct Cameras {
  GameObject* main = nullptr;
  GameObject* player = nullptr;
  GameObject* overlook = nullptr;
  GameObject* freeHand = nullptr;
  GameObject* ui = nullptr;
};

Cameras BuildCameras(eng::Scene& scene, float openingBlend) {
  Cameras c;
  c.main = Make(scene, "Main Camera");
  c.main->tag = "MainCamera";
  auto* cam = c.main->AddComponent<eng::Camera>();
  cam->fieldOfView = 55.f;
  cam->nearClipPlane = 0.1f;
  cam->farClipPlane = 400.f;
  cam->clearFlags = eng::CameraClearFlags::Skybox;
  auto* brain = c.main->AddComponent<eng::CameraBrain>();
  brain->defaultBlend = {eng::BlendStyle::EaseInOut, 1.f};
  // The opening move from the overview down to the ball.
  brain->customBlends.push_back({objects::kOverlookCamera,
                                 objects::kPlayerCamera,
                                 {eng::BlendStyle::EaseInOut, openingBlend}});

  c.player = Make(scene, objects::kPlayerCamera);
  auto* orbit = c.player->AddComponent<eng::OrbitCamera>();
  orbit->priority = 10;
  orbit->fieldOfView = 55.f;
  golf::CameraMovement::SetUpRig(*orbit);

  c.overlook = Make(scene, objects::kOverlookCamera);
  auto* over = c.overlook->AddComponent<eng::OrbitalFollowCamera>();
  over->priority = 11;  // live first; the level start hands over to the player camera
  over->fieldOfView = 55.f;
  over->followOffset = {0, 14, -9};

  // Ball in hand looks down on the pick-up point from high up; a drag off the ball
  // turns it around.
  c.freeHand = Make(scene, "Free Hand Camera");
  auto* above = c.freeHand->AddComponent<eng::OrbitCamera>();
  above->priority = 0;
  above->fieldOfView = 55.f;
  above->xAxis.inputKind = eng::AxisInput::Displacement;
  above->xAxis.maxSpeed = 1.f;
  above->yAxis.inputAxisName = "";
  above->yAxis.value = 1.f;
  above->lowOrbit = above->middleOrbit = above->highOrbit = {7.5f, 2.2f};
  c.freeHand->SetActive(false);

  // Shown behind the end panels: a plain backdrop instead of the course.
  c.ui = Make(scene, "UI Camera");
  auto* uiCam = c.ui->AddComponent<eng::Camera>();
  uiCam->depth = 10.f;
  uiCam->cullingMask = 0;
  uiCam->clearFlags = eng::CameraClearFlags::SolidColor;
  uiCam->backgroundColor = Color::Bytes(24, 32, 48);
  c.ui->SetActive(false);
  return c;
}

void BuildLight(eng::Scene& scene) {
  GameObject* sun = Make(scene, "Directional Light");
  sun->transform().SetEulerAngles({50.f, -30.f, 0.f});
  auto* light = sun->AddComponent<eng::Light>();
  light->intensity = 1.1f;
  light->shadows = eng::LightShadows::Soft;
  // A small bias keeps shadows against the feet of stumps and blocks.
  light->shadowBias = 0.015f;
}

// The sea around the island: the level's island is found when it starts.
GameObject* BuildEnvironment(eng::Scene& scene) {
  GameObject* env = Make(scene, "Environment");
  GameObject* water = Make(scene, "Water", env);
  water->transform().SetPosition({0, -4.f, 0});
  water->AddComponent<eng::MeshFilter>();
  auto* r = water->AddComponent<eng::MeshRenderer>();
  auto m = std::make_shared<eng::Material>("Lit");
  m->SetColor(Color::White());  // the colours are the sheet's own
  m->SetFloat("_Smoothness", 0.55f);
  r->SetSharedMaterial(m);
  // Wide and far: shadow lookups over the whole sea would cost more than they show.
  r->castShadows = false;
  r->receiveShadows = false;
  auto* sea = water->AddComponent<ShoreWater>();
  switch (ModeSetUp::DressedMode()) {
    case 1:  // the desert island's clear lagoon
      sea->shallowColor = Color::Bytes(58, 178, 176);
      sea->deepColor = Color::Bytes(20, 86, 140);
      break;
    case 2:  // the frosty isle's cold, pale sea
      sea->shallowColor = Color::Bytes(150, 196, 210);
      sea->deepColor = Color::Bytes(44, 84, 116);
      sea->surfColor = Color::Bytes(240, 246, 250);
      break;
    default:
      break;
  }
  // The scenery's colours: the palette's scheme is picked for the mode as the level starts.
  env->AddComponent<Biomes_TexChange>()->ColorPallet_Material =
      eng::Material::Load(kPaletteMaterial);
  return env;
}

// The level's shared surface materials and their look in each mode.
void AddModeSetUp(GameObject& holder) {
  auto* setUp = holder.AddComponent<ModeSetUp>();
  auto look = [](const std::string& slot) {
    return ModeSetUp::Look{eng::Material::Load("Materials/Course/" + slot),
                           eng::Material::Load("Materials/Modes/forest/" + slot),
                           eng::Material::Load("Materials/Modes/desert/" + slot),
                           eng::Material::Load("Materials/Modes/snow/" + slot)};
  };
  const ModeSetUp::Look grass = look("grass");
  setUp->levelMaterial = grass.target;
  setUp->forestMaterial = grass.forest;
  setUp->desertMaterial = grass.desert;
  setUp->snowMaterial = grass.snow;
  for (const char* slot : {"terrain", "cliff", "border", "tee"})
    setUp->extraLooks.push_back(look(slot));
}

// ---- the ball ---------------------------------------------------------------------

GameObject* BuildPlayer() {
  try {
    GameObject* player = eng::Resources::Instantiate(kPlayerTemplate);
    AddGameAudio(*player);
    return player;
  } catch (const eng::TemplateError& e) {
    eng::Log::Error(kLog, "the game scene has no ball: ", e.what());
    return nullptr;
  }
}

// The tutorial's two hints over the course: where to drag, and when to let go.
void BuildTutorialHints(eng::Scene& scene, GameObject& holder, GameManager& gameManager) {
  auto* tutorial = holder.AddComponent<Tutorial>();
  tutorial->gameManager = &gameManager;
  tutorial->oosPanel = gameManager.outOfShotsPanel;
  tutorial->losePanel = gameManager.losePanel;
  // The tutorial starts at the ball: the opening flight is cut short.
  tutorial->_onTutorialLevel.AddListener(
      CallOn(eng::Ref<MenuController>(holder.GetComponent<MenuController>()),
             &MenuController::SkipTransition));
  if (!Tutorial::IsTutorial) return;
  eng::Canvas* canvas = eng::ui::CreateCanvas("Tutorial Canvas", 5, &scene);
  eng::ui::FitAnyScreen(*canvas);
  auto hint = [&](const std::string& name, const char* icon, const std::string& text,
                  eng::Vec3 hop) {
    GameObject& go = eng::ui::CreateRect(canvas->gameObject(), name,
                                         eng::ui::Place::At({0.5f, 0.33f}, {0, 0}, {900, 300}))
                         ->gameObject();
    // The caption sits well below the hand: while the opening camera flies in, the ball
    // passes through the lower third of the screen and must stay in sight.
    eng::Image* back = eng::ui::CreateImage(go, "Back", eng::ui::Place::Bottom(-250, {860, 140}),
                                            "ui/pill", Color::Bytes(24, 32, 48, 190));
    back->raycastTarget = false;
    eng::Text* t =
        eng::ui::CreateText(back->gameObject(), "Text", eng::ui::Place::Fill(10), text, 48);
    t->raycastTarget = false;
    eng::Image* hand =
        eng::ui::CreateImage(go, "Icon", eng::ui::Place::Top(0, {150, 150}), icon, Color::White());
    hand->raycastTarget = false;
    auto* move = hand->gameObject().AddComponent<eng::TweenAnimation>();
    move->animationType = eng::TweenAnimationType::AnchorPos;
    move->endValueV3 = hop;
    move->isRelative = true;
    move->duration = 0.8f;
    move->loops = -1;
    move->loopType = eng::LoopType::Yoyo;
    move->easeType = eng::Ease::InOutSine;
    go.SetActive(false);
    return &go;
  };
  tutorial->dragHere = hint("Drag Here", "icon/hand", "PULL BACK FROM THE BALL", {0, -90, 0});
  tutorial->releaseToShoot = hint("Release To Shoot", "icon/hand", "LET GO TO SHOOT!", {0, 40, 0});
}

}  // namespace

void BuildGameScene(eng::Scene& scene) {
  // Presses on the ball are found along the main camera's ray.
  if (!eng::PhysicsPointer::hasRayProvider())
    eng::PhysicsPointer::SetRayProvider([](eng::Vec2 p) -> std::optional<eng::Ray> {
      if (eng::Camera* cam = eng::Camera::main()) return cam->ScreenPointToRay(p);
      return std::nullopt;
    });
  if (eng::LayerMask::LayerToName(kCourseLayer).empty())
    eng::LayerMask::SetLayerName(kCourseLayer, kCourseLayerName);
  // The ray passes through the course: a fan, a windmill's sails or a wall
  // between the camera and the ball is drawn see-through and must not take the
  // press meant for the ball behind it.
  eng::PhysicsPointer::layerMask = eng::Physics::DefaultRaycastLayers & ~(1 << kCourseLayer);
  const bool lucky = LevelType::type == LevelType::Type::LUCKY_SHOT;

  BuildLight(scene);
  const Cameras cams = BuildCameras(scene, lucky ? kLuckyShotFlightSeconds : kOpeningFlightSeconds);
  // The view distance by device memory, on the player's orbit camera.
  Make(scene, "Render Pipeline Settings")
      ->AddComponent<RenderPipelineSettings>()
      ->CameraRigSettings = cams.player;
  GameObject* environment = BuildEnvironment(scene);
  GameObject* levelHolder = Make(scene, "Level Holder");

  // The level loader creates the course as soon as its object is awake, before any
  // other game component starts.
  GameObject* holder = Make(scene, objects::kGameManager);
  auto* levelManager = holder->AddComponent<LevelManager>();
  levelManager->levelHolder = levelHolder;
  levelManager->GameEnvironment = environment;
  try {
    levelManager->levelShotPair = LevelShotPairs();
  } catch (const std::exception& e) {
    eng::Log::Error(kLog, "the level table cannot be read: ", e.what());
  }
  levelManager->luckyShotLevels = kLuckyShotCourses;
  levelManager->_miniGameLevels = kMiniGameCourses;
  levelManager->_aiLevels = kMatchCourses;
  levelManager->_initialLevel = kFirstMiniGameLevel;
  levelManager->_nextLevel = kLevelsBetweenMiniGames;
  auto* gameManager = holder->AddComponent<GameManager>();
  auto* menuController = holder->AddComponent<MenuController>();
  menuController->gameManager = gameManager;
  auto* helper = holder->AddComponent<GameSceneHelper>();
  // The coin balance the level pays into.
  holder->AddComponent<CoinsController>();
  AddModeSetUp(*holder);

  GameObject* player = BuildPlayer();

  const HudInterface hud = BuildHudInterface(scene);
  const InGamePanels panels = BuildInGamePanels(*gameManager);
  BuildTutorialHints(scene, *holder, *gameManager);
  TapEffect::Create(scene);
  if (LevelType::type == LevelType::Type::PVP) BuildMatchParts(scene, hud.panel);

  // The level controller's scene references.
  gameManager->playerCam = cams.player;
  gameManager->overlookCam = cams.overlook;
  gameManager->freeHandCam = cams.freeHand;
  gameManager->uiCam = cams.ui;
  gameManager->levelUIPanel = hud.panel;
  gameManager->inventory = hud.inventory;
  helper->overlookCam = cams.overlook;
  helper->playerCam = cams.player;
  helper->cinBrain = cams.main;
  helper->skipButton = panels.skipTransitionButton;
  helper->uiPanels = panels.coveringPanels;

  if (!player) return;
  if (auto* orbit = cams.player->GetComponent<eng::OrbitCamera>()) {
    orbit->follow = player;
    orbit->lookAt = player;
  }
  for (GameObject* cam : {cams.overlook, cams.freeHand})
    if (auto* v = cam->GetComponent<eng::VirtualCamera>()) {
      v->follow = player;
      v->lookAt = player;
    }

  if (auto* pc = player->GetComponent<PlayerController>()) {
    pc->gameManager = gameManager;
    // Every start of the ball is a place a fall or a rewind can go back to.
    levelManager->_playerPosBroadcast.AddListener(
        [ref = eng::Ref<PlayerController>(pc)](eng::Vec3 p) {
          if (ref) ref->RewindPosition(p);
        });
  }
  BuildInventoryPanel(scene, {hud.inventory, player, cams.player, cams.freeHand});
  if (auto* h = player->GetComponent<HeadsUpDisplay>()) {
    h->shotsUIText = hud.shotsText;
    h->levelText = hud.levelText;
    h->shotsSlider = hud.shotsSlider;
    h->sliderFillImage = hud.sliderFill;
  }
}

void RegisterGameScene() {
  eng::SceneManager::RegisterBuildScene(kGameSceneIndex, "Game", BuildGameScene);
}

namespace {
struct AutoRegister {
  AutoRegister() { RegisterGameScene(); }
} g_autoRegister;
}  // namespace

}  // namespace golf
