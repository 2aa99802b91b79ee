/*
 * Registers each Tagger with TagsManager for its lifetime and turns the engine's contact callbacks
 * into tag reports. All six callbacks meet in Report, which checks the switch for that kind of
 * contact, then tells the global event and the other object's inspector. Reports are one-sided:
 * this object's switches decide, whatever the other side has set.
 */
#include "services/tags/tagger.h"

#include "platform/core/game_object.h"
#include "platform/core/reflection.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "services/tags/tags_manager.h"

namespace golf {

namespace {
eng::TypeRegistration<Tagger> reg("Tagger", [](auto& t) {
  t.Property("tag", &Tagger::tagName, &Tagger::SetTagName)
      .Field("_triggerEnter", &Tagger::_triggerEnter)
      .Field("_triggerStay", &Tagger::_triggerStay)
      .Field("_triggerExit", &Tagger::_triggerExit)
      .Field("_collisionEnter", &Tagger::_collisionEnter)
      .Field("_collisionStay", &Tagger::_collisionStay)
      .Field("_collisionExit", &Tagger::_collisionExit);
});
}  // namespace

// An empty name removes the tag. A change needs no new registration, because TagsManager keeps the
// tagger and reads its Tag at each search.
void Tagger::SetTagName(const std::string& name) { Tag = name.empty() ? nullptr : Tag::Load(name); }

void Tagger::Awake() {
  static uint64_t counter = 0;
  // Numbers start at 1, so 0 means Awake has not run. The order must be set before the
  // notification, whose listeners may already ask for sorted taggers.
  order_ = ++counter;
  registered_ = true;
  TagsManager::NotifyTagInstantiation(*this);
}

void Tagger::OnDestroy() {
  // Pairs each destruction notice with an earlier registration: a tagger whose Awake never ran
  // sends none.
  if (registered_) TagsManager::NotifyTagDestruction(*this);
  registered_ = false;
}

void Tagger::Report(Kind kind, eng::GameObject* other) {
  // Indexed by Kind, so the entries must stay in the order of that enum; CollisionEnter, for
  // example, is 3 and reads _collisionEnter.
  const bool on[] = {_triggerEnter,   _triggerStay,   _triggerExit,
                     _collisionEnter, _collisionStay, _collisionExit};
  if (!on[static_cast<int>(kind)] || !other) return;
  // The global event needs a Tagger on both sides. If both have the switch on, each one's callback
  // raises the event, with the two arguments swapped.
  if (Tagger* theirs = other->GetComponent<Tagger>()) {
    switch (kind) {
      case Kind::TriggerEnter:
        TagsManager::OnTaggedTriggerEnter.Invoke(*this, *theirs);
        break;
      case Kind::TriggerStay:
        TagsManager::OnTaggedTriggerStay.Invoke(*this, *theirs);
        break;
      case Kind::TriggerExit:
        TagsManager::OnTaggedTriggerExit.Invoke(*this, *theirs);
        break;
      case Kind::CollisionEnter:
        TagsManager::OnTaggedCollisionEnter.Invoke(*this, *theirs);
        break;
      case Kind::CollisionStay:
        TagsManager::OnTaggedCollisionStay.Invoke(*this, *theirs);
        break;
      case Kind::CollisionExit:
        TagsManager::OnTaggedCollisionExit.Invoke(*this, *theirs);
        break;
    }
  }
  // Independent of the step above: an inspector is told even when its object carries no Tagger. It
  // receives this tagger, not its own.
  if (ITagInspector* inspector = other->GetComponent<ITagInspector>()) {
    switch (kind) {
      case Kind::TriggerEnter:
        inspector->TagTriggerEnter(*this);
        break;
      case Kind::TriggerStay:
        inspector->TagTriggerStay(*this);
        break;
      case Kind::TriggerExit:
        inspector->TagTriggerExit(*this);
        break;
      case Kind::CollisionEnter:
        inspector->TagCollisionEnter(*this);
        break;
      case Kind::CollisionStay:
        inspector->TagCollisionStay(*this);
        break;
      case Kind::CollisionExit:
        inspector->TagCollisionExit(*this);
        break;
    }
  }
}

void Tagger::OnTriggerEnter(eng::Collider& other) {
  Report(Kind::TriggerEnter, &other.gameObject());
}
void Tagger::OnTriggerStay(eng::Collider& other) { Report(Kind::TriggerStay, &other.gameObject()); }
void Tagger::OnTriggerExit(eng::Collider& other) { Report(Kind::TriggerExit, &other.gameObject()); }
void Tagger::OnCollisionEnter(const eng::Collision& c) {
  Report(Kind::CollisionEnter, c.gameObject);
}
void Tagger::OnCollisionStay(const eng::Collision& c) { Report(Kind::CollisionStay, c.gameObject); }
void Tagger::OnCollisionExit(const eng::Collision& c) { Report(Kind::CollisionExit, c.gameObject); }

}  // namespace golf
