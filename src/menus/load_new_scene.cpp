#include "menus/load_new_scene.h"

#include <memory>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_manager.h"

namespace golf {

namespace {
eng::TypeRegistration<LoadNewScene> reg("LoadNewScene", [](auto& t) {
  t.Field("loadingType", &LoadNewScene::loadingType);
  t.Field("sceneIndex", &LoadNewScene::sceneIndex);
});
struct Names {
  Names() {
    eng::EnumNames<LoadNewScene::LoadingType>::names = {{LoadNewScene::LoadingType::DEFAULT, "DEFAULT"},
                                                        {LoadNewScene::LoadingType::CUSTOM, "CUSTOM"}};
  }
} names;
}  // namespace

void LoadNewScene::OnEnable() {
  if (started_) return;
  started_ = true;
  StartCoroutine(Load());
}

eng::Routine LoadNewScene::Load() {
  if (loadingType == LoadingType::CUSTOM) co_await eng::WaitForSeconds{3};
  else co_await eng::WaitForEndOfFrame{};
  if (!eng::SceneManager::HasBuildScene(sceneIndex)) {
    eng::Log::Error("scenes", "the loading screen asks for scene ", sceneIndex,
                    ", which is not in the build");
    co_return;
  }
  // Held by the component: the wait below captures only `this`, so nothing with an
  // owner is left in the suspended sequence when the old scene is torn down.
  operation_ = eng::SceneManager::LoadSceneAsync(sceneIndex);
  co_await eng::WaitUntil{[this] { return operation_->isDone; }};
}

}  // namespace golf
