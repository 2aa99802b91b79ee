/*
 * Everything here is static, so the whole program shares one set of Tagger pointers and one group
 * of events, and no instance is ever needed. Tagger is a friend and can reach the private set
 * directly, so outside code has no public call that adds or removes an entry. The queries hand
 * back plain object pointers that say nothing about lifetime, so results are for use at once
 * rather than for keeping.
 */
#pragma once
// The registry of live taggers: queries by tag (by name or by asset, registered
// taggers or every tagger in the loaded scenes) and tagged contacts republished as
// events.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "services/tags/tag.h"

namespace eng {
class GameObject;
}

namespace golf {

class Tagger;

class TagsManager {
 public:
  // Handlers get a reference, not a share of ownership, so one that stores the tagger must let go
  // of it before it is destroyed.
  static inline eng::Event<Tagger&> OnTaggedObjectInstantiated;
  static inline eng::Event<Tagger&> OnTaggedObjectDestroyed;
  // Contact events carry the two taggers and no contact details; a handler that needs a point or a
  // force must find it elsewhere.
  static inline eng::Event<Tagger&, Tagger&> OnTaggedTriggerEnter;
  static inline eng::Event<Tagger&, Tagger&> OnTaggedTriggerStay;
  static inline eng::Event<Tagger&, Tagger&> OnTaggedTriggerExit;
  static inline eng::Event<Tagger&, Tagger&> OnTaggedCollisionEnter;
  static inline eng::Event<Tagger&, Tagger&> OnTaggedCollisionStay;
  static inline eng::Event<Tagger&, Tagger&> OnTaggedCollisionExit;

  static void NotifyTagInstantiation(Tagger& tagger);
  static void NotifyTagDestruction(Tagger& tagger);

  // One entry per tagger: an object with two taggers is listed twice.
  static std::vector<eng::GameObject*> GetAllTaggedObjects(bool includeInactive = false);

  static std::vector<eng::GameObject*> GetObjectsWithTag(const std::string& tag,
                                                         bool includeInactive = false);
  static std::vector<eng::GameObject*> GetObjectsWithTag(const std::shared_ptr<Tag>& tag,
                                                         bool includeInactive = false);
  // The first match, or nullptr with a logged error when nothing carries the tag.
  static eng::GameObject* GetObjectWithTag(const std::string& tag, bool includeInactive = false);
  static eng::GameObject* GetObjectWithTag(const std::shared_ptr<Tag>& tag,
                                           bool includeInactive = false);

  // The out parameter comes last, so includeInactive cannot have a default value here and gets an
  // overload of its own.
  static bool TryGetObjectsWithTag(const std::string& tag,
                                   std::vector<eng::GameObject*>& taggedObjects);
  static bool TryGetObjectsWithTag(const std::string& tag, bool includeInactive,
                                   std::vector<eng::GameObject*>& taggedObjects);
  static bool TryGetObjectsWithTag(const std::shared_ptr<Tag>& tag,
                                   std::vector<eng::GameObject*>& taggedObjects);
  static bool TryGetObjectsWithTag(const std::shared_ptr<Tag>& tag, bool includeInactive,
                                   std::vector<eng::GameObject*>& taggedObjects);
  static bool TryGetObjectWithTag(const std::string& tag, eng::GameObject*& taggedObject);
  static bool TryGetObjectWithTag(const std::string& tag, bool includeInactive,
                                  eng::GameObject*& taggedObject);
  static bool TryGetObjectWithTag(const std::shared_ptr<Tag>& tag, eng::GameObject*& taggedObject);
  static bool TryGetObjectWithTag(const std::shared_ptr<Tag>& tag, bool includeInactive,
                                  eng::GameObject*& taggedObject);

  static std::vector<eng::GameObject*> ConvertTaggersIntoObjects(
      const std::vector<Tagger*>& taggers);

  // Counts taggers, not objects: an object with two registered taggers adds two.
  static size_t activeTaggerCount() { return _activeTaggers.size(); }

 private:
  friend class Tagger;
  static std::vector<Tagger*> Taggers(bool includeInactive);
  // Ordered by address, so walking it does not follow the order of registration. The set owns
  // nothing, so a tagger has to be erased before its memory goes.
  static inline std::set<Tagger*> _activeTaggers;
};

}  // namespace golf
