/*
 * Runs 2D rigidbodies and colliders on Box2D, with one world per scene made when the first
 * component becomes active. Components register with that world, but their Box2D bodies and
 * fixtures are made later, in Sync, which also pushes outside Transform changes into Box2D. Each
 * step then runs Sync, the solver, the copy of poses back to Transforms, and finally the buffered
 * contact events. Component setters store a value and pass it on to a live body, or drop the
 * fixture so that the next Sync rebuilds it. The set of ignored pairs is shared by all worlds.
 */
#include "platform/physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "platform/core/engine.h"
#include "platform/core/reflection.h"
#include "platform/core/reset_hooks.h"

namespace eng {
namespace physics2d_detail {

// Links a scene object to its Box2D body. Exactly one of rb and staticOf is set. The body pointer
// stays null until Create runs, and tversion is the Transform version last matched with Box2D.
struct Body2D {
  Rigidbody2D* rb = nullptr;  // null: the static body of one collider
  Collider2D* staticOf = nullptr;
  GameObject* object = nullptr;
  b2Body* body = nullptr;
  uint32_t tversion = 0;
};

namespace {
// Depends on the order of the two ids, so pairs must come from Key to be found again.
struct PairHash {
  size_t operator()(const std::pair<uint64_t, uint64_t>& p) const {
    return std::hash<uint64_t>()(p.first * 1000003u ^ p.second);
  }
};
// A function-local static is built on first use, so other static initialisers can reach it in any
// order.
std::unordered_set<std::pair<uint64_t, uint64_t>, PairHash>& Ignored() {
  static std::unordered_set<std::pair<uint64_t, uint64_t>, PairHash> set;
  return set;
}
ResetHook resetIgnored{"Physics2D ignored pairs", [] { Ignored().clear(); }};
// Puts the smaller id first, making (a, b) and (b, a) one entry: ids 9 and 4 give {4, 9}. Both
// pointers must be non-null.
std::pair<uint64_t, uint64_t> Key(const Collider2D* a, const Collider2D* b) {
  uint64_t x = a->instanceId(), y = b->instanceId();
  return x < y ? std::pair{x, y} : std::pair{y, x};
}
// Guards the divisions below: a zero or negative scale counts as 1. With 100 units per metre, 250
// units become 2.5 in Box2D and FromB2 returns 250.
float S() { return Physics2D::unitsPerMeter > 0 ? Physics2D::unitsPerMeter : 1.f; }
b2Vec2 ToB2(Vec2 v) { return b2Vec2(v.x / S(), v.y / S()); }
Vec2 FromB2(const b2Vec2& v) { return Vec2(v.x * S(), v.y * S()); }
Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
}  // namespace

class World2D : public SceneExtension, public b2ContactListener, public b2ContactFilter {
 public:
  World2D() : world_(ToB2(Physics2D::gravity)) {
    world_.SetContactListener(this);
    world_.SetContactFilter(this);
  }
  // Components may outlive the world, so their pointers into it are cleared; their own destructors
  // then find nothing to remove.
  ~World2D() override {
    for (auto& b : bodies_) {
      if (b->rb) b->rb->body_ = nullptr;
    }
    for (Collider2D* c : colliders_) {
      c->world_ = nullptr;
      c->fixture_ = nullptr;
    }
  }

  // Creates the world when the scene has none. Find is the variant for removal and stepping, which
  // should not create one.
  static World2D& Of(Scene& s) {
    if (auto* w = s.GetExtension<World2D>()) return *w;
    return s.SetExtension(std::make_unique<World2D>());
  }
  static World2D* Find(Scene& s) { return s.GetExtension<World2D>(); }
  static World2D* Current(const Collider2D& c) { return c.world_; }

  // Only registers the body; Sync creates it in Box2D. Calling it again for a registered body does
  // nothing.
  void AddBody(Rigidbody2D& rb) {
    if (rb.body_) return;
    auto b = std::make_unique<Body2D>();
    b->rb = &rb;
    b->object = &rb.gameObject();
    rb.body_ = b.get();
    bodies_.push_back(std::move(b));
    // Colliders below now belong to this body.
    for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>())
      if (c->world_ == this) Detach(*c);
    dirty_ = true;
  }
  // Destroys the Box2D body with all its fixtures. The colliders stay registered without a
  // fixture, and the next Sync attaches them to another body or gives them static ones.
  void RemoveBody(Rigidbody2D& rb) {
    Body2D* b = rb.body_;
    if (!b) return;
    if (b->body) {
      // Saves the live velocity so that Create can start from it if the component is enabled again
      // or moved to another scene.
      rb.velocity_ = FromB2(b->body->GetLinearVelocity());
      // Must run before DestroyBody, which frees the fixtures and would leave the colliders with
      // dangling pointers.
      for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* c = ColliderOf(f);
        c->fixture_ = nullptr;
      }
      world_.DestroyBody(b->body);
    }
    rb.body_ = nullptr;
    std::erase_if(bodies_, [b](auto& p) { return p.get() == b; });
    dirty_ = true;
  }
  // Records the collider and leaves its fixture to Sync, by which time a rigidbody activated after
  // it can be found as its owner.
  void AddCollider(Collider2D& c) {
    if (c.world_ == this) return;
    c.world_ = this;
    colliders_.push_back(&c);
    dirty_ = true;
  }
  void RemoveCollider(Collider2D& c) {
    if (c.world_ != this) return;
    Detach(c);
    std::erase(colliders_, &c);
    c.world_ = nullptr;
  }
  // Drops the fixture but keeps the collider registered, so the next Sync builds a new one from
  // its current values. This is how both ownership and property changes take effect.
  void Detach(Collider2D& c) {
    if (c.fixture_) {
      auto* f = static_cast<b2Fixture*>(c.fixture_);
      b2Body* body = f->GetBody();
      body->DestroyFixture(f);
      c.fixture_ = nullptr;
      // A collider's own static body goes with it.
      auto it =
          std::find_if(bodies_.begin(), bodies_.end(), [&](auto& b) { return b->staticOf == &c; });
      if (it != bodies_.end()) {
        world_.DestroyBody((*it)->body);
        bodies_.erase(it);
      } else {
        // Box2D recomputes a body's mass from its remaining fixtures when one is destroyed, so the
        // mass set on the Rigidbody2D has to be applied again.
        for (auto& b : bodies_)
          if (b->body == body && b->rb) ApplyMass(*b);
      }
    }
    dirty_ = true;
  }

  // Brings Box2D up to date with the scene. Poses are checked on every call; the search for
  // colliders without a fixture runs only when something has set dirty_.
  void Sync() {
    for (auto& bp : bodies_) {
      Body2D& b = *bp;
      if (!b.body) Create(b);
      const Transform& t = b.object->transform();
      // A differing version means the Transform was changed from outside since the last match, so
      // the body is moved there and woken. Static bodies follow their objects in the same way.
      if (t.version() != b.tversion) {
        b.tversion = t.version();
        Vec3 p = t.position();
        b.body->SetTransform(ToB2(Vec2(p.x, p.y)), t.eulerAngles().z * kDeg2Rad);
        b.body->SetAwake(true);
      }
    }
    if (!dirty_) return;
    dirty_ = false;
    for (Collider2D* c : colliders_) {
      if (c->fixture_) continue;
      Body2D* owner = nullptr;
      // A collider whose rigidbody is absent or not registered gets a static body of its own, so
      // it still takes part in contacts.
      if (Rigidbody2D* rb = c->attachedRigidbody(); rb && rb->body_) owner = rb->body_;
      if (!owner) {
        auto b = std::make_unique<Body2D>();
        b->staticOf = c;
        b->object = &c->gameObject();
        // The raw pointer is taken before the move and stays valid, since growing the vector moves
        // only the unique_ptrs and not the Body2D objects.
        owner = b.get();
        bodies_.push_back(std::move(b));
      }
      if (!owner->body) Create(*owner);
      AddFixture(*c, *owner);
    }
  }

  void Step(float dt) {
    if (bodies_.empty() && colliders_.empty()) return;
    Sync();
    // Set again on each step, so a changed Physics2D::gravity reaches worlds that already exist.
    world_.SetGravity(ToB2(Physics2D::gravity));
    world_.Step(dt, Physics2D::velocityIterations, Physics2D::positionIterations);
    for (auto& bp : bodies_) {
      Body2D& b = *bp;
      // Only awake dynamic bodies write their pose back; the others leave their Transforms
      // untouched.
      if (!b.rb || !b.body || b.body->GetType() != b2_dynamicBody || !b.body->IsAwake()) continue;
      Transform& t = b.object->transform();
      Vec3 p = t.position();
      Vec2 q = FromB2(b.body->GetPosition());
      // The simulation covers x, y and the z angle. Depth and the x and y angles are carried over
      // from the Transform.
      t.SetPosition({q.x, q.y, p.z});
      if (!b.rb->freezeRotation()) {
        Vec3 e = t.eulerAngles();
        t.SetRotation(quat::Euler(e.x, e.y, b.body->GetAngle() * kRad2Deg));
      }
      // Records this write as already matched; otherwise the next Sync would take it for an
      // outside move, and wake the body on every step.
      b.tversion = t.version();
    }
    Deliver();
  }

  void Refilter(Collider2D& c) {
    if (c.fixture_) static_cast<b2Fixture*>(c.fixture_)->Refilter();
  }

  // Replaces the mass Box2D derived from the fixtures by the component's mass and scales the
  // inertia in proportion. If the fixtures give mass 2 and inertia 0.5, a mass of 4 gives inertia
  // 1. Needed after each fixture change; bodies that are not dynamic are skipped.
  void ApplyMass(Body2D& b) {
    if (!b.rb || !b.body || b.body->GetType() != b2_dynamicBody) return;
    b2MassData md;
    b.body->GetMassData(&md);
    float m = std::max(1e-6f, b.rb->mass());
    // With no mass to scale from, a small inertia proportional to the mass is used instead.
    md.I = md.mass > 0 ? md.I * (m / md.mass) : m * 0.01f;
    md.mass = m;
    // Keeps the centre of mass at the object's origin, so a collider with an offset does not shift
    // the point the body turns about.
    md.center = b2Vec2(0, 0);
    b.body->SetMassData(&md);
  }

  // Builds the Box2D body from the component's stored fields, which is why values set before the
  // body exists are not lost. Angles are in degrees in the components and in radians in Box2D.
  void Create(Body2D& b) {
    b2BodyDef def;
    Vec3 p = b.object->transform().position();
    def.position = ToB2(Vec2(p.x, p.y));
    def.angle = b.object->transform().eulerAngles().z * kDeg2Rad;
    if (b.rb) {
      Rigidbody2D& rb = *b.rb;
      def.type = rb.bodyType() == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                 : rb.bodyType() == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                               : b2_staticBody;
      def.gravityScale = rb.gravityScale();
      def.linearDamping = rb.drag();
      def.angularDamping = rb.angularDrag();
      def.fixedRotation = rb.freezeRotation();
      def.linearVelocity = ToB2(rb.velocity_);
      def.angularVelocity = rb.angularVelocity_ * kDeg2Rad;
    } else {
      def.type = b2_staticBody;
    }
    b.body = world_.CreateBody(&def);
    b.tversion = b.object->transform().version();
  }

  void AddFixture(Collider2D& c, Body2D& owner) {
    b2FixtureDef fd;
    b2CircleShape circle;
    Vec3 scale = glm::abs(c.transform().lossyScale());
    // A circle cannot become an ellipse, so the larger axis scale applies: radius 0.5 under scale
    // (2, 3) becomes 1.5 units. The lower bound keeps a zero radius from making a degenerate
    // shape.
    float sxy = std::max(scale.x, scale.y);
    if (auto* cc = dynamic_cast<CircleCollider2D*>(&c))
      circle.m_radius = std::max(1e-4f, cc->radius() * sxy / S());
    // The collider's place in its body's frame.
    Vec3 local = owner.object->transform().InverseTransformPoint(
        c.transform().TransformPoint(Vec3(c.offset(), 0)));
    // Box2D bodies have no scale, but InverseTransformPoint divides it out. Multiplying it back
    // gives the true distance: local x 3 under an owner scale of 2 lies 6 units from the body.
    Vec3 os = glm::abs(owner.object->transform().lossyScale());
    circle.m_p = ToB2(Vec2(local.x * os.x, local.y * os.y));
    fd.shape = &circle;
    fd.isSensor = c.isTrigger();
    fd.friction = c.friction();
    fd.restitution = c.bounciness();
    // A nonzero density lets Box2D compute an inertia from the shape, which ApplyMass then
    // rescales.
    fd.density = 1.f;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    // Box2D copies the shape, so the local circle may go out of scope. Adding the fixture also
    // recomputes the body's mass, hence the ApplyMass that follows.
    c.fixture_ = owner.body->CreateFixture(&fd);
    ApplyMass(owner);
  }

  // b2ContactFilter
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    Collider2D* ca = ColliderOf(a);
    Collider2D* cb = ColliderOf(b);
    // Ignored pairs are refused first; the rest go to Box2D's own category and mask test, which
    // accepts them while fixtures keep their default filter.
    if (ca && cb && Ignored().count(Key(ca, cb))) return false;
    return b2ContactFilter::ShouldCollide(a, b);
  }
  // b2ContactListener: buffered, delivered after the step.
  void BeginContact(b2Contact* c) override { Buffer(c, true); }
  void EndContact(b2Contact* c) override { Buffer(c, false); }

  b2World& world() { return world_; }

 private:
  // Holds the colliders by Ref because handlers of earlier events may destroy them before this one
  // is delivered.
  struct Event {
    bool begin;
    bool trigger;
    Ref<Collider2D> a, b;
    std::vector<Vec2> points;
  };
  // Runs inside Box2D callbacks, when the world is locked and bodies must not be created or
  // destroyed, so it only records. Points are copied now because the contact does not outlive its
  // fixtures; end and trigger events carry none.
  void Buffer(b2Contact* c, bool begin) {
    Collider2D* a = ColliderOf(c->GetFixtureA());
    Collider2D* b = ColliderOf(c->GetFixtureB());
    if (!a || !b) return;
    Event e{begin, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(), a, b, {}};
    if (begin && !e.trigger) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      for (int i = 0; i < c->GetManifold()->pointCount; ++i)
        e.points.push_back(FromB2(wm.points[i]));
    }
    events_.push_back(std::move(e));
  }
  // Tells the components on self's object about the contact with other. Inactive or dying objects
  // receive nothing.
  static void Send(Collider2D& self, Collider2D& other, const Event& e) {
    GameObject& go = self.gameObject();
    if (!go.activeInHierarchy() || go.dying()) return;
    // Receivers are gathered before any is called, since a handler may add or remove components
    // and upset a loop over the live list. Each is checked again before its turn.
    std::vector<Ref<Component>> receivers;
    for (auto& comp : go.components())
      if (dynamic_cast<Collision2DReceiver*>(comp.get())) receivers.emplace_back(comp.get());
    Collision2D col;
    col.collider = &other;
    col.otherCollider = &self;
    col.rigidbody = other.attachedRigidbody();
    // Reports the object holding the other side's rigidbody if there is one, so a hit on a child
    // collider names its body's object, and the tag comes from there too.
    col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
    col.tag = col.gameObject->tag;
    col.contacts = e.points;
    Vec2 vs = self.attachedRigidbody() ? self.attachedRigidbody()->velocity() : Vec2(0);
    Vec2 vo = col.rigidbody ? col.rigidbody->velocity() : Vec2(0);
    // Uses velocities at delivery, after the solver has run. Self moving at (3, 0) and other at
    // (-1, 0) give (4, 0).
    col.relativeVelocity = vs - vo;
    for (auto& r : receivers) {
      auto* comp = r.get();
      if (!comp || comp->lifecycle().destroyed) continue;
      auto* rec = dynamic_cast<Collision2DReceiver*>(comp);
      if (e.trigger) {
        if (e.begin)
          rec->OnTriggerEnter2D(other);
        else
          rec->OnTriggerExit2D(other);
      } else {
        if (e.begin)
          rec->OnCollisionEnter2D(col);
        else
          rec->OnCollisionExit2D(col);
      }
    }
  }
  void Deliver() {
    std::vector<Event> events;
    // Handlers can end contacts, for example by disabling a collider, which appends to events_.
    // Swapping keeps this loop valid and leaves those events for the next delivery.
    events.swap(events_);
    for (const Event& e : events) {
      Collider2D* a = e.a.get();
      Collider2D* b = e.b.get();
      if (!a || !b) continue;
      Send(*a, *b, e);
      // The first handler may have destroyed either collider, so both are looked up again before
      // the other side is told.
      a = e.a.get();
      b = e.b.get();
      if (a && b) Send(*b, *a, e);
    }
  }

  b2World world_;
  std::vector<std::unique_ptr<Body2D>> bodies_;
  std::vector<Collider2D*> colliders_;
  std::vector<Event> events_;
  bool dirty_ = false;
};

namespace {
// Connects the engine's stepping and component events to the worlds.
class Physics2DSystem : public EngineSystem {
 public:
  void FixedStep(Scene& s, float dt) override {
    if (World2D* w = World2D::Find(s)) w->Step(dt);
  }
  void SimulateScene(Scene& s, float dt) override {
    // Scenes in this mode are stepped through FixedStep, so the call is ignored here.
    if (s.physicsMode() == LocalPhysicsMode::None) return;
    if (World2D* w = World2D::Find(s)) w->Step(dt);
  }
  // Activation may create the scene's world; deactivation only uses an existing one. A collider is
  // removed from the world it recorded, not from one looked up through its scene.
  void OnComponentActivityChanged(Component& c, bool active) override {
    if (auto* rb = dynamic_cast<Rigidbody2D*>(&c)) {
      if (active)
        World2D::Of(c.scene()).AddBody(*rb);
      else if (World2D* w = World2D::Find(c.scene()))
        w->RemoveBody(*rb);
    } else if (auto* col = dynamic_cast<Collider2D*>(&c)) {
      if (active)
        World2D::Of(c.scene()).AddCollider(*col);
      else if (World2D* w = World2D::Current(*col))
        w->RemoveCollider(*col);
    }
  }
  void OnComponentDestroyed(Component& c) override {
    OnComponentActivityChanged(c, false);
    // Pairs naming a collider that is gone are forgotten (bursts come and go).
    if (dynamic_cast<Collider2D*>(&c)) {
      const uint64_t id = c.instanceId();
      std::erase_if(Ignored(), [id](const auto& p) { return p.first == id || p.second == id; });
    }
  }
  // Takes the object's bodies and colliders out of the old world and adds those that are enabled
  // to the new one. RemoveBody saves the linear velocity first, so motion carries over.
  void OnObjectMovedToScene(GameObject& go, Scene& from, Scene& to) override {
    World2D* w = World2D::Find(from);
    if (!w) return;
    for (auto& comp : go.components()) {
      if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get())) {
        w->RemoveBody(*rb);
        if (rb->lifecycle().enabledCalled) World2D::Of(to).AddBody(*rb);
      }
    }
    for (auto& comp : go.components()) {
      if (auto* col = dynamic_cast<Collider2D*>(comp.get())) {
        w->RemoveCollider(*col);
        if (col->lifecycle().enabledCalled) World2D::Of(to).AddCollider(*col);
      }
    }
  }
};
SystemRegistration reg("physics2d", 101, [] { return std::make_unique<Physics2DSystem>(); });
}  // namespace

}  // namespace physics2d_detail

using physics2d_detail::FromB2;
using physics2d_detail::ToB2;

// ---- Rigidbody2D -----------------------------------------------------------------

namespace {
// Null both for an unregistered component and for a registered one that Sync has not yet given a
// Box2D body. Setters therefore store their field first and update Box2D only if this returns a
// body.
b2Body* B2(physics2d_detail::Body2D* b) { return b ? b->body : nullptr; }
}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (body_)
    if (auto* w = physics2d_detail::World2D::Find(scene())) w->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D t) {
  type_ = t;
  if (b2Body* b = B2(body_)) {
    b->SetType(t == RigidbodyType2D::Dynamic     ? b2_dynamicBody
               : t == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                 : b2_staticBody);
  }
}
void Rigidbody2D::SetMass(float m) {
  mass_ = m;
  if (body_)
    if (auto* w = physics2d_detail::World2D::Find(scene())) w->ApplyMass(*body_);
}
void Rigidbody2D::SetGravityScale(float g) {
  gravityScale_ = g;
  if (b2Body* b = B2(body_)) b->SetGravityScale(g);
}
void Rigidbody2D::SetDrag(float d) {
  drag_ = d;
  if (b2Body* b = B2(body_)) b->SetLinearDamping(d);
}
void Rigidbody2D::SetAngularDrag(float d) {
  angularDrag_ = d;
  if (b2Body* b = B2(body_)) b->SetAngularDamping(d);
}
void Rigidbody2D::SetFreezeRotation(bool f) {
  freezeRotation_ = f;
  if (b2Body* b = B2(body_)) b->SetFixedRotation(f);
}
// The live body is the source while it exists; the stored field serves only before its creation or
// after its removal.
Vec2 Rigidbody2D::velocity() const {
  if (b2Body* b = B2(body_)) return FromB2(b->GetLinearVelocity());
  return velocity_;
}
void Rigidbody2D::SetVelocity(Vec2 v) {
  velocity_ = v;
  if (b2Body* b = B2(body_)) b->SetLinearVelocity(ToB2(v));
}
float Rigidbody2D::angularVelocity() const {
  if (b2Body* b = B2(body_)) return b->GetAngularVelocity() * kRad2Deg;
  return angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float w) {
  angularVelocity_ = w;
  if (b2Body* b = B2(body_)) b->SetAngularVelocity(w * kDeg2Rad);
}
Vec2 Rigidbody2D::position() const {
  if (b2Body* b = B2(body_)) return FromB2(b->GetPosition());
  Vec3 p = transform().position();
  return {p.x, p.y};
}
void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
  // Syncing first creates the body and its fixtures, so a force given right after activation acts
  // on a body with its proper mass.
  if (body_)
    if (auto* w = physics2d_detail::World2D::Find(scene())) w->Sync();
  b2Body* b = B2(body_);
  if (!b) {
    // Without a body an impulse becomes a change of the stored velocity: impulse 6 on mass 2 adds
    // 3 units per second. A continuous force has no step to act over and is dropped.
    if (mode == ForceMode2D::Impulse) velocity_ += f / std::max(1e-6f, mass_);
    return;
  }
  // Always wake: Box2D drops an impulse on a sleeping body otherwise.
  if (mode == ForceMode2D::Impulse)
    b->ApplyLinearImpulseToCenter(ToB2(f), true);
  else
    b->ApplyForceToCenter(ToB2(f), true);
}
// A component without a Box2D body reports that it is not asleep.
bool Rigidbody2D::IsSleeping() const {
  b2Body* b = B2(body_);
  return b && !b->IsAwake();
}
void Rigidbody2D::WakeUp() {
  if (b2Body* b = B2(body_)) b->SetAwake(true);
}

// ---- Collider2D ------------------------------------------------------------------

Collider2D::~Collider2D() {
  if (world_) world_->RemoveCollider(*this);
}
// Shared by the setters: removing the fixture makes the next Sync rebuild it with the new values.
// Contacts that were touching end, and begin again if the shapes still touch.
void Collider2D::Changed() {
  if (world_) world_->Detach(*this);
}
void Collider2D::SetIsTrigger(bool t) {
  isTrigger_ = t;
  Changed();
}
void Collider2D::SetOffset(Vec2 o) {
  offset_ = o;
  Changed();
}
void Collider2D::SetFriction(float f) {
  friction_ = f;
  Changed();
}
void Collider2D::SetBounciness(float b) {
  bounciness_ = b;
  Changed();
}

// Applies to all worlds and lasts until it is undone, a collider of the pair is destroyed or the
// reset hook runs. Null arguments are ignored.
void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  if (!a || !b) return;
  auto key = physics2d_detail::Key(a, b);
  bool changed = ignore ? physics2d_detail::Ignored().insert(key).second
                        : physics2d_detail::Ignored().erase(key) > 0;
  // Refiltering is needed only on a real change. It makes Box2D ask ShouldCollide again for
  // contacts that already exist; fixtures made later consult the set anyway.
  if (!changed) return;
  for (Collider2D* c : {a, b})
    if (auto* w = physics2d_detail::World2D::Find(c->scene())) w->Refilter(*c);
}

bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
  return a && b && physics2d_detail::Ignored().count(physics2d_detail::Key(a, b)) > 0;
}

namespace {
[[maybe_unused]] const bool kNames = [] {
  EnumNames<RigidbodyType2D>::names = {{RigidbodyType2D::Dynamic, "Dynamic"},
                                       {RigidbodyType2D::Kinematic, "Kinematic"},
                                       {RigidbodyType2D::Static, "Static"}};
  return true;
}();
// Properties are bound to the setters and not to the fields, so a write through reflection also
// reaches a live body.
TypeRegistration<Rigidbody2D> regRb("Rigidbody2D", [](auto& t) {
  t.Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType);
  t.Property("mass", &Rigidbody2D::mass, &Rigidbody2D::SetMass);
  t.Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale);
  t.Property("drag", &Rigidbody2D::drag, &Rigidbody2D::SetDrag);
  t.Property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::SetAngularDrag);
  t.Property("freezeRotation", &Rigidbody2D::freezeRotation, &Rigidbody2D::SetFreezeRotation);
  t.Property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::SetVelocity);
});
TypeRegistration<CircleCollider2D> regCircle("CircleCollider2D", [](auto& t) {
  t.Property("isTrigger", &CircleCollider2D::isTrigger, &CircleCollider2D::SetIsTrigger);
  t.Property("offset", &CircleCollider2D::offset, &CircleCollider2D::SetOffset);
  t.Property("friction", &CircleCollider2D::friction, &CircleCollider2D::SetFriction);
  t.Property("bounciness", &CircleCollider2D::bounciness, &CircleCollider2D::SetBounciness);
  t.Property("radius", &CircleCollider2D::radius, &CircleCollider2D::SetRadius);
});
}  // namespace

}  // namespace eng
