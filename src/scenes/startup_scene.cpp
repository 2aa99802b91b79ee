/*
 * Builds the first scene in code and prepares what the rest of the run relies on.
 * BuildStartupScene sets up the services first, then draws the splash, then creates the holder
 * with the start-up components, and makes the privacy panel last because its accept button calls
 * back into the holder's PPAcceptance. That component in turn receives the hidden panel, so the
 * two refer to each other once the function ends. A static object at the bottom registers the
 * builder with the scene manager.
 */
#include "scenes/startup_scene.h"

#include "menus/gdpr_manager.h"
#include "menus/pp_acceptance.h"
#include "persistence/save_keys.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/back_action.h"
#include "platform/ui/ui_builder.h"
#include "scenes/menu_style.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"
#include "services/services_setup.h"
#include "store/so_reference.h"

namespace golf {

namespace {

using eng::Color;
using eng::GameObject;
using eng::ui::Place;
namespace style = menu_style;

// The game's name over a tee with a ball, bouncing in.
void BuildSplash(GameObject& canvas) {
  style::Sky(canvas, Color::Bytes(70, 168, 230), Color::Bytes(170, 226, 255));
  // The hill is a circle stretched to 600 wider than the screen and sunk 260 below its bottom
  // edge, so 640 of its 900 units show and its sides curve off beyond both screen edges.
  eng::Image* hill =
      eng::ui::CreateImage(canvas, "Hill", Place{{0, 0}, {1, 0}, {0, -260}, {600, 900}, {0.5f, 0}},
                           "ui/circle", Color::Bytes(98, 196, 92));
  hill->raycastTarget = false;
  GameObject& title =
      eng::ui::CreateRect(canvas, "Title", Place::At({0.5f, 0.66f}, {0, 0}, {1000, 520}))
          ->gameObject();
  eng::Text* mini =
      style::Caption(title, "Mini", Place::Top(0, {1000, 200}), "MINI", 190, Color::White());
  mini->gameObject().AddComponent<eng::Outline>()->effectColor = Color::Bytes(30, 90, 160);
  eng::Text* golf =
      style::Caption(title, "Golf", Place::Top(-190, {1000, 240}), "GOLF", 240, style::kGold);
  golf->gameObject().AddComponent<eng::Outline>()->effectColor = Color::Bytes(150, 80, 0);
  style::Caption(title, "Tagline", Place::Top(-440, {1000, 80}), "PULL  \u2022  AIM  \u2022  PUTT",
                 50, Color(1, 1, 1, 0.9f));
  auto* drop = title.AddComponent<eng::TweenAnimation>();
  drop->animationType = eng::TweenAnimationType::PunchScale;
  drop->endValueV3 = {0.15f, 0.15f, 0};
  drop->duration = 0.6f;
  drop->vibrato = 5;

  GameObject& flag =
      eng::ui::CreateImage(canvas, "Flag", Place::At({0.72f, 0.3f}, {0, 0}, {150, 150}),
                           "icon/flag", style::kRed)
          ->gameObject();
  flag.GetComponent<eng::Image>()->raycastTarget = false;
  eng::Image* ball = eng::ui::CreateImage(
      canvas, "Ball", Place::At({0.36f, 0.26f}, {0, 0}, {130, 130}), "icon/ball", Color::White());
  ball->raycastTarget = false;
  auto* hop = ball->gameObject().AddComponent<eng::TweenAnimation>();
  hop->animationType = eng::TweenAnimationType::AnchorPos;
  hop->endValueV3 = {0, 90, 0};
  // The end value is an offset from the resting place: the ball rises 90 units in 0.45 s and
  // returns in another 0.45 s, so one bounce takes 0.9 s.
  hop->isRelative = true;
  hop->duration = 0.45f;
  hop->loops = -1;
  hop->loopType = eng::LoopType::Yoyo;
  hop->easeType = eng::Ease::OutQuad;
  style::Caption(canvas, "Loading", Place::Bottom(140, {800, 70}), "LOADING...", 46,
                 Color(1, 1, 1, 0.85f));
}

// Shown on the first run until the player accepts; the tutorial waits behind it.
GameObject& BuildPrivacyPanel(GameObject& canvas, PPAcceptance& startup) {
  GameObject* card = nullptr;
  GameObject& panel =
      style::Popup(canvas, "Privacy Panel", {900, 980}, "WELCOME!", style::kBlue, &card);
  // One break after the greeting; the rest wraps to the card's width.
  style::Caption(*card, "Text", Place::Top(-170, {780, 400}),
                 "Before you tee off:\nthis game stores your progress on this device and may "
                 "show ads. Read how we use your data in our privacy policy.",
                 46, style::kInk)
      ->horizontalOverflow = eng::HorizontalWrapMode::Wrap;
  // The policy the text points to, one press away.
  eng::Button* policy = eng::ui::CreateButton(*card, "Policy Button", Place::Top(-590, {520, 100}),
                                              "PRIVACY POLICY", style::kBlue, 44);
  // The address is read when the button is pressed, not when the panel is built, so a value that
  // arrives in between is used. If it cannot be opened, a warning is logged and the panel stays as
  // it is.
  policy->onClick.AddListener([] {
    const std::string url = RemoteConfigManager::Ensure().GetString("PrivacyPolicyUrl");
    if (!eng::Application::OpenURL(url))
      eng::Log::Warning("startup", "the privacy policy address \"", url, "\" could not be opened");
  });
  eng::Button* accept = eng::ui::CreateButton(*card, "Accept Button", Place::Bottom(90, {560, 170}),
                                              "ACCEPT", style::kGreen, 64);
  // The listener keeps a Ref and tests it, because the button and the start-up component belong to
  // different objects.
  accept->onClick.AddListener([ref = eng::Ref<PPAcceptance>(&startup)] {
    if (ref) ref->Accept();
  });
  // The terms are answered by accepting them: Back does not close the panel.
  panel.AddComponent<eng::BackAction>()->closeObject = false;
  return panel;
}

}  // namespace

void StoreSoundDefaults() {
  // The effects volume stands for all four keys: once it is stored, later starts return here and
  // leave the player's own switches and volumes alone.
  if (SaveKeys::SoundVolume.Exists()) return;
  SaveKeys::SoundVolumeOn.Set(1);
  SaveKeys::MusicVolumeOn.Set(1);
  SaveKeys::SoundVolume.Set(kDefaultSoundVolume);
  SaveKeys::MusicVolume.Set(kDefaultMusicVolume);
}

void SetUpRunServices() {
  EnsureServices();
  AdsManager::Ensure();
  // The instance test keeps a second call from creating another catalogue. A template error is
  // logged and not passed on, so the game goes on with no catalogue, and code that reads the
  // instance has to allow for null.
  if (!SO_Reference::instance) {
    try {
      eng::Resources::Instantiate(SO_Reference::kTemplatePath);
    } catch (const eng::TemplateError& e) {
      eng::Log::Error("app", "no catalogue: ", e.what());
    }
  }
  StoreSoundDefaults();
}

void BuildStartupScene(eng::Scene& scene) {
  // The services come before any object of the scene, so the components and listeners created
  // below can already count on them.
  SetUpRunServices();
  eng::Canvas* canvas = eng::ui::CreateCanvas("Canvas", 0, &scene);
  eng::ui::FitAnyScreen(*canvas);
  GameObject& root = canvas->gameObject();
  BuildSplash(root);

  GameObject* holder = scene.CreateGameObject("Start Up");
  auto* startup = holder->AddComponent<PPAcceptance>();
  // These are build indices: 1 is the menu, and 2 is opened instead on a first run.
  startup->sceneToLoad = 1;
  startup->sceneToLoadFirstRun = 2;
  holder->AddComponent<GDPRManager>();
  GameObject& privacy = BuildPrivacyPanel(root, *startup);
  // The panel can only be handed over now, since building it needed the component first. It is
  // still hidden at this point.
  startup->pPPanel = &privacy;
}

void RegisterStartupScene() {
  eng::SceneManager::RegisterBuildScene(kStartupSceneIndex, "Start Up", BuildStartupScene);
}

namespace {
// The constructor runs during static initialisation, so linking this object file in is enough to
// register the scene. In a static library the linker may drop an object file that nothing refers
// to, and the registration with it.
struct AutoRegister {
  AutoRegister() { RegisterStartupScene(); }
} g_autoRegister;
}  // namespace

}  // namespace golf
