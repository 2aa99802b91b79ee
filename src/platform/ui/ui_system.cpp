/*
 * Takes the interface through a frame: lays out the root canvases whose layout inputs changed,
 * lets the event system process input, flattens the canvas trees into a list of graphics and
 * queues their triangles with Draw2D. BeginFrame runs layout and then events; Draw runs layout
 * again, walks DrawList and fetches a mesh for each visible item. Two caches keep a still screen
 * cheap: a hash per root canvas lets its layout be skipped, and a byte record on each graphic lets
 * its mesh be reused. Code that makes layout or meshes read something new must add it to the
 * matching record, or stale results stay.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/render/draw2d.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace eng {

namespace {

// Order and serial are copied out once, so the sort compares plain values and does not ask the
// canvas again at each comparison.
struct CanvasOrder {
  Canvas* canvas;
  int order;
  uint64_t serial;
};

// Canvases that draw on their own: root canvases and nested ones that override
// sorting, ordered bottom to top.
std::vector<CanvasOrder> SortedCanvases() {
  std::vector<CanvasOrder> out;
  for (const Ref<Canvas>& ref : Canvas::all()) {
    Canvas* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // A nested canvas that does not override sorting is left out because Collect reaches it while
    // walking the tree above it; listing it here as well would draw it twice.
    if (!c->isRootCanvas() && !c->overrideSorting) continue;
    out.push_back({c, c->renderSortingOrder(), c->enableSerial()});
  }
  // The order decides first and the serial breaks ties: order 0 with serial 9 lies below order 1
  // with serial 2, while at equal orders the lower serial lies underneath.
  std::stable_sort(out.begin(), out.end(), [](const CanvasOrder& a, const CanvasOrder& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.serial < b.serial;
  });
  return out;
}

// Starts from the plain transform and applies the press scale of each control from t up to its
// root canvas, inner ones first. Each scales about that control's own position: with p.x = 100 and
// k = 0.9, a point at x = 200 moves to 100 + 0.9 * 100 = 190. The root check comes after the
// scaling, so a control on the root object itself still counts.
Mat4 VisualMatrix(const Transform& t) {
  Mat4 m = t.localToWorldMatrix();
  for (const Transform* a = &t; a; a = a->parent()) {
    const GameObject& go = a->gameObject();
    if (const Selectable* s = go.GetComponent<Selectable>(); s && s->visualScale() != 1.f) {
      const Vec3 p = a->position();
      const float k = s->visualScale();
      m = glm::translate(Mat4(1), p) * glm::scale(Mat4(1), Vec3(k, k, 1)) *
          glm::translate(Mat4(1), -p) * m;
    }
    if (go.GetComponent<Canvas>() && go.GetComponent<Canvas>()->isRootCanvas()) break;
  }
  return m;
}

// The components of one object that are a T, in order, without a list.
template <class T, class F>
void ForEachOf(const GameObject& go, F&& f) {
  for (const auto& c : go.components())
    if (T* t = ComponentCast<T>(c.get()); t && !c->lifecycle().destroyed) f(t);
}

bool PressScaled(const GameObject& go) {
  const Selectable* s = go.GetComponent<Selectable>();
  return s && s->visualScale() != 1.f;
}

// Whether a pressed control at or above t (up to its root canvas) scales what t draws.
bool ScaledFrom(const Transform* t) {
  // Must visit the same objects as VisualMatrix. If this walk stopped earlier, a graphic under a
  // pressed control would be given its plain matrix and not follow the press.
  for (const Transform* a = t; a; a = a->parent()) {
    const GameObject& go = a->gameObject();
    if (PressScaled(go)) return true;
    if (go.GetComponent<Canvas>() && go.GetComponent<Canvas>()->isRootCanvas()) break;
  }
  return false;
}

// Which of the kinds the draw walk looks for a component of some type is, found once
// per type.
constexpr std::ptrdiff_t kGroupKind = 1, kMaskKind = 2, kGraphicKind = 4, kCanvasKind = 8,
                         kSelectableKind = 16;
std::ptrdiff_t UiKinds(Component* c) {
  // Keyed by the dynamic type, so the five casts run once per type on each thread, and no lock is
  // needed. The bits can combine, since one type may be of several kinds.
  thread_local component_detail::CastCache kinds;
  const std::type_info* type = &typeid(*c);
  std::ptrdiff_t k;
  if (!kinds.Find(type, k)) {
    k = (ComponentCast<CanvasGroup>(c) ? kGroupKind : 0) |
        (ComponentCast<RectMask2D>(c) ? kMaskKind : 0) |
        (ComponentCast<Graphic>(c) ? kGraphicKind : 0) |
        (ComponentCast<Canvas>(c) ? kCanvasKind : 0) |
        (ComponentCast<Selectable>(c) ? kSelectableKind : 0);
    kinds.Insert(type, k);
  }
  return k;
}

// scaledAbove: a pressed control above go scales it (its matrix then takes the walk
// up in VisualMatrix; otherwise it is the plain transform).
void Collect(GameObject& go, int order, std::optional<Rect> clip, float alpha, bool blocks,
             bool root, bool scaledAbove, std::vector<UiDrawItem>& out) {
  // The walk is depth first and adds an object's graphics before those of its children, so
  // children draw over their parent and later siblings over earlier ones. clip, alpha and blocks
  // are passed by value: what one object changes reaches its descendants but not its siblings. An
  // inactive object ends the walk for its whole branch.
  if (!go.activeInHierarchy()) return;
  std::ptrdiff_t kinds = 0;
  // Gathers the kinds first, so the typed passes below are skipped for an object that has no such
  // component.
  for (const auto& c : go.components())
    if (!c->lifecycle().destroyed) kinds |= UiKinds(c.get());
  // A nested canvas that sorts on its own has its own entry in SortedCanvases, so this walk leaves
  // it out. root is true for the canvas a walk starts from, which would otherwise reject itself
  // here.
  if (!root && (kinds & kCanvasKind)) {
    if (Canvas* c = go.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
  }
  // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25. Once blocks is false, no group
  // further down can turn it on again. This runs before the graphics are collected, so a group
  // also affects graphics on its own object.
  if (kinds & kGroupKind)
    ForEachOf<CanvasGroup>(go, [&](CanvasGroup* g) {
      if (!g->enabled()) return;
      alpha *= g->alpha;
      blocks = blocks && g->blocksRaycasts;
    });
  // Nested masks can only narrow the clip, because each one is intersected with what came from
  // above. An empty optional means no clipping at all, which differs from an empty rectangle.
  if (kinds & kMaskKind)
    ForEachOf<RectMask2D>(go, [&](RectMask2D* m) {
      if (!m->enabled()) return;
      const Rect r = m->ClipRect();
      clip = clip ? Rect::Intersect(*clip, r) : r;
    });
  const bool scaled = scaledAbove || ((kinds & kSelectableKind) && PressScaled(go));
  float childAlpha = alpha;
  if (kinds & kGraphicKind)
    ForEachOf<Graphic>(go, [&](Graphic* g) {
      // A disabled graphic is not listed and does not fade its children either, as childAlpha is
      // changed only after this test.
      if (!g->enabled()) return;
      // A graphic faded by its control (a check mark) fades what is drawn on it too.
      childAlpha *= g->alphaMultiplier;
      UiDrawItem item;
      item.graphic = g;
      item.sortingOrder = order;
      item.clip = clip;
      // Holds the alpha from the groups and from the graphics above, without this graphic's own
      // alphaMultiplier. BuildScreenMesh multiplies that in itself, so including it here would
      // apply it twice.
      item.alpha = alpha;
      item.blocksRaycasts = blocks;
      // The walk up the parents costs time for each graphic, so it is made only when some control
      // at or above this object is scaled.
      item.matrix = scaled ? VisualMatrix(go.transform()) : go.transform().localToWorldMatrix();
      out.push_back(item);
    });
  const std::vector<Transform*>& kids = go.transform().children();
  for (size_t i = 0; i < kids.size(); ++i)
    Collect(kids[i]->gameObject(), order, clip, childAlpha, blocks, false, scaled, out);
}

// Group state above a nested canvas that draws on its own.
void StateAbove(const GameObject& go, float& alpha, bool& blocks, std::optional<Rect>& clip) {
  // Collect starts at the nested canvas and never sees its ancestors, so their groups and masks
  // are folded in here. Products and intersections give the same result in either direction, so
  // walking upwards is fine.
  for (const Transform* t = go.transform().parent(); t; t = t->parent()) {
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>())
      if (g->enabled()) {
        alpha *= g->alpha;
        blocks = blocks && g->blocksRaycasts;
      }
    for (RectMask2D* m : t->gameObject().GetComponents<RectMask2D>())
      if (m->enabled()) clip = clip ? Rect::Intersect(*clip, m->ClipRect()) : m->ClipRect();
  }
}

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Interface values that tweens can drive.
const bool kTweenProperties = [] {
  // Each property looks its component up once and returns nullopt when the object has none. The
  // getter and setter hold a Ref and test it on each call, so a tween that outlives its component
  // reads a default and writes nothing.
  Tween::RegisterProperty("alpha", [](GameObject& go) -> std::optional<TweenProperty> {
    CanvasGroup* g = go.GetComponent<CanvasGroup>();
    if (!g) return std::nullopt;
    Ref<CanvasGroup> ref = g;
    return TweenProperty{[ref] { return Vec4(ref ? ref->alpha : 0.f); },
                         [ref](const Vec4& v) {
                           if (ref) ref->SetAlpha(v.x);
                         }};
  });
  // A graphic that is gone reads as opaque white here, where the other properties fall back to
  // zero.
  Tween::RegisterProperty("color", [](GameObject& go) -> std::optional<TweenProperty> {
    Graphic* g = go.GetComponent<Graphic>();
    if (!g) return std::nullopt;
    Ref<Graphic> ref = g;
    return TweenProperty{[ref] { return ref ? ref->color.ToVec4() : Vec4(1); },
                         [ref](const Vec4& v) {
                           if (ref) ref->color = Color(v.x, v.y, v.z, v.w);
                         }};
  });
  // Two-dimensional values travel in x and y of the Vec4; z and w are zero when read and ignored
  // when written.
  Tween::RegisterProperty("anchoredPosition", [](GameObject& go) -> std::optional<TweenProperty> {
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    Ref<RectTransform> ref = rt;
    return TweenProperty{[ref] { return ref ? Vec4(ref->anchoredPosition(), 0, 0) : Vec4(0); },
                         [ref](const Vec4& v) {
                           if (ref) ref->SetAnchoredPosition(Vec2(v.x, v.y));
                         }};
  });
  Tween::RegisterProperty("sizeDelta", [](GameObject& go) -> std::optional<TweenProperty> {
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    Ref<RectTransform> ref = rt;
    return TweenProperty{[ref] { return ref ? Vec4(ref->sizeDelta, 0, 0) : Vec4(0); },
                         [ref](const Vec4& v) {
                           if (ref) ref->sizeDelta = Vec2(v.x, v.y);
                         }};
  });
  Tween::RegisterProperty("fillAmount", [](GameObject& go) -> std::optional<TweenProperty> {
    Image* img = go.GetComponent<Image>();
    if (!img) return std::nullopt;
    Ref<Image> ref = img;
    return TweenProperty{[ref] { return Vec4(ref ? ref->fillAmount : 0.f); },
                         [ref](const Vec4& v) {
                           if (ref) ref->SetFillAmount(v.x);
                         }};
  });
  return true;
}();

// Ties the interface to the engine's lifetime: the constructor installs the draw source and the
// press blocker, and the destructor takes both out again, so neither callback runs after the
// system is gone.
class UiEngineSystem : public EngineSystem {
 public:
  UiEngineSystem() {
    (void)kTweenProperties;
    drawSource_ = Draw2D::AddSource([] { UiSystem::Draw(); });
    // A press counts as blocked when the raycast finds something of the interface under that
    // point, which keeps it from also acting on what lies behind.
    Input::SetPressBlocker(
        [](const Vec2& screen) { return EventSystem::current()->RaycastTop(screen) != nullptr; });
  }
  ~UiEngineSystem() override {
    Draw2D::RemoveSource(drawSource_);
    Input::SetPressBlocker(nullptr);
    EventSystem::current()->Reset();
  }
  // Layout goes first, so events are processed against rectangles that are up to date for this
  // frame.
  void BeginFrame() override {
    UiSystem::UpdateLayout();
    EventSystem::current()->Process();
  }

 private:
  int drawSource_ = 0;
};

// After input (-1000), before physics routes presses to 3D objects.
SystemRegistration registration{"UI", -900, [] { return std::make_unique<UiEngineSystem>(); }};

ResetHook resetUi{"EventSystem", [] { EventSystem::current()->Reset(); }};

}  // namespace

namespace {

// What the layout of a tree reads, hashed: the screen, and for every active element
// its rectangle, layout group, layout element and text. Taken after a layout, it
// tells the next frame whether anything moved since.
// What a component of some type gives the layout's hash, found once per type (the
// first of these it is, in this order).
enum LayoutRole : std::ptrdiff_t {
  kNoRole,
  kRectRole,
  kGroupRole,
  kElementRole,
  kTextRole,
  kCanvasRole
};
// Gives one role per type, unlike the combined bits of UiKinds, so the order of the tests matters:
// a type that matched two of them would be hashed only as the first.
LayoutRole RoleOf(Component* c) {
  thread_local component_detail::CastCache roles;
  const std::type_info* type = &typeid(*c);
  std::ptrdiff_t role;
  if (!roles.Find(type, role)) {
    role = ComponentCast<RectTransform>(c)   ? kRectRole
           : ComponentCast<LayoutGroup>(c)   ? kGroupRole
           : ComponentCast<LayoutElement>(c) ? kElementRole
           : ComponentCast<Text>(c)          ? kTextRole
           : ComponentCast<Canvas>(c)        ? kCanvasRole
                                             : kNoRole;
    roles.Insert(type, role);
  }
  return LayoutRole(role);
}

// The object's address goes in first, so replacing or reordering children with equal rectangles
// still changes the hash.
void HashSubtree(const GameObject& go, uint64_t& h) {
  const GameObject* self = &go;
  HashLayoutBytes(h, &self, sizeof self);
  for (const auto& c : go.components()) {
    if (c->lifecycle().destroyed) continue;
    Component* comp = c.get();
    switch (RoleOf(comp)) {
      case kRectRole:
        ComponentCast<RectTransform>(comp)->HashLayoutInputs(h);
        break;
      case kGroupRole:
        ComponentCast<LayoutGroup>(comp)->HashLayoutInputs(h);
        break;
      case kElementRole: {
        const auto* le = ComponentCast<LayoutElement>(comp);
        // The flags are turned into floats so that one array holds everything. Such an array has
        // no padding, whose undefined bytes could make equal values hash differently.
        const float v[] = {float(le->enabled()), float(le->ignoreLayout), le->preferredWidth,
                           le->preferredHeight, le->flexibleWidth};
        HashLayoutBytes(h, v, sizeof v);
        break;
      }
      case kTextRole: {
        const auto* t = ComponentCast<Text>(comp);
        // Hashing the length before the characters marks where the text ends and the next input
        // begins.
        const float v[] = {float(t->fontSize), t->lineSpacing, float(t->text.size())};
        HashLayoutBytes(h, v, sizeof v);
        HashLayoutBytes(h, t->text.data(), t->text.size());
        break;
      }
      case kCanvasRole: {
        const auto* cv = ComponentCast<Canvas>(comp);
        const float v[] = {float(cv->enabled()), cv->scaleFactor()};
        HashLayoutBytes(h, v, sizeof v);
        break;
      }
      case kNoRole:
        break;
    }
  }
  // The count of active children closes each level, so the shape of the tree is part of the hash:
  // B and C both under A hash differently from B under A with C beside A, though the objects are
  // visited in the same order.
  uint32_t active = 0;
  for (const Transform* k : go.transform().children()) {
    const GameObject& kid = k->gameObject();
    if (!kid.activeInHierarchy()) continue;
    ++active;
    HashSubtree(kid, h);
  }
  HashLayoutBytes(h, &active, sizeof active);
}

uint64_t LayoutSignature(const Canvas& c) {
  uint64_t h = 0xcbf29ce484222325ull;
  // With the screen size included, a resized window lays out all root canvases again even when no
  // element changed.
  const int screen[] = {Screen::width, Screen::height};
  HashLayoutBytes(h, screen, sizeof screen);
  HashSubtree(c.gameObject(), h);
  return h;
}

// The signature of each root canvas after its last layout.
std::unordered_map<const Canvas*, uint64_t>& Signatures() {
  // A local static is built on the first call, so its use does not depend on the order in which
  // globals are initialized.
  static std::unordered_map<const Canvas*, uint64_t> s;
  return s;
}

ResetHook resetSignatures{"UI layout signatures", [] { Signatures().clear(); }};

// The map is keyed by raw address and entries of destroyed canvases are not removed one by one.
// Instead it is emptied once it outgrows its limit: with 2 canvases the limit is 2 * 2 + 8 = 12,
// and a 13th entry clears it. That costs one extra layout per canvas.
void LayoutRoots(bool force) {
  if (!Engine::Exists()) return;
  auto& signatures = Signatures();
  for (const Ref<Canvas>& ref : Canvas::all()) {
    Canvas* c = ref.get();
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    auto it = signatures.find(c);
    // force is tested first, so a forced layout does not spend time on a hash it would ignore.
    if (!force && it != signatures.end() && it->second == LayoutSignature(*c)) continue;
    // Twice, so groups that size themselves to nested groups settle.
    LayoutRebuilder::LayoutSubtree(c->gameObject());
    LayoutRebuilder::LayoutSubtree(c->gameObject());
    // Taken after the layout because the layout itself writes rectangles that the hash reads. A
    // signature from before it could fail to match on the next frame and cause another layout.
    signatures[c] = LayoutSignature(*c);
  }
  // Canvases gone since (their address may come back as a new canvas).
  if (signatures.size() > Canvas::all().size() * 2 + 8) signatures.clear();
}

}  // namespace

void UiSystem::UpdateLayout() { LayoutRoots(false); }
void UiSystem::ForceLayout() { LayoutRoots(true); }

std::vector<UiDrawItem> UiSystem::DrawList() {
  std::vector<UiDrawItem> out;
  out.reserve(64);
  for (const CanvasOrder& co : SortedCanvases()) {
    float alpha = 1.f;
    bool blocks = true;
    std::optional<Rect> clip;
    // A root canvas starts from neutral state: full alpha, blocking, no clip. A nested one
    // inherits from the groups and masks above it.
    if (!co.canvas->isRootCanvas()) StateAbove(co.canvas->gameObject(), alpha, blocks, clip);
    const Transform* above = co.canvas->transform().parent();
    Collect(co.canvas->gameObject(), co.order, clip, alpha, blocks, true,
            !co.canvas->isRootCanvas() && ScaledFrom(above), out);
  }
  return out;
}

// The order matters: effects change the mesh in the graphic's local space, and only then are
// vertices moved to the screen and coloured. An effect run after the matrix would work in screen
// pixels.
void UiSystem::BuildScreenMesh(const UiDrawItem& item, UiMesh& out) {
  out.Clear();
  Graphic& g = *item.graphic;
  g.PopulateMesh(out);
  ForEachOf<MeshEffect>(g.gameObject(), [&](MeshEffect* e) {
    if (e->enabled()) e->ModifyMesh(out);
  });
  Color k = g.tint;
  // With a tint alpha of 1, a group alpha of 0.5 and a multiplier of 0.5, each vertex alpha is
  // scaled by 0.25.
  k.a *= item.alpha * g.alphaMultiplier;
  for (Vertex2D& v : out.vertices) {
    v.position = Vec2(item.matrix * Vec4(v.position, 0, 1));
    v.color = Mul(v.color, k);
  }
}

namespace {

// Everything BuildScreenMesh reads for an item; false when some part cannot say.
bool ScreenMeshInputs(const UiDrawItem& item, MeshInputs& in) {
  const Graphic& g = *item.graphic;
  if (!g.AddMeshInputs(in)) return false;
  // The lambda cannot leave the loop early, so the flag remembers a refusal, and the short circuit
  // stops asking further effects after it.
  bool known = true;
  ForEachOf<MeshEffect>(g.gameObject(), [&](MeshEffect* e) {
    if (e->enabled()) known = known && e->AddMeshInputs(in);
  });
  if (!known) return false;
  // Must stay the same product as in BuildScreenMesh, or a fade could leave an old mesh in use.
  Color k = g.tint;
  k.a *= item.alpha * g.alphaMultiplier;
  in.Add(k);
  in.Add(item.matrix);
  // A record that ran full may lack inputs, so it must not be used to declare two meshes equal.
  return !in.full;
}

}  // namespace

// Returns a reference to the mesh stored on the graphic; a later call for the same graphic may
// overwrite it. The static scratch record is shared by all calls, so calls must not overlap
// between threads.
const UiMesh& UiSystem::ScreenMeshOf(const UiDrawItem& item) {
  static MeshInputs inputs;
  Graphic::ScreenMesh& kept = item.graphic->screenMesh_;
  auto same = [&] {
    return inputs.size == kept.inputs.size() &&
           std::memcmp(inputs.bytes, kept.inputs.data(), inputs.size) == 0;
  };
  inputs.Clear();
  // The kept mesh is used only if its record was complete and today's inputs match it byte for
  // byte.
  if (kept.valid && ScreenMeshInputs(item, inputs) && same()) return kept.mesh;
  BuildScreenMesh(item, kept.mesh);
  // Read after building: a text knows what its triangles are made from once built.
  inputs.Clear();
  // When the inputs cannot be told, valid becomes false and the mesh is built anew on each call.
  kept.valid = ScreenMeshInputs(item, inputs);
  if (kept.valid) kept.inputs.assign(inputs.bytes, inputs.bytes + inputs.size);
  return kept.mesh;
}

void UiSystem::Draw() {
  // Repeated here because code that ran after BeginFrame may have moved or changed elements;
  // unchanged canvases cost just their hash.
  UpdateLayout();
  for (const UiDrawItem& item : DrawList()) {
    // DrawList keeps fully faded and fully clipped items, so they are dropped here before any mesh
    // is built for them.
    if (item.alpha <= 0.f || item.graphic->alphaMultiplier <= 0.f) continue;
    if (item.clip && (item.clip->width <= 0 || item.clip->height <= 0)) continue;
    const UiMesh& mesh = ScreenMeshOf(item);
    if (mesh.empty()) continue;
    auto tex = item.graphic->mainTexture();
    // The draw is queued with a raw pointer, while tex goes out of scope at the end of this pass;
    // without this the texture could be freed before it is drawn.
    if (tex) Draw2D::KeepAlive(tex);
    Draw2D::DrawTriangles(mesh.vertices.data(), mesh.vertices.size(), mesh.indices.data(),
                          mesh.indices.size(), tex.get(), item.sortingOrder, item.clip);
  }
}

}  // namespace eng
