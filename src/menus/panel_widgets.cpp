/*
 * Looks up the needed component on the given object at each call and passes the value on, so
 * panels need no null or type checks of their own. An object without the component is left alone,
 * and the getters then return an empty string or the fallback.
 */
#include "menus/panel_widgets.h"

#include "platform/core/game_object.h"
#include "platform/render/texture.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace golf::widgets {

void SetActive(const eng::Ref<eng::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

bool IsActive(const eng::Ref<eng::GameObject>& object) {
  // An object that is switched on itself still counts as inactive while a parent is switched off.
  return object && object->activeInHierarchy();
}

void SetText(eng::GameObject* object, const std::string& text) {
  if (!object) return;
  if (auto* t = object->GetComponent<eng::Text>()) t->SetText(text);
}

std::string GetText(const eng::GameObject* object) {
  const eng::Text* t = object ? object->GetComponent<eng::Text>() : nullptr;
  return t ? t->GetText() : std::string();
}
void SetPicture(eng::GameObject* object, std::shared_ptr<eng::Texture> picture) {
  // A null picture leaves the one already shown in place.
  if (!object || !picture) return;
  if (auto* raw = object->GetComponent<eng::RawImage>()) {
    // A raw image takes the texture directly, while an Image needs it wrapped in a sprite first.
    raw->texture = std::move(picture);
  } else if (auto* image = object->GetComponent<eng::Image>()) {
    image->SetSprite(eng::Sprite::Create(std::move(picture)));
  }
}

void SetPicture(eng::GameObject* object, const std::string& textureName) {
  if (!object) return;
  if (auto* image = object->GetComponent<eng::Image>())
    image->SetSpriteName(textureName);
  else if (auto* raw = object->GetComponent<eng::RawImage>())
    raw->texture = eng::Texture::Get(textureName);
}
float SliderValue(const eng::GameObject* object, float fallback) {
  const eng::Slider* slider = object ? object->GetComponent<eng::Slider>() : nullptr;
  return slider ? slider->value() : fallback;
}

void SetSliderValue(eng::GameObject* object, float value) {
  if (auto* slider = object ? object->GetComponent<eng::Slider>() : nullptr)
    slider->SetValueWithoutNotify(value);
}

void PlayTween(eng::GameObject* object, const std::string& id) {
  if (object) eng::TweenAnimation::RestartById(id, object);
}

void PlayTweenBackwards(eng::GameObject* object, const std::string& id) {
  if (!object) return;
  // Without an id, the first tween found on the object or below it is played; RewindTween chooses
  // the same way.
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
