/*
 * Keeps a tree of transforms and works out their world poses. Only the local position, rotation
 * and scale are authoritative: the world setters convert into the parent's space and end in the
 * local setters, which mark the whole subtree dirty. The world matrix is rebuilt on its next read,
 * pulling in the parents' matrices first. World position comes from that matrix, while rotation
 * and lossyScale multiply up the parent chain.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/check.h"
#include "platform/core/game_object.h"

namespace eng {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  MG_CHECK(!parent || (parent != this && !parent->IsChildOf(*this)),
           "SetParent would make a loop: the new parent is this transform or one of its children");
  // Read before relinking, because the same getters would answer relative to the new parent
  // afterwards.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      const Vec3 ps = parent_->lossyScale();
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
      localPosition_ = parent_->InverseTransformPoint(worldPos);
      // World scale 2 under a parent scale of 4 gives local 0.5; a zero parent axis gives 0
      // instead of a division by zero.
      localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = worldPos;
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  // Needed even when the local values are kept, since the new parent changes the world pose.
  MarkDirty();
  gameObject_.OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
  MG_CHECK(index >= 0 && index < childCount(),
           "GetChild index out of range: indices run from 0 to childCount() - 1");
  return children_[static_cast<size_t>(index)];
}

// Walks one name at a time: "../Camera" goes to the parent, then to its first child called Camera.
// Empty parts and "." are skipped, so an empty path returns this transform. Among children of the
// same name only the first is followed, with no second try if the rest of the path fails there.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (name.empty() || name == ".") continue;
    if (name == "..") {
      at = at->parent_;
      if (!at) return nullptr;
      continue;
    }
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (c->gameObject().name == name) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return gameObject_.RootIndex();
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  // Clamped after the removal: with three children the list now holds two, so index 3 becomes 2,
  // the last place. SetAsLastSibling relies on this.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Counts a transform as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// Each SetParent call removes the child from children_, which is what ends the loop; world poses
// are kept.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    // Applies scale first, then rotation, then translation.
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// Multiplies per axis and ignores rotation, so skew from a rotated child under an unevenly scaled
// parent is not represented.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetRotation(q);
  SetPosition(p);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(localToWorldMatrix() * Vec4(p, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1));
}

Vec3 Transform::TransformVector(const Vec3& v) const {
  // The zero w leaves out translation but keeps scale, unlike TransformDirection, which only
  // rotates.
  return Vec3(localToWorldMatrix() * Vec4(v, 0));
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vec3& e, bool worldSpace) {
  const Quat r = quat::Euler(e);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (worldSpace)
    SetRotation(r * rotation());
  else
    SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat r = quat::AngleAxis(degrees, axis);
  // Turning 180 degrees about y around (1,0,0) takes position (3,0,0) to (-1,0,0).
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  const Vec3 dir = worldPoint - position();
  // Closer than about a millionth of a unit there is no usable direction, so the rotation stays.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(quat::LookRotation(dir, worldUp));
}

uint32_t Transform::version() const {
  // Parents' changes reach children through MarkDirty, so our own counter suffices.
  return version_;
}

void Transform::DetachForDestroy() {
  if (parent_) parent_->RemoveChild(this);
  parent_ = nullptr;
}

void Transform::MarkDirty() {
  dirty_ = true;
  ++version_;
  // Goes down even through children that are already dirty, because their version must count this
  // change too.
  for (Transform* c : children_) c->MarkDirty();
}

}  // namespace eng
