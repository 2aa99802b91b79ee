/*
 * Runs one of two coroutines, chosen by the saved run count, that load the next scene in the
 * background and let it activate only when the load is ready and the privacy panel is closed.
 * Accept just hides the panel; the waiting coroutine notices this by polling PanelShowing. Both
 * paths share operation_, which stays null if the scene is not in the build.
 */
#include "menus/pp_acceptance.h"

#include "level/tutorial.h"
#include "menus/panel_widgets.h"
#include "persistence/save_keys.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_manager.h"
#include "services/ads/ads_manager.h"
#include "services/remote_config/remote_config_manager.h"

namespace golf {

namespace {
eng::TypeRegistration<PPAcceptance> reg("PPAcceptance", [](auto& t) {
  t.Field("sceneToLoad", &PPAcceptance::sceneToLoad);
  t.Field("sceneToLoadFirstRun", &PPAcceptance::sceneToLoadFirstRun);
  t.Field("pPPanel", &PPAcceptance::pPPanel);
  t.Method("Begin", &PPAcceptance::Begin);
  t.Method("Accept", &PPAcceptance::Accept);
});

// A held-back load waits for activation here.
constexpr float kHeldProgress = 0.9f;
}  // namespace

void PPAcceptance::Start() { Begin(); }

void PPAcceptance::Begin() {
  // Start calls this and it is also registered by name, so the guard stops a second call from
  // starting a second load.
  if (begun_) return;
  begun_ = true;
  // The count is only read here. The panel is shown before the coroutine starts, so its wait
  // already sees the panel open.
  if (SaveKeys::RunCount.Get() == 0) {
    // The very first run asks the player to accept the privacy terms first.
    widgets::SetActive(pPPanel, true);
    StartCoroutine(FirstRun());
  } else {
    StartCoroutine(LaterRun());
  }
}

void PPAcceptance::Accept() { widgets::SetActive(pPPanel, false); }

bool PPAcceptance::PanelShowing() const { return widgets::IsActive(pPPanel); }

eng::Routine PPAcceptance::FirstRun() {
  // Set before the load, so the game scene finds the flag in place when it activates.
  Tutorial::IsTutorial = true;
  if (!eng::SceneManager::HasBuildScene(sceneToLoadFirstRun)) {
    eng::Log::Error("scenes", "the start-up scene asks for scene ", sceneToLoadFirstRun,
                    ", which is not in the build");
    co_return;
  }
  operation_ = eng::SceneManager::LoadSceneAsync(sceneToLoadFirstRun);
  // With activation off, the load stops at kHeldProgress instead of completing, so waiting for
  // full progress here would never end.
  operation_->allowSceneActivation = false;
  co_await eng::WaitUntil{[this] { return operation_->progress >= kHeldProgress; }};
  co_await eng::WaitWhile{[this] { return PanelShowing(); }};
  operation_->allowSceneActivation = true;
  RemoteConfigManager::Ensure().LogEvent("firstscene_loading_completion");
}

eng::Routine PPAcceptance::LaterRun() {
  // The advertisement facade's start-up gate (bounded: it always ends).
  AdsManager::Ensure().StartAdLoadingGate();
  // A missing ads manager counts as finished, so the load does not depend on one existing.
  co_await eng::WaitUntil{
      [] { return !AdsManager::Instance || AdsManager::Instance->adLoadingFinished(); }};
  if (!eng::SceneManager::HasBuildScene(sceneToLoad)) {
    eng::Log::Error("scenes", "the start-up scene asks for scene ", sceneToLoad,
                    ", which is not in the build");
    co_return;
  }
  operation_ = eng::SceneManager::LoadSceneAsync(sceneToLoad);
  operation_->allowSceneActivation = false;
  co_await eng::WaitUntil{[this] {
    return !PanelShowing() && (operation_->progress >= kHeldProgress || operation_->isDone);
  }};
  RemoteConfigManager::Ensure().LogEvent("firstscene_loading_completion");
  operation_->allowSceneActivation = true;
}

}  // namespace golf
