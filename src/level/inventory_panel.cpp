#include "level/inventory_panel.h"

#include <memory>
#include <string>

#include "ball/player_controller.h"
#include "level/free_hand.h"
#include "level/game_names.h"
#include "level/inventory.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_builder.h"
#include "ui/calls.h"

namespace golf {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;
using eng::ui::Place;

constexpr Color kHand = Color::Bytes(58, 141, 255);
constexpr Color kRewind = Color::Bytes(142, 92, 247);
constexpr Color kBadge = Color::Bytes(255, 159, 28);
constexpr Color kInk = Color::Bytes(24, 32, 48, 190);

// How far ball in hand carries the ball from where it was picked up.
constexpr float kReach = 3.f;
// The strip's height over the bottom edge.
constexpr float kAboveBanner = 190.f;

struct PowerUpButton {
  eng::Button* button = nullptr;
  eng::Image* badge = nullptr;
  eng::Text* count = nullptr;
};

// A round button with the power-up's picture, its name under it, and a badge at its
// top right corner: the count left, or the ad sign once none is left.
PowerUpButton MakeButton(GameObject& strip, const std::string& name, Vec2 anchor, float x,
                         const char* icon, Color face, const std::string& caption) {
  PowerUpButton b;
  b.button =
      eng::ui::CreateIconButton(strip, name, Place::At(anchor, {x, 20}, {170, 170}), icon, face);
  GameObject& go = b.button->gameObject();
  // The name sits on a dark pill: the ground under the strip can be ice, sand or a
  // wall's white edge, and bare white letters vanish on those.
  eng::Image* plate =
      eng::ui::CreateImage(go, "Caption", Place::Bottom(-56, {250, 54}), "ui/pill", kInk);
  plate->raycastTarget = false;
  eng::Text* label = eng::ui::CreateText(plate->gameObject(), "Text", Place::Fill(4), caption, 28);
  label->raycastTarget = false;
  label->resizeTextForBestFit = true;
  label->resizeTextMinSize = 18;
  label->resizeTextMaxSize = 28;
  // An orange sticker: a white rim around the count, or the ad sign in its place.
  eng::Image* sticker = eng::ui::CreateImage(go, "Badge", Place::At({1, 1}, {-14, -14}, {80, 80}),
                                             "ui/circle", kBadge);
  sticker->raycastTarget = false;
  b.badge =
      eng::ui::CreateImage(sticker->gameObject(), "Icon", Place::Fill(), "ui/ring", Color::White());
  b.badge->raycastTarget = false;
  b.count = eng::ui::CreateText(sticker->gameObject(), "Count", Place::Fill(), "2", 42);
  b.count->raycastTarget = false;
  return b;
}

// A note over the ball-in-hand button the first time the power-ups show; a tap closes it.
GameObject* MakePopUp(GameObject& strip, Inventory& inventory) {
  eng::Button* note = eng::ui::CreateButton(
      strip, "Power-ups Pop-up", Place::At({0, 1}, {250, 110}, {440, 150}), "", kInk, 30);
  GameObject& go = note->gameObject();
  if (auto* image = go.GetComponent<eng::Image>()) image->SetSpriteName("ui/rounded");
  eng::Text* text = eng::ui::CreateText(go, "Message", Place::Fill(18),
                                        "NEW! MOVE THE BALL, OR TAKE A SHOT BACK", 32);
  text->raycastTarget = false;
  note->onClick.AddListener(CallOn(eng::Ref<Inventory>(&inventory), &Inventory::ClosePopUp));
  go.SetActive(false);
  return &go;
}

std::shared_ptr<eng::Material> SeeThrough(Color c) {
  auto m = std::make_shared<eng::Material>("Lit");
  m->SetColor(c);
  m->SetSurfaceTransparent(true);
  return m;
}

// Where the ball was picked up: a pale ball, on a disc as wide as its reach.
GameObject* MakePickUpMarker(eng::Scene& scene, float reach, float ballRadius) {
  GameObject* marker = scene.CreateGameObject("Fake Ball");
  GameObject* ghost = scene.CreateGameObject("Ghost", &marker->transform());
  ghost->AddComponent<eng::MeshFilter>()->SetMesh("ball/ball");
  auto* r = ghost->AddComponent<eng::MeshRenderer>();
  r->SetSharedMaterial(SeeThrough(Color(1, 1, 1, 0.45f)));
  r->castShadows = false;

  GameObject* disc = scene.CreateGameObject("Reach", &marker->transform());
  disc->transform().SetLocalPosition({0, -ballRadius + 0.02f, 0});
  disc->AddComponent<eng::MeshFilter>()->SetMesh(
      "builtin/cylinder?radius=" + std::to_string(reach) + "&height=0.02");
  auto* d = disc->AddComponent<eng::MeshRenderer>();
  d->SetSharedMaterial(SeeThrough(Color(1, 1, 1, 0.18f)));
  d->castShadows = false;
  d->receiveShadows = false;
  marker->SetActive(false);
  return marker;
}

}  // namespace

Inventory* BuildInventoryPanel(eng::Scene& scene, const PowerUpParts& parts) {
  if (!parts.strip || !parts.player) return nullptr;
  auto* pc = parts.player->GetComponent<PlayerController>();
  if (!pc) {
    eng::Log::Error("power-ups", "the ball has no PlayerController; no power-ups");
    return nullptr;
  }

  GameObject& strip = *parts.strip;
  // Clear of the banner advertisement along the bottom edge (150 units high).
  if (auto* rt = strip.GetComponent<eng::RectTransform>())
    rt->SetAnchoredPosition({rt->anchoredPosition().x, kAboveBanner});
  auto* inventory = strip.AddComponent<Inventory>();
  GameObject* buttons = &eng::ui::CreateRect(strip, "Buttons", Place::Fill())->gameObject();
  const PowerUpButton hand =
      MakeButton(*buttons, "Free Hand Button", {0, 0.5f}, 150, "icon/hand", kHand, "BALL IN HAND");
  const PowerUpButton rewind =
      MakeButton(*buttons, "Rewind Button", {1, 0.5f}, -150, "icon/rewind", kRewind, "REWIND");
  inventory->_buttons = buttons;
  inventory->_playerController = pc;
  inventory->_freeHandButton = hand.button;
  inventory->_rewindButton = rewind.button;
  inventory->_freeHandsIconImage = hand.badge;
  inventory->_freeHandsCountText = hand.count;
  inventory->_rewindsIconImage = rewind.badge;
  inventory->_rewindsCountText = rewind.count;
  inventory->_popUp = MakePopUp(strip, *inventory);
  // What to do while the ball is in hand.
  eng::Image* hint = eng::ui::CreateImage(
      strip, "Free Hand Hint", Place::At({0.5f, 1}, {0, 120}, {780, 110}), "ui/pill", kInk);
  hint->raycastTarget = false;
  eng::ui::CreateText(hint->gameObject(), "Text", Place::Fill(10), "DRAG THE BALL TO A NEW SPOT",
                      34)
      ->raycastTarget = false;
  hint->gameObject().SetActive(false);
  const eng::Ref<Inventory> inv(inventory);
  hand.button->onClick.AddListener(CallOn(inv, &Inventory::FreeHand));
  rewind.button->onClick.AddListener(CallOn(inv, &Inventory::Rewind));

  // Ball in hand on the ball, watched from above.
  auto* freeHand = parts.player->AddComponent<FreeHand>();
  freeHand->_playerController = pc;
  freeHand->_levelLayer = 1 << kCourseLayer;
  freeHand->_maxDistance = kReach;
  freeHand->_walkableTags = {tags::kGround};
  freeHand->_fakeBall = MakePickUpMarker(scene, kReach, freeHand->_ballRadius);
  freeHand->_hint = &hint->gameObject();
  if (parts.playerCamera)
    freeHand->_playerCam = parts.playerCamera->GetComponent<eng::VirtualCamera>();
  if (parts.freeHandCamera) {
    if (auto* above = parts.freeHandCamera->GetComponent<eng::OrbitCamera>()) {
      freeHand->_freeHandCam = above;
      // It looks at the pick-up point, so the view holds still while the ball moves.
      above->follow = freeHand->_fakeBall;
      above->lookAt = freeHand->_fakeBall;
    }
  }

  const eng::Ref<FreeHand> hands(freeHand);
  const eng::Ref<PlayerController> ball(pc);
  inventory->_freeHand.AddListener(CallOn(hands, &FreeHand::ToggleFreeHand));
  inventory->_rewind.AddListener(CallOn(ball, &PlayerController::Rewind));
  freeHand->_onFreeHandEnd.AddListener(CallOn(inv, &Inventory::End));
  pc->_onRewind.AddListener(CallOn(inv, &Inventory::End));
  return inventory;
}

}  // namespace golf
