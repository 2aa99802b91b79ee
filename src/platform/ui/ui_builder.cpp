/*
 * Builds interface elements as game objects whose components are already wired together. Apart
 * from the canvas, each element starts in CreateRect, which makes a child object in the parent's
 * scene and copies the Place onto its RectTransform. CreateImage and CreateText add a graphic to
 * that, and the compound controls are put together from these pieces. Pictures are fetched by name
 * from UiSprites, and nothing is kept here between calls.
 */
#include "platform/ui/ui_builder.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_sprites.h"

namespace eng::ui {

namespace {

// Place.size becomes sizeDelta, which is added to the span between the anchors: stretched across a
// parent 500 wide, a size of -40 gives a width of 460. With both anchors on one point the span is
// zero, so size is the real size.
void Apply(RectTransform& rt, const Place& p) {
  rt.anchorMin = p.anchorMin;
  rt.anchorMax = p.anchorMax;
  rt.pivot = p.pivot;
  rt.sizeDelta = p.size;
  rt.SetAnchoredPosition(p.position);
}

Color Darker(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace

// A null scene means the active one. The root is laid out before returning, so the caller adds
// children to a canvas that already has its layout.
Canvas* CreateCanvas(const std::string& name, int sortingOrder, Scene* scene) {
  Scene& s = scene ? *scene : Engine::Get().activeScene();
  GameObject* go = s.CreateGameObject(name);
  go->AddComponent<RectTransform>();
  auto* c = go->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  c->UpdateRootLayout();
  return c;
}

// Only sets the two fields; unlike CreateCanvas it does not call UpdateRootLayout itself.
void FitAnyScreen(Canvas& canvas) {
  canvas.matchWidthOrHeight = 0.5f;
  canvas.minimumSize = {1000.f, 1920.f};
}

RectTransform* CreateRect(GameObject& parent, const std::string& name, const Place& place) {
  GameObject* go = parent.scene().CreateGameObject(name, &parent.transform());
  auto* rt = go->AddComponent<RectTransform>();
  Apply(*rt, place);
  return rt;
}

Image* CreateImage(GameObject& parent, const std::string& name, const Place& place,
                   const std::string& sprite, Color color) {
  RectTransform* rt = CreateRect(parent, name, place);
  auto* img = rt->gameObject().AddComponent<Image>();
  img->sprite = UiSprites::Get(sprite);
  img->color = color;
  // An unknown sprite name gives a null sprite, so the pointer is tested before its border; the
  // image is still created. Sprites with a zero border, such as "ui/circle", keep the default
  // image type.
  if (img->sprite && img->sprite->border != Vec4(0)) img->type = ImageType::Sliced;
  return img;
}

Text* CreateText(GameObject& parent, const std::string& name, const Place& place,
                 const std::string& text, int fontSize, Color color, TextAnchor alignment,
                 FontStyle style) {
  RectTransform* rt = CreateRect(parent, name, place);
  auto* t = rt->gameObject().AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = alignment;
  t->fontStyle = style;
  return t;
}

// The label stretches over the face, 40 narrower and 12 shorter, then moves up 6. On a 560 x 170
// button it is 520 x 158, level with the top edge and 12 above the bottom one. Text turns its own
// raycastTarget off, so presses on the label reach the face.
Button* CreateButton(GameObject& parent, const std::string& name, const Place& place,
                     const std::string& label, Color face, int fontSize, Color labelColor) {
  Image* img = CreateImage(parent, name, place, "ui/button", face);
  auto* b = img->gameObject().AddComponent<Button>();
  b->targetGraphic = img;
  // The label sits on the raised face, above the lip.
  Text* t =
      CreateText(img->gameObject(), "Text", {{0, 0}, {1, 1}, {0, 6}, {-40, -12}, {0.5f, 0.5f}},
                 label, fontSize, labelColor);
  auto* sh = t->gameObject().AddComponent<Shadow>();
  sh->effectColor =
      Color(Darker(face, 0.45f).r, Darker(face, 0.45f).g, Darker(face, 0.45f).b, 0.55f);
  sh->effectDistance = {0, -4};
  return b;
}

Button* CreateIconButton(GameObject& parent, const std::string& name, const Place& place,
                         const std::string& icon, Color face, Color iconColor) {
  Image* img = CreateImage(parent, name, place, "ui/circle", face);
  auto* b = img->gameObject().AddComponent<Button>();
  b->targetGraphic = img;
  // The inset is 22% of the width on every side: a 200 x 200 button leaves 112 x 112 for the icon.
  // It is read from place.size, so the place must give a real size rather than stretch with its
  // parent.
  Image* ic =
      CreateImage(img->gameObject(), "Icon", Place::Fill(place.size.x * 0.22f), icon, iconColor);
  ic->preserveAspect = true;
  ic->raycastTarget = false;
  return b;
}

// The knobs are sized from place.size.y, which must therefore be the real height: at 80 they are
// 64 across, centred 40 from their end, with a gap of 8. Only the track takes presses; the parts
// above it have raycastTarget off.
Toggle* CreateToggle(GameObject& parent, const std::string& name, const Place& place, bool on,
                     Color onColor, Color offColor) {
  RectTransform* rt = CreateRect(parent, name, place);
  auto* toggle = rt->gameObject().AddComponent<Toggle>();
  Image* track = CreateImage(rt->gameObject(), "Background", Place::Fill(), "ui/pill", offColor);
  // The "on" look: a coloured track with the knob on the right; "off" shows the
  // grey track with a knob on the left, under it.
  Image* offKnob = CreateImage(track->gameObject(), "Knob",
                               {{0, 0.5f},
                                {0, 0.5f},
                                {place.size.y * 0.5f, 0},
                                {place.size.y * 0.8f, place.size.y * 0.8f},
                                {0.5f, 0.5f}},
                               "ui/circle", Color::White());
  offKnob->raycastTarget = false;
  Image* onLook = CreateImage(track->gameObject(), "Checkmark", Place::Fill(), "ui/pill", onColor);
  onLook->raycastTarget = false;
  Image* onKnob = CreateImage(onLook->gameObject(), "Knob",
                              {{1, 0.5f},
                               {1, 0.5f},
                               {-place.size.y * 0.5f, 0},
                               {place.size.y * 0.8f, place.size.y * 0.8f},
                               {0.5f, 0.5f}},
                              "ui/circle", Color::White());
  onKnob->raycastTarget = false;
  toggle->targetGraphic = track;
  toggle->graphic = onLook;
  toggle->SetIsOnWithoutNotify(on);
  // Set by hand so that the first look matches the state, which was set without notifying
  // listeners.
  onLook->alphaMultiplier = on ? 1.f : 0.f;
  return toggle;
}

Slider* CreateSlider(GameObject& parent, const std::string& name, const Place& place,
                     float minValue, float maxValue, float value, Color fill, Color back) {
  RectTransform* rt = CreateRect(parent, name, place);
  auto* slider = rt->gameObject().AddComponent<Slider>();
  const float h = place.size.y;
  Image* bg =
      CreateImage(rt->gameObject(), "Background",
                  {{0, 0.5f}, {1, 0.5f}, {0, 0}, {0, h * 0.42f}, {0.5f, 0.5f}}, "ui/pill", back);
  (void)bg;
  RectTransform* area = CreateRect(rt->gameObject(), "Fill Area",
                                   {{0, 0.5f}, {1, 0.5f}, {0, 0}, {0, h * 0.42f}, {0.5f, 0.5f}});
  Image* f = CreateImage(area->gameObject(), "Fill", Place::Fill(), "ui/pill", fill);
  f->raycastTarget = false;
  // The slide area is h narrower than the slider, half of it at each end, so the round handle
  // stays inside. At 600 x 60 the handle's centre can travel from 30 to 570.
  RectTransform* handleArea = CreateRect(rt->gameObject(), "Handle Slide Area",
                                         {{0, 0}, {1, 1}, {0, 0}, {-h, 0}, {0.5f, 0.5f}});
  Image* handle =
      CreateImage(handleArea->gameObject(), "Handle",
                  {{0, 0}, {0, 1}, {0, 0}, {h, 0}, {0.5f, 0.5f}}, "ui/circle", Color::White());
  auto* ring = handle->gameObject().AddComponent<Outline>();
  ring->effectColor = Color(0, 0, 0, 0.12f);
  ring->effectDistance = {2, -2};
  slider->fillRect = &f->rectTransform();
  slider->handleRect = &handle->rectTransform();
  slider->targetGraphic = handle;
  // The range goes in before the value, and UpdateVisuals runs last, when the rects, range and
  // value it depends on are all set.
  slider->SetMinValue(minValue);
  slider->SetMaxValue(maxValue);
  slider->SetValueWithoutNotify(value);
  // The fill is stretched over the area; its end follows the value.
  f->rectTransform().sizeDelta = Vec2(0);
  slider->UpdateVisuals();
  return slider;
}

ScrollRect* CreateScrollView(GameObject& parent, const std::string& name, const Place& place,
                             float spacing) {
  RectTransform* rt = CreateRect(parent, name, place);
  auto* scroll = rt->gameObject().AddComponent<ScrollRect>();
  RectTransform* viewport = CreateRect(rt->gameObject(), "Viewport", Place::Fill());
  viewport->gameObject().AddComponent<RectMask2D>();
  // Presses on empty parts of the list still scroll it.
  auto* catcher = viewport->gameObject().AddComponent<Image>();
  catcher->color = Color::Clear();
  // As wide as the viewport and with no height of its own until the layout group fits it to the
  // children. The pivot on the top edge makes it grow downwards.
  RectTransform* content =
      CreateRect(viewport->gameObject(), "Content", {{0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1}});
  auto* group = content->gameObject().AddComponent<VerticalLayoutGroup>();
  group->spacing = spacing;
  group->childControlWidth = false;
  group->childAlignment = TextAnchor::UpperCenter;
  group->fitContent = true;
  group->padding = {0, 0, spacing, spacing};
  scroll->viewport = viewport;
  scroll->content = content;
  scroll->vertical = true;
  scroll->horizontal = false;
  return scroll;
}

Image* CreateRadialDial(GameObject& parent, const std::string& name, const Place& place,
                        Color color, float fill) {
  Image* img = CreateImage(parent, name, place, "ui/ring", color);
  // Replaces the type CreateImage chose, since only a filled image shows part of the ring. A fill
  // of 1.2 is clamped to 1, and preserveAspect keeps the ring round in a place that is not square.
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Radial360;
  img->fillOrigin = 2;  // top
  img->fillClockwise = true;
  img->fillAmount = Clamp01(fill);
  img->preserveAspect = true;
  return img;
}

}  // namespace eng::ui
