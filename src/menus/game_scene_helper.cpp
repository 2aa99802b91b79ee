/*
 * Opens a level with two coroutines that run side by side: one lifts the cover after 0.25 seconds,
 * the other waits 0.1 seconds and hands the view from one camera to the other, so the flight
 * begins beneath the cover. The first entry of uiPanels must be that cover. While it is active,
 * CheckUIHovering reports an open panel.
 */
#include "menus/game_scene_helper.h"

#include "level/game_names.h"
#include "level/level_type.h"
#include "platform/camera/camera_brain.h"
#include "platform/camera/virtual_camera.h"
#include "platform/core/reflection.h"
#include "platform/ui/graphic.h"

namespace golf {

namespace {
eng::TypeRegistration<GameSceneHelper> reg("GameSceneHelper", [](auto& t) {
  t.Field("overlookCam", &GameSceneHelper::overlookCam);
  t.Field("playerCam", &GameSceneHelper::playerCam);
  t.Field("cinBrain", &GameSceneHelper::cinBrain);
  t.Field("skipButton", &GameSceneHelper::skipButton);
  t.Field("uiPanels", &GameSceneHelper::uiPanels);
});
}  // namespace

void GameSceneHelper::Start() { StartCoroutine(LevelStart()); }

bool GameSceneHelper::CheckUIHovering() const {
  // Empty entries and panels under an inactive parent do not count as open.
  for (const auto& panel : uiPanels)
    if (panel && panel->activeInHierarchy()) return true;
  return false;
}

eng::Routine GameSceneHelper::RemoveCover() {
  co_await eng::WaitForSeconds{0.25f};
  if (uiPanels.empty() || !uiPanels[0]) co_return;
  eng::GameObject& cover = *uiPanels[0];
  cover.SetActive(false);
  if (cover.transform().childCount() > 0)
    if (auto* image = cover.transform().GetChild(0)->gameObject().GetComponent<eng::Image>())
      image->SetColor(eng::Color(1, 1, 1, 1));
}

eng::Routine GameSceneHelper::LevelStart() {
  StartCoroutine(RemoveCover());
  co_await eng::WaitForSeconds{0.1f};
  float blend = 5.f;
  if (LevelType::type == LevelType::Type::LUCKY_SHOT) {
    // The lucky shot opens on the rings from behind and above.
    if (eng::GameObject* pot = eng::GameObject::FindWithTag(tags::kPotArea); pot && overlookCam) {
      const eng::Vec3 p = pot->transform().position();
      overlookCam->transform().SetPositionAndRotation({p.x, p.y + 5, p.z + 30},
                                                      eng::Quat(1, 0, 0, 0));
    }
    if (skipButton) skipButton->SetActive(false);
    blend = 3.f;
  }
  // The blend time goes in before the priorities change, so the flight they set off uses it: 3 on
  // the lucky shot, 5 otherwise. Each camera part is optional and skipped when absent.
  if (auto* brain = cinBrain ? cinBrain->GetComponent<eng::CameraBrain>() : nullptr)
    brain->SetCustomBlendTime(0, blend);
  if (auto* over = overlookCam ? overlookCam->GetComponent<eng::VirtualCamera>() : nullptr)
    over->SetPriority(0);
  if (auto* follow = playerCam ? playerCam->GetComponent<eng::VirtualCamera>() : nullptr)
    follow->SetPriority(1);
}

}  // namespace golf
