#pragma once
// One tag on a scene object, and which of the object's physics contacts it reports
// to the registry (TagsManager) and to the other object's inspectors.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "services/tags/tag.h"

namespace golf {

class Tagger;

// Implemented by components that want to hear about contacts with tagged objects.
class ITagInspector {
 public:
  virtual ~ITagInspector() = default;
  virtual void TagTriggerEnter(Tagger&) {}
  virtual void TagTriggerStay(Tagger&) {}
  virtual void TagTriggerExit(Tagger&) {}
  virtual void TagCollisionEnter(Tagger&) {}
  virtual void TagCollisionStay(Tagger&) {}
  virtual void TagCollisionExit(Tagger&) {}
};

class Tagger : public eng::Component {
 public:
  std::shared_ptr<golf::Tag> Tag;
  bool _triggerEnter = false;
  bool _triggerStay = false;
  bool _triggerExit = false;
  bool _collisionEnter = false;
  bool _collisionStay = false;
  bool _collisionExit = false;

  void Awake() override;
  void OnDestroy() override;

  void OnTriggerEnter(eng::Collider& other) override;
  void OnTriggerStay(eng::Collider& other) override;
  void OnTriggerExit(eng::Collider& other) override;
  void OnCollisionEnter(const eng::Collision& c) override;
  void OnCollisionStay(const eng::Collision& c) override;
  void OnCollisionExit(const eng::Collision& c) override;

  // The tag by name, for templates ("tag": "Bumper" loads GameAssets/Tags/Bumper).
  std::string tagName() const { return Tag ? Tag->name() : std::string(); }
  void SetTagName(const std::string& name);
  // When it registered, for a stable "first" among registered taggers.
  uint64_t registrationOrder() const { return order_; }

 private:
  enum class Kind {
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit
  };
  void Report(Kind kind, eng::GameObject* other);
  bool registered_ = false;
  uint64_t order_ = 0;
};

}  // namespace golf
