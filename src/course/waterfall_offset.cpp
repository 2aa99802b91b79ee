/*
 * Scrolls a texture by setting its material's offset from the time elapsed since start.
 */
#include "course/waterfall_offset.h"

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"

namespace golf {

namespace {
eng::TypeRegistration<Waterfall_offset> reg("Waterfall_offset", [](auto& t) {
  t.Field("scrollSpeed", &Waterfall_offset::scrollSpeed);
  t.Field("rend", &Waterfall_offset::rend);
  t.Field("xTiling", &Waterfall_offset::xTiling);
  t.Field("yTiling", &Waterfall_offset::yTiling);
});
}  // namespace

void Waterfall_offset::Start() {
  rend = gameObject().GetComponent<eng::Renderer>();
  // Measuring from here makes the scroll begin at zero whenever the object starts.
  startTime_ = eng::Time::time;
  if (rend)
    if (eng::Material* m = rend->material()) m->SetMainTextureScale({xTiling, yTiling});
}

void Waterfall_offset::Update() {
  if (!rend) return;
  // A scrollSpeed of 0.5 moves 0.1 widths a second, one full width in ten seconds.
  if (eng::Material* m = rend->material())
    m->SetMainTextureOffset({(eng::Time::time - startTime_) * scrollSpeed / 5.f, -0.02f});
}

}  // namespace golf
