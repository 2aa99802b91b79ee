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
  std::shared_ptr<eng::AsyncOperation> op = eng::SceneManager::LoadSceneAsync(sceneIndex);
  co_await eng::WaitUntil{[op] { return op->isDone; }};
}

}  // namespace golf
