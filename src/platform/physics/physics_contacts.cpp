// Contacts of a physics world: per-pair friction and bounciness, the fix for balls
// catching the seams between floor tiles, and the enter / stay / exit events gathered
// from Bullet's manifolds after each step and delivered to the objects' components.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_internal.h"

namespace eng::physics_detail {

namespace {

// True when a world point lies inside a box of the static compound other than `skip`.
bool InsideOtherBox(const btCompoundShape& compound, int skip, const btVector3& p) {
  // The tree walk hands over one leaf per child whose bounds meet the probe volume. dataAsInt is
  // that child's index in the compound, which leads from the leaf back to its shape and transform.
  struct Probe : btDbvt::ICollide {
    const btCompoundShape* compound;
    int skip;
    btVector3 p;
    bool inside = false;
    void Process(const btDbvtNode* leaf) override {
      int i = leaf->dataAsInt;
      // The walk itself goes on after a find, so the remaining leaves return here at once.
      if (inside || i == skip) return;
      const btCollisionShape* shape = compound->getChildShape(i);
      if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) return;
      btVector3 local = compound->getChildTransform(i).invXform(p);
      // A Bullet box stores its half extents less the margin, so the margin is added back to test
      // against the real surface. A point exactly on a face counts as inside.
      btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      inside = std::fabs(local.x()) <= h.x() && std::fabs(local.y()) <= h.y() &&
               std::fabs(local.z()) <= h.z();
    }
  } probe;
  probe.compound = &compound;
  probe.skip = skip;
  probe.p = p;
  const btDbvt* tree = compound.getDynamicAabbTree();
  // With no tree to search the answer is false, so the caller treats the edge as a real one and
  // leaves the contact alone.
  if (!tree || !tree->m_root) return false;
  // The tree and the child transforms are in the compound's own space and the world point goes in
  // unconverted, so this relies on the compound sitting at the world origin without rotation.
  btDbvtVolume v = btDbvtVolume::FromCR(p, 1e-4f);
  tree->collideTV(tree->m_root, v, probe);
  return probe.inside;
}

// Tiles laid side by side meet in edges that a sliding or fast ball can catch: a
// contact on a box edge whose neighbour continues the same face beyond it takes
// the face's normal, as if the floor were one piece.
void FixInternalBoxEdge(btManifoldPoint& cp, const btCollisionObjectWrapper* boxWrap, int child,
                        bool boxIsB, const btCollisionObjectWrapper* otherWrap) {
  const btCollisionShape* parent = boxWrap->getCollisionObject()->getCollisionShape();
  // The collision object carries the compound while the wrapper carries the single child being
  // touched, so both have to be looked at.
  if (!parent->isCompound() || boxWrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE)
    return;
  const auto& compound = *static_cast<const btCompoundShape*>(parent);
  if (child < 0 || child >= compound.getNumChildShapes()) return;
  const btTransform& bt = boxWrap->getWorldTransform();
  btVector3 nWorld = boxIsB ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;  // out of the box
  // The basis is a pure rotation, so its transpose is its inverse and brings the normal into the
  // box's axes.
  btVector3 n = bt.getBasis().transpose() * nWorld;
  // The axis the normal leans to most picks the face it may be snapped to: (0.3, 0.954, 0) gives k
  // = 1 and side = 1, the +y face.
  int k = n.absolute().maxAxis();
  if (std::fabs(n[k]) > 0.9999f) return;  // already a face contact
  float side = n[k] > 0 ? 1.f : -1.f;
  btVector3 h =
      static_cast<const btBoxShape*>(boxWrap->getCollisionShape())->getHalfExtentsWithMargin();
  btVector3 p = bt.invXform(boxIsB ? cp.getPositionWorldOnB() : cp.getPositionWorldOnA());
  if (std::fabs(p[k] - side * h[k]) > 2e-3f) return;  // not on that face's rim
  const float eps = 5e-3f;
  bool anyEdge = false;
  // Each edge of the face that the point lies on is probed just past the edge and just under the
  // face. With half extents (1, 0.1, 1) and a contact at (1, 0.1, 0.4), only x is at its limit,
  // and the probe goes to (1.005, 0.095, 0.4). A neighbouring tile there means the floor goes on.
  for (int j = 0; j < 3; ++j) {
    if (j == k) continue;
    if (std::fabs(std::fabs(p[j]) - h[j]) > 2e-3f) continue;  // not on this edge
    if (std::fabs(n[j]) < 1e-6f) continue;
    anyEdge = true;
    btVector3 q = p;
    q[j] += (p[j] > 0 ? eps : -eps);
    q[k] -= side * eps;
    // At a corner both edges must have a neighbour; a single open one keeps the original normal,
    // so balls still roll off true rims.
    if (!InsideOtherBox(compound, child, bt * q)) return;  // a real edge
  }
  if (!anyEdge) return;
  btVector3 face(0, 0, 0);
  face[k] = side;
  btVector3 fw = bt.getBasis() * face;
  // Bullet wants the normal pointing out of B, so the sign is turned back when the box is A.
  cp.m_normalWorldOnB = boxIsB ? fw : -fw;
  // Keep the sphere's point where its surface meets the new normal.
  if (otherWrap->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    float r = static_cast<const btSphereShape*>(otherWrap->getCollisionShape())->getRadius();
    btVector3 c = otherWrap->getWorldTransform().getOrigin();
    btVector3 onSphere = c - fw * r;
    // The box point is the sphere's point moved along the normal onto the face plane. With the
    // centre at height 0.49, radius 0.5 and the floor at 0, onSphere is at -0.01 and onFace at 0.
    btVector3 onFace = onSphere + fw * ((bt * p - onSphere).dot(fw));
    if (boxIsB) {
      cp.m_positionWorldOnA = onSphere;
      cp.m_positionWorldOnB = onFace;
      cp.m_localPointA = otherWrap->getWorldTransform().invXform(onSphere);
      // Bullet rebuilds the world points from the local ones with the whole object's transform
      // when it refreshes a manifold, so the compound's transform is used here and not the
      // child's.
      cp.m_localPointB = boxWrap->getCollisionObject()->getWorldTransform().invXform(onFace);
    } else {
      cp.m_positionWorldOnB = onSphere;
      cp.m_positionWorldOnA = onFace;
      cp.m_localPointB = otherWrap->getWorldTransform().invXform(onSphere);
      cp.m_localPointA = boxWrap->getCollisionObject()->getWorldTransform().invXform(onFace);
    }
    // The distance has to match the moved points, negative meaning overlap: -0.01 in the case
    // above.
    cp.m_distance1 = (cp.m_positionWorldOnA - cp.m_positionWorldOnB).dot(cp.m_normalWorldOnB);
  }
}

}  // namespace

// Per-pair friction and bounciness from the two colliders' materials.
bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                  const btCollisionObjectWrapper* w1, int, int i1) {
  ColliderEntry* a = EntryOf(w0->getCollisionObject(), i0);
  ColliderEntry* b = EntryOf(w1->getCollisionObject(), i1);
  // Without an entry on both sides there are no materials to combine, and Bullet's own values
  // stand.
  if (!a || !b) return true;
  const PhysicMaterial& ma = a->collider->sharedMaterial();
  const PhysicMaterial& mb = b->collider->sharedMaterial();
  cp.m_combinedFriction = PhysicMaterial::Combine(ma.dynamicFriction, ma.frictionCombine,
                                                  mb.dynamicFriction, mb.frictionCombine);
  cp.m_combinedRestitution =
      PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
  if (a->place == ColliderEntry::Place::Batch)
    FixInternalBoxEdge(cp, w0, i0, false, w1);
  else if (b->place == ColliderEntry::Place::Batch)
    FixInternalBoxEdge(cp, w1, i1, true, w0);
  return true;
}

// ---- contacts ----------------------------------------------------------------

void PhysicsWorld::GatherContacts(std::vector<Event>& events) {
  // Maps a pair to its slot in `now`, so points of the same two colliders merge into one event
  // even when they come from several manifolds.
  std::unordered_map<PairKey, size_t, PairKeyHash> index;
  std::vector<PairNow> now;
  std::vector<PairKey> nowOrder;
  int n = dispatcher_->getNumManifolds();
  for (int m = 0; m < n; ++m) {
    btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
    int count = man->getNumContacts();
    if (count == 0) continue;
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = man->getContactPoint(j);
      // A manifold also keeps points that are close but not touching; those must not start or
      // prolong a contact.
      if (pt.getDistance() > kTouching) continue;
      // Colliders are looked up per point, not per manifold, because one manifold of a compound
      // can hold points of several children.
      ColliderEntry* ea = EntryOf(man->getBody0(), pt.m_index0);
      ColliderEntry* eb = EntryOf(man->getBody1(), pt.m_index1);
      if (!ea || !eb || ea == eb) continue;
      if (RbOf(ea) && RbOf(ea) == RbOf(eb)) continue;
      bool trigger = IsTrigger(ea) || IsTrigger(eb);
      if (!trigger && !DynamicBody(ea) && !DynamicBody(eb)) continue;
      // The lower instance id is always `a`, so a pair has one key whichever way round Bullet
      // reports it: ids 9 and 4 give {4, 9}, with the normal turned to match.
      bool flip = ea->collider->instanceId() > eb->collider->instanceId();
      if (flip) std::swap(ea, eb);
      PairKey key{ea->collider->instanceId(), eb->collider->instanceId()};
      auto [it, inserted] = index.try_emplace(key, now.size());
      if (inserted) {
        now.push_back(
            {Ref<Collider>(ea->collider), Ref<Collider>(eb->collider), trigger, Vec3(0), {}});
        nowOrder.push_back(key);
      }
      PairNow& p = now[it->second];
      // Trigger pairs are recorded without points or impulse.
      if (trigger) continue;
      // normalWorldOnB points from body1 towards body0.
      Vec3 normal = FromBt(pt.m_normalWorldOnB);
      if (flip) normal = -normal;
      Vec3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      p.points.push_back({point, normal, pt.getDistance(), ea->collider, eb->collider});
      // After the flip the normal points towards `a`, so the sum is the impulse `a` received; `b`
      // gets its negative in MakeCollision.
      p.impulse += normal * pt.getAppliedImpulse();
    }
  }
  // Enter / stay in manifold order, exits in the order the pairs began.
  for (size_t i = 0; i < now.size(); ++i) {
    // pairs_ still holds the previous step here. A pair whose trigger flag has changed since then
    // enters again instead of staying.
    auto it = pairs_.find(nowOrder[i]);
    bool stay = it != pairs_.end() && it->second.trigger == now[i].trigger;
    events.push_back({stay ? Phase::Stay : Phase::Enter, now[i]});
  }
  for (const PairKey& k : pairOrder_) {
    if (index.count(k)) continue;
    auto it = pairs_.find(k);
    if (it == pairs_.end()) continue;
    events.push_back(
        {Phase::Exit, PairNow{it->second.a, it->second.b, it->second.trigger, Vec3(0), {}}});
  }
  std::vector<PairKey> order;
  std::unordered_map<PairKey, PairState, PairKeyHash> next;
  // Pairs that still touch keep their place and new ones follow: old order [A, B] with C and B
  // touching now becomes [B, C].
  for (const PairKey& k : pairOrder_)
    if (index.count(k)) order.push_back(k);
  for (size_t i = 0; i < now.size(); ++i) {
    next[nowOrder[i]] = {now[i].a, now[i].b, now[i].trigger};
    if (!pairs_.count(nowOrder[i])) order.push_back(nowOrder[i]);
  }
  // The new state is in place before Deliver runs, so a callback that ends in DropPairsOf edits
  // the current pairs.
  pairs_.swap(next);
  pairOrder_.swap(order);
}

namespace {

// The list is complete before any callback runs, so callbacks may add or remove components without
// upsetting the walk. When the body sits on another object, that object's components hear the
// event too.
std::vector<Ref<Component>> ReceiversOf(Collider& c) {
  std::vector<Ref<Component>> out;
  auto add = [&](GameObject& go) {
    if (!go.activeInHierarchy() || go.dying()) return;
    for (auto& comp : go.components())
      if (!comp->lifecycle().destroyed && comp->lifecycle().awoken) out.emplace_back(comp.get());
  };
  add(c.gameObject());
  if (Rigidbody* rb = PhysicsWorld::BodyOf(c); rb && &rb->gameObject() != &c.gameObject())
    add(rb->gameObject());
  return out;
}

// Accepts null, so a reference whose collider is gone simply reads as out.
bool StillIn(const Collider* c) {
  return c && !c->lifecycle().destroyed && c->lifecycle().enabledCalled &&
         c->gameObject().activeInHierarchy();
}

// Stored points and impulse are from the side of `a`, and are mirrored when self is `b`, so
// normals point towards self for both receivers. `other` is null when an exit outlives its
// partner, and the fields describing it then keep their defaults.
Collision MakeCollision(Collider& self, Collider* other, const std::vector<ContactPoint>& pts,
                        bool selfIsA, const Vec3& impulse) {
  Collision col;
  col.thisCollider = &self;
  col.collider = other;
  if (other) {
    col.rigidbody = PhysicsWorld::BodyOf(*other);
    // A collider on a child object is reported under its body's object, so tag and name are the
    // body's.
    col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other->gameObject();
    col.transform = &col.gameObject->transform();
    col.tag = col.gameObject->tag;
    col.name = col.gameObject->name;
  }
  Vec3 vSelf(0), vOther(0);
  if (Rigidbody* rb = PhysicsWorld::BodyOf(self)) vSelf = rb->velocity();
  if (col.rigidbody) vOther = col.rigidbody->velocity();
  col.relativeVelocity = vSelf - vOther;
  col.impulse = selfIsA ? impulse : -impulse;
  col.contacts.reserve(pts.size());
  for (const ContactPoint& p : pts) {
    ContactPoint q = p;
    if (!selfIsA) {
      q.normal = -q.normal;
      std::swap(q.thisCollider, q.otherCollider);
    }
    col.contacts.push_back(q);
  }
  return col;
}

// Phase is 0 for enter, 1 for stay and 2 for exit. A trigger callback takes a reference and cannot
// be sent without `other`, while a collision exit still goes out with a null collider.
void Send(Collider& self, Collider* other, bool trigger, int phase,
          const std::vector<ContactPoint>& pts, bool selfIsA, const Vec3& impulse) {
  auto receivers = ReceiversOf(self);
  if (trigger) {
    if (!other) return;
    for (auto& r : receivers) {
      Component* comp = r.get();
      if (!comp || !StillIn(&self) || !other) return;
      if (phase == 0)
        comp->OnTriggerEnter(*other);
      else if (phase == 1)
        comp->OnTriggerStay(*other);
      else
        comp->OnTriggerExit(*other);
    }
    return;
  }
  Collision col = MakeCollision(self, other, pts, selfIsA, impulse);
  for (auto& r : receivers) {
    Component* comp = r.get();
    // An earlier receiver may have destroyed or disabled self, so this is tested again before each
    // call.
    if (!comp || !StillIn(&self)) return;
    if (phase == 0)
      comp->OnCollisionEnter(col);
    else if (phase == 1)
      comp->OnCollisionStay(col);
    else
      comp->OnCollisionExit(col);
  }
}

}  // namespace

void PhysicsWorld::Deliver(const std::vector<Event>& events) {
  delivering_ = true;
  for (const Event& ev : events) {
    Collider* a = ev.pair.a.get();
    Collider* b = ev.pair.b.get();
    int phase = ev.phase == Phase::Enter ? 0 : ev.phase == Phase::Stay ? 1 : 2;
    // Enter and stay need both colliders present; an exit needs only the one that receives it.
    if (phase != 2 && (!StillIn(a) || !StillIn(b))) continue;
    if (a && StillIn(a)) Send(*a, b, ev.pair.trigger, phase, ev.pair.points, true, ev.pair.impulse);
    // The callbacks just run may have destroyed either collider, so the raw pointers are fetched
    // again.
    a = ev.pair.a.get();
    b = ev.pair.b.get();
    if (b && StillIn(b) && (phase == 2 || StillIn(a)))
      Send(*b, a, ev.pair.trigger, phase, ev.pair.points, false, ev.pair.impulse);
  }
  delivering_ = false;
}

// Ends all contacts of a collider that is leaving. The pairs are erased before any callback, so
// neither a nested call nor the next GatherContacts reports the same exit twice.
void PhysicsWorld::DropPairsOf(Collider& c) {
  uint64_t id = c.instanceId();
  std::vector<std::pair<Ref<Collider>, bool>> survivors;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.a == id || it->first.b == id) {
      // The partner's reference is copied out because the erase below destroys the pair that holds
      // it.
      Ref<Collider> other = it->first.a == id ? it->second.b : it->second.a;
      survivors.push_back({other, it->second.trigger});
      it = pairs_.erase(it);
    } else {
      ++it;
    }
  }
  if (survivors.empty()) return;
  // pairOrder_ must list the same pairs as pairs_, so both are trimmed together.
  std::erase_if(pairOrder_, [id](const PairKey& k) { return k.a == id || k.b == id; });
  if (unloading_) return;
  // A body asleep against the leaving collider would otherwise stay at rest with its support gone.
  for (auto& sv : survivors)
    if (Collider* other = sv.first.get())
      if (Rigidbody* rb = other->attachedRigidbody()) rb->WakeUp();
  // The partner leaves now: the survivor hears the exit at once, while the
  // leaving collider still exists to be named.
  for (auto& [ref, trigger] : survivors) {
    Collider* other = ref.get();
    if (!other || !StillIn(other)) continue;
    // With no points and no impulse there is nothing to mirror, so the selfIsA argument has no
    // effect here.
    Send(*other, &c, trigger, 2, {}, true, Vec3(0));
  }
}

}  // namespace eng::physics_detail
