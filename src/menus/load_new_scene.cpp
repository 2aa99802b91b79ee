/*
 * Runs a loading screen as a coroutine started by its first OnEnable: show the picture, wait,
 * check that the scene is in the build, then load it asynchronously. The operation is kept in a
 * member that Update reads to move the bar. A caller has to set sceneIndex before activating the
 * object.
 */
#include "menus/load_new_scene.h"

#include <memory>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_sprites.h"

namespace golf {

namespace {
eng::TypeRegistration<LoadNewScene> reg("LoadNewScene", [](auto& t) {
  t.Field("loadingType", &LoadNewScene::loadingType);
  t.Field("defaultLoadingSprite", &LoadNewScene::defaultLoadingSprite);
  t.Field("customLoadingSprite", &LoadNewScene::customLoadingSprite);
  t.Field("loadingImage", &LoadNewScene::loadingImage);
  t.Field("progressFill", &LoadNewScene::progressFill);
  t.Field("sceneIndex", &LoadNewScene::sceneIndex);
});
// Its constructor runs during static initialisation, so the enum's names are in place before main.
struct Names {
  Names() {
    eng::EnumNames<LoadNewScene::LoadingType>::names = {
        {LoadNewScene::LoadingType::DEFAULT, "DEFAULT"},
        {LoadNewScene::LoadingType::CUSTOM, "CUSTOM"}};
  }
} names;

void ShowSprite(eng::Image* image, const std::string& sprite) {
  if (!image || sprite.empty()) return;
  image->SetSprite(eng::UiSprites::Get(sprite));
}
}  // namespace

// started_ is never set back, so switching the object off and on cannot launch a second load. A
// type outside the enum leaves it unset.
void LoadNewScene::OnEnable() {
  if (started_) return;
  if (loadingType != LoadingType::DEFAULT && loadingType != LoadingType::CUSTOM) return;
  started_ = true;
  if (progressFill) progressFill->SetFillAmount(0.f);
  StartCoroutine(Load());
}

float LoadNewScene::progress() const { return operation_ ? operation_->progress : 0.f; }

// Dividing by 0.9 stretches the held range over the whole bar: a progress of 0.45 fills half.
void LoadNewScene::Update() {
  // The bar shows the load's own progress (0 to 0.9 while held, then done).
  if (progressFill && operation_)
    progressFill->SetFillAmount(operation_->isDone ? 1.f : operation_->progress / 0.9f);
}

eng::Routine LoadNewScene::Load() {
  if (loadingType == LoadingType::CUSTOM) {
    ShowSprite(loadingImage.get(), customLoadingSprite);
    co_await eng::WaitForSeconds{3};
  } else {
    ShowSprite(loadingImage.get(), defaultLoadingSprite);
    co_await eng::WaitForEndOfFrame{};
  }
  // A missing scene is logged and the routine ends, with the screen left up and progress() at 0.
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
