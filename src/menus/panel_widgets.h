#pragma once
// Small helpers the game's panels use on interface objects: texts, pictures, slider
// values and authored tweens addressed by id. Each takes the object that carries the
// element and does nothing for a missing object.

#include <memory>
#include <string>

#include "platform/core/object.h"

namespace eng {
class GameObject;
class Texture;
}  // namespace eng

namespace golf::widgets {

void SetActive(const eng::Ref<eng::GameObject>& object, bool active);
bool IsActive(const eng::Ref<eng::GameObject>& object);

void SetText(eng::GameObject* object, const std::string& text);
std::string GetText(const eng::GameObject* object);

// The image on the object shows the picture (a screenshot, say) or a named texture.
void SetPicture(eng::GameObject* object, std::shared_ptr<eng::Texture> picture);
void SetPicture(eng::GameObject* object, const std::string& textureName);

float SliderValue(const eng::GameObject* object, float fallback = 0.f);
void SetSliderValue(eng::GameObject* object, float value);

// Authored tweens on the object (or below it) with that id.
void PlayTween(eng::GameObject* object, const std::string& id);
void PlayTweenBackwards(eng::GameObject* object, const std::string& id = {});
void RewindTween(eng::GameObject* object, const std::string& id = {});

}  // namespace golf::widgets
