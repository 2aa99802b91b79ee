#include "menus/ui_shiny.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/graphic.h"

namespace golf {

namespace {
eng::TypeRegistration<UIShiny> reg("UIShiny", [](auto& t) {
  t.Field("period", &UIShiny::period)
      .Field("minAlpha", &UIShiny::minAlpha)
      .Field("maxAlpha", &UIShiny::maxAlpha)
      .Field("growth", &UIShiny::growth);
  t.Method("Play", &UIShiny::Play);
  t.Method("Stop", &UIShiny::Stop);
});
constexpr float kTau = 6.2831853f;
}  // namespace

void UIShiny::Awake() {
  if (auto* g = gameObject().GetComponent<eng::Graphic>()) baseAlpha_ = g->color.a;
}

void UIShiny::Play() {
  if (playing_) return;
  playing_ = true;
  clock_ = 0;
  gameObject().SetActive(true);
  Apply(0);
}

void UIShiny::Stop() {
  playing_ = false;
  Apply(0);
  gameObject().SetActive(false);
}

void UIShiny::Update() {
  if (!playing_) return;
  // Menus keep shining under a paused game clock (an ad on screen, say).
  clock_ += eng::Time::unscaledDeltaTime;
  if (period > 0) clock_ = std::fmod(clock_, period);
  Apply(period > 0 ? clock_ / period : 0);
}

void UIShiny::Apply(float phase) {
  // 0 at the start of a breath, 1 at its top, back to 0 at its end.
  const float breath = 0.5f - 0.5f * std::cos(phase * kTau);
  if (auto* g = gameObject().GetComponent<eng::Graphic>()) {
    eng::Color c = g->color;
    c.a = baseAlpha_ * (minAlpha + (maxAlpha - minAlpha) * breath);
    g->SetColor(c);
  }
  const float s = 1.f + growth * breath;
  transform().SetLocalScale({s, s, 1});
}

}  // namespace golf
