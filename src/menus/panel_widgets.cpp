#include "menus/panel_widgets.h"

#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/tween/tween_animation.h"

namespace golf::widgets {

void SetActive(const eng::Ref<eng::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

bool IsActive(const eng::Ref<eng::GameObject>& object) {
  return object && object->activeInHierarchy();
}

void SetText(eng::GameObject*, const std::string&) {}
std::string GetText(const eng::GameObject*) { return {}; }
void SetPicture(eng::GameObject*, std::shared_ptr<eng::Texture>) {}
void SetPicture(eng::GameObject*, const std::string&) {}
float SliderValue(const eng::GameObject*, float fallback) { return fallback; }
void SetSliderValue(eng::GameObject*, float) {}

void PlayTween(eng::GameObject* object, const std::string& id) {
  if (object) eng::TweenAnimation::RestartById(id, object);
}

void PlayTweenBackwards(eng::GameObject* object, const std::string& id) {
  if (!object) return;
  if (!id.empty()) {
    eng::TweenAnimation::PlayBackwardsById(id, object);
  } else if (auto* t = object->GetComponentInChildren<eng::TweenAnimation>(true)) {
    t->PlayBackwards();
  }
}

void RewindTween(eng::GameObject* object, const std::string& id) {
  if (!object) return;
  if (!id.empty()) {
    eng::TweenAnimation::RewindById(id, object);
  } else if (auto* t = object->GetComponentInChildren<eng::TweenAnimation>(true)) {
    t->Rewind();
  }
}

}  // namespace golf::widgets
