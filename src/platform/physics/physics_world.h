#pragma once
// Internal: the Bullet world behind one scene, with the bookkeeping that ties
// Bullet's objects to colliders and bodies. Not for game code (use physics.h,
// rigidbody.h, collider.h).
//
// How the course goes into a world: static primitive colliders (boxes, spheres,
// capsules, convex meshes) without a body are children of one compound shape per
// world, with its own bounding-volume tree; triangle meshes and triggers are
// objects of their own. Shapes are shared between worlds (a local scene's copy
// of the course reuses the main world's shapes). A static collider that code
// moves leaves the compound and becomes a kinematic object of its own, whose
// velocity Bullet derives from the move, so it pushes what it touches.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace eng::physics_detail {

struct ColliderEntry;
struct BodyEntry;
class PhysicsWorld;

// The user pointer of every Bullet object: which colliders its shape parts are.
struct Owner {
  std::vector<ColliderEntry*> parts;  // by compound child index; one for a plain shape
  BodyEntry* body = nullptr;
  ColliderEntry* Part(int index) const {
    if (parts.size() == 1) return parts[0];
    if (index >= 0 && size_t(index) < parts.size()) return parts[size_t(index)];
    return nullptr;
  }
};

struct ColliderEntry {
  enum class Place { None, Body, Batch, Alone };
  Collider* collider = nullptr;
  PhysicsWorld* world = nullptr;
  size_t index = 0;  // in the world's list
  Place place = Place::None;
  BodyEntry* body = nullptr;  // Place::Body, or a trigger following a body (Alone)
  int child = -1;             // compound child index (Body, Batch)
  std::shared_ptr<btCollisionShape> shape;
  std::unique_ptr<btRigidBody> alone;
  Owner owner;  // for Alone
  uint32_t settings = 0;
  uint32_t tversion = 0;
  const Transform* transform = nullptr;
  bool isStatic = false;  // its object's static flag when placed
  Vec3 builtScale{1};
  bool moving = false;  // a static moved by code: kinematic from then on
  bool movedThisStep = false;
  bool pending = true;
};

struct BodyEntry {
  Rigidbody* rb = nullptr;
  PhysicsWorld* world = nullptr;
  size_t index = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  Owner owner;                           // solid parts
  std::vector<ColliderEntry*> triggers;  // trigger parts, objects of their own
  bool pending = true;
  bool shapeDirty = true;
  uint32_t settings = 0;
  uint32_t tversion = 0;
  bool movedThisStep = false;
  bool resetContacts = false;
  float ccdRadius = 0;  // > 0: swept-sphere continuous detection
  btVector3 stepStart{0, 0, 0};
};

class PhysicsWorld : public SceneExtension {
 public:
  PhysicsWorld(Scene& scene, bool local);
  ~PhysicsWorld() override;

  static PhysicsWorld* Of(Scene& scene) { return scene.GetExtension<PhysicsWorld>(); }
  // The world a component is in now (null when it is in none).
  static PhysicsWorld* Current(const Collider& c);
  static PhysicsWorld* Current(const Rigidbody& rb);
  // The body a collider in a world moves with (cheaper than attachedRigidbody).
  static Rigidbody* BodyOf(const Collider& c);
  Scene& scene() const { return scene_; }
  bool local() const { return local_; }
  bool empty() const { return colliders_.empty() && bodies_.empty(); }

  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void SetUnloading() { unloading_ = true; }

  // One step of dt seconds: sync from transforms, damping, Bullet, sleep,
  // write-back, contacts.
  void Step(float dt);
  // Pending additions and moved transforms into Bullet (also before queries).
  void Sync();

  bool Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int mask,
               QueryTriggerInteraction q, RaycastHit* hit);
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& dir, float maxDistance,
                                     int mask, QueryTriggerInteraction q);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int mask,
                                       QueryTriggerInteraction q);
  std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& dir,
                                        float maxDistance, int mask, QueryTriggerInteraction q);

  // Rigidbody support.
  void Wake(BodyEntry& b);
  void PutToSleep(BodyEntry& b);
  void Teleport(BodyEntry& b, const btTransform& t);

  // For tests and benchmarks: the Bullet objects in this world.
  int bulletObjectCount() const;

 private:
  struct Batch {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> object;
    Owner owner;
    bool dirty = false;
  };
  struct PairKey {
    uint64_t a, b;
    bool operator==(const PairKey&) const = default;
  };
  struct PairKeyHash {
    size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 31 + k.b); }
  };
  struct PairState {
    Ref<Collider> a, b;
    bool trigger = false;
  };
  struct PairNow {
    Ref<Collider> a, b;
    bool trigger = false;
    Vec3 impulse{0};
    std::vector<ContactPoint> points;  // oriented for a (normal from b towards a)
  };
  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Phase phase;
    PairNow pair;
  };

  void EnsureWorld();
  void PlaceCollider(ColliderEntry& e);
  void Unplace(ColliderEntry& e);
  void BuildBody(BodyEntry& b);
  void RemoveBodyFromBullet(BodyEntry& b);
  void MarkSubtreePending(Transform& root);
  BodyEntry* FindBodyFor(Collider& c) const;
  btTransform ColliderPose(const Collider& c) const;
  void AddAlone(ColliderEntry& e, bool kinematic, bool followsBody);
  void UpdateBatchAabb();
  void GatherContacts(std::vector<Event>& events);
  void Deliver(const std::vector<Event>& events);
  void DropPairsOf(Collider& c);
  void SweepBack(BodyEntry& b);
  void ResetContacts(BodyEntry& b);
  bool QueryAccepts(const ColliderEntry* e, int mask, QueryTriggerInteraction q) const;

  Scene& scene_;
  bool local_;
  bool unloading_ = false;
  bool delivering_ = false;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  Batch batch_;
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  bool anyPending_ = false;
  std::unordered_map<PairKey, PairState, PairKeyHash> pairs_;
  std::vector<PairKey> pairOrder_;
  Vec3 gravity_{0};
  float lastDt_ = 0.02f;
  uint32_t syncCount_ = 0;
  bool anyMoving_ = false;  // some static collider has been moved by code
};

inline PhysicsWorld* PhysicsWorld::Current(const Collider& c) {
  return c.entry_ ? c.entry_->world : nullptr;
}
inline Rigidbody* PhysicsWorld::BodyOf(const Collider& c) {
  if (!c.entry_) return c.attachedRigidbody();
  return c.entry_->body ? c.entry_->body->rb : nullptr;
}
inline PhysicsWorld* PhysicsWorld::Current(const Rigidbody& rb) {
  return rb.entry_ ? rb.entry_->world : nullptr;
}

// Shapes shared between worlds, keyed by kind and world size.
std::shared_ptr<btCollisionShape> ShapeFor(const Collider& c, const Vec3& scale);

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace eng::physics_detail
