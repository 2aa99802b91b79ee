/*
 * Shows a short burst of dots for a press. TapEffect filters presses and starts a separate
 * coroutine for each, so bursts may overlap; the coroutine places a template instance under the
 * full-screen element. TapBurst, the component that animates such a burst, makes its dots at
 * start, moves and fades them by age, and destroys its own object at the end.
 */
#include "course/tap_effect.h"

#include <cmath>

#include "level/game_names.h"
#include "menus/game_scene_helper.h"
#include "platform/core/find_objects.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/ui_builder.h"

namespace golf {

namespace {
eng::TypeRegistration<TapEffect> reg("TapEffect", [](auto& t) {
  t.Field("cloudBurst", &TapEffect::cloudBurst);
  t.Field("burstDelay", &TapEffect::burstDelay);
  t.Field("gameSceneHelper", &TapEffect::gameSceneHelper);
  t.Field("spawnPos", &TapEffect::spawnPos);
  t.Field("gameScene", &TapEffect::gameScene);
});
eng::TypeRegistration<TapBurst> burstReg("TapBurst", [](auto& t) {
  t.Field("dots", &TapBurst::dots);
  t.Field("radius", &TapBurst::radius);
  t.Field("dotSize", &TapBurst::dotSize);
  t.Field("lifetime", &TapBurst::lifetime);
  t.Field("color", &TapBurst::color);
});
constexpr float kTau = 6.2831853f;
}  // namespace

TapEffect* TapEffect::Create(eng::Scene& scene) {
  eng::Canvas* canvas = eng::ui::CreateCanvas("Tap Canvas", 100, &scene);
  eng::RectTransform* rect =
      eng::ui::CreateRect(canvas->gameObject(), "Tap Effect", eng::ui::Place::Fill());
  return rect->gameObject().AddComponent<TapEffect>();
}

void TapEffect::Start() {
  gameScene = eng::SceneManager::GetActiveScene().buildIndex() == scenes::kGame;
  // A helper that is already assigned is kept.
  if (gameScene && !gameSceneHelper)
    gameSceneHelper = eng::FindObjectOfType<GameSceneHelper>(false);
}

void TapEffect::Update() {
  if (!eng::Input::GetMouseButtonDown(0)) return;
  // In the game scene a missing helper means no burst at all, since there is then nothing to ask
  // about the interface.
  if (gameScene && !(gameSceneHelper && gameSceneHelper->CheckUIHovering())) return;
  StartCoroutine(Burst());
}

eng::Routine TapEffect::Burst() {
  if (burstDelay > 0) co_await eng::WaitForSeconds{burstDelay};
  // Read after the wait, so a burst follows a pointer that moved during the delay.
  const eng::Vec3 pointer = eng::Input::mousePosition();
  // The world point is only recorded in spawnPos; the burst is placed from the screen point below.
  // Without a main camera the previous value stays.
  if (eng::Camera* cam = eng::Camera::main())
    spawnPos = cam->ScreenToWorldPoint({pointer.x, pointer.y, 1.f});
  auto* rect = gameObject().GetComponent<eng::RectTransform>();
  eng::Vec2 local{0, 0};
  if (!rect || !eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                   *rect, {pointer.x, pointer.y}, local))
    co_return;
  eng::GameObject* burst = nullptr;
  // A template that cannot be created costs only this burst and a warning.
  try {
    burst = eng::Resources::Instantiate(cloudBurst.path, &transform());
  } catch (const std::exception& e) {
    eng::Log::Warning("course", "no tap burst: ", e.what());
    co_return;
  }
  if (auto* r = burst->GetComponent<eng::RectTransform>()) {
    // The parent fills the screen; its own point (0, 0) is its centre.
    r->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    r->SetAnchoredPosition(local);
  }
}

void TapBurst::Start() {
  for (int i = 0; i < dots; ++i) {
    eng::Image* dot = eng::ui::CreateImage(gameObject(), "Dot",
                                           eng::ui::Place::Centered({0, 0}, {dotSize, dotSize}),
                                           "ui/circle", color);
    // Keeps the dots from catching presses meant for the interface beneath them.
    dot->raycastTarget = false;
  }
}

void TapBurst::Update() {
  // Unscaled time lets the burst play out even while game time is slowed or stopped.
  age_ += eng::Time::unscaledDeltaTime;
  // A lifetime of zero or less counts as finished, so the burst goes on its first update.
  const float t = lifetime > 0 ? std::min(age_ / lifetime, 1.f) : 1.f;
  // Halfway through, t = 0.5 gives 0.75, so the dots have covered three quarters of the radius.
  const float out = 1.f - (1.f - t) * (1.f - t);  // eases out
  eng::Transform& tr = transform();
  // Every child is treated as a dot, so anything else placed under this object would be moved and
  // faded too.
  const int n = tr.childCount();
  for (int i = 0; i < n; ++i) {
    eng::GameObject& dot = tr.GetChild(i)->gameObject();
    // Dots are spread evenly round the circle, 45 degrees apart for eight.
    const float a = kTau * float(i) / float(std::max(n, 1));
    if (auto* r = dot.GetComponent<eng::RectTransform>()) {
      r->SetAnchoredPosition({std::cos(a) * radius * out, std::sin(a) * radius * out});
      // Shrinks to 40 percent: a dot of 30 ends at 12.
      const float s = dotSize * (1.f - 0.6f * t);
      r->SetSizeDelta({s, s});
    }
    if (auto* g = dot.GetComponent<eng::Graphic>()) {
      eng::Color c = color;
      // Starts from the component's own colour each frame, so the fade does not compound.
      c.a *= 1.f - t;
      g->SetColor(c);
    }
  }
  if (t >= 1.f) eng::Destroy(&gameObject());
}

}  // namespace golf
