/*
 * Keeps the registry of live taggers and answers searches by tag name or by tag asset. Taggers
 * enter and leave through the two notifications, and each change is announced to listeners.
 * Searches all follow one path: collect taggers, filter by tag, convert to game objects. The
 * single-object forms take the front of that list, and the Try forms report a miss through their
 * result instead of logging an error.
 */
#include "services/tags/tags_manager.h"

#include <algorithm>

#include "platform/core/find_objects.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "services/tags/tagger.h"

namespace golf {

namespace {
// The events are static and would otherwise keep their listeners across a reset. An event added to
// TagsManager needs its own line here.
eng::ResetHook resetTags{"TagsManager", [] {
                           TagsManager::OnTaggedObjectInstantiated.RemoveAllListeners();
                           TagsManager::OnTaggedObjectDestroyed.RemoveAllListeners();
                           TagsManager::OnTaggedTriggerEnter.RemoveAllListeners();
                           TagsManager::OnTaggedTriggerStay.RemoveAllListeners();
                           TagsManager::OnTaggedTriggerExit.RemoveAllListeners();
                           TagsManager::OnTaggedCollisionEnter.RemoveAllListeners();
                           TagsManager::OnTaggedCollisionStay.RemoveAllListeners();
                           TagsManager::OnTaggedCollisionExit.RemoveAllListeners();
                         }};

// Taggers without a Tag are skipped before match runs, so match can take a reference. The order of
// the input is kept, which is what makes the front of the result meaningful.
template <class Match>
std::vector<eng::GameObject*> Matching(const std::vector<Tagger*>& taggers, Match match) {
  std::vector<Tagger*> found;
  for (Tagger* t : taggers)
    if (t->Tag && match(*t->Tag)) found.push_back(t);
  return TagsManager::ConvertTaggersIntoObjects(found);
}

bool ByName(const std::string& name, const Tag& t) { return t.name() == name; }
}  // namespace

std::vector<Tagger*> TagsManager::Taggers(bool includeInactive) {
  // This branch searches the scene instead of the registry, so it can also find taggers that have
  // not registered. Its order is whatever the search returns, without the sort below.
  if (includeInactive) return eng::FindObjectsOfType<Tagger>(true);
  // Registered taggers in creation order, so "the first" is stable.
  std::vector<Tagger*> out(_activeTaggers.begin(), _activeTaggers.end());
  std::sort(out.begin(), out.end(), [](const Tagger* a, const Tagger* b) {
    return a->registrationOrder() < b->registrationOrder();
  });
  return out;
}

void TagsManager::NotifyTagInstantiation(Tagger& tagger) {
  // Inserted before the event, so a listener that searches at once already finds the new tagger.
  _activeTaggers.insert(&tagger);
  OnTaggedObjectInstantiated.Invoke(tagger);
}

void TagsManager::NotifyTagDestruction(Tagger& tagger) {
  // Removed before the event, so searches of the registry from a listener no longer return it,
  // while the reference passed along can still be read.
  _activeTaggers.erase(&tagger);
  OnTaggedObjectDestroyed.Invoke(tagger);
}

// One entry per tagger, with no removal of duplicates: an object with two matching Taggers appears
// twice.
std::vector<eng::GameObject*> TagsManager::ConvertTaggersIntoObjects(
    const std::vector<Tagger*>& taggers) {
  std::vector<eng::GameObject*> out;
  out.reserve(taggers.size());
  for (Tagger* t : taggers) out.push_back(&t->gameObject());
  return out;
}

std::vector<eng::GameObject*> TagsManager::GetAllTaggedObjects(bool includeInactive) {
  return ConvertTaggersIntoObjects(Taggers(includeInactive));
}

std::vector<eng::GameObject*> TagsManager::GetObjectsWithTag(const std::string& tag,
                                                             bool includeInactive) {
  // Compares text, so separate assets that share a name all match.
  return Matching(Taggers(includeInactive), [&](const Tag& t) { return ByName(tag, t); });
}

std::vector<eng::GameObject*> TagsManager::GetObjectsWithTag(const std::shared_ptr<Tag>& tag,
                                                             bool includeInactive) {
  // Compares the asset's address: a Tag made by Create does not match a loaded one of the same
  // name. A null tag matches nothing, since no real Tag has a null address.
  return Matching(Taggers(includeInactive), [&](const Tag& t) { return &t == tag.get(); });
}

// For callers that expect the object to exist: a miss is logged as an error and gives null. Use
// TryGetObjectWithTag where a miss is normal.
eng::GameObject* TagsManager::GetObjectWithTag(const std::string& tag, bool includeInactive) {
  auto found = GetObjectsWithTag(tag, includeInactive);
  if (found.empty()) {
    eng::Log::Error("tags", "no object carries the tag ", tag);
    return nullptr;
  }
  return found.front();
}

eng::GameObject* TagsManager::GetObjectWithTag(const std::shared_ptr<Tag>& tag,
                                               bool includeInactive) {
  auto found = GetObjectsWithTag(tag, includeInactive);
  if (found.empty()) {
    // The tag may be null here, so its name is read only after a check.
    eng::Log::Error("tags", "no object carries the tag ",
                    tag ? tag->name() : std::string("(none)"));
    return nullptr;
  }
  return found.front();
}

// The forms without includeInactive pass false and so search only the registry.
bool TagsManager::TryGetObjectsWithTag(const std::string& tag, std::vector<eng::GameObject*>& out) {
  return TryGetObjectsWithTag(tag, false, out);
}
bool TagsManager::TryGetObjectsWithTag(const std::string& tag, bool includeInactive,
                                       std::vector<eng::GameObject*>& out) {
  // Replaces the caller's list rather than adding to it; after a miss it is empty.
  out = GetObjectsWithTag(tag, includeInactive);
  return !out.empty();
}
bool TagsManager::TryGetObjectsWithTag(const std::shared_ptr<Tag>& tag,
                                       std::vector<eng::GameObject*>& out) {
  return TryGetObjectsWithTag(tag, false, out);
}
bool TagsManager::TryGetObjectsWithTag(const std::shared_ptr<Tag>& tag, bool includeInactive,
                                       std::vector<eng::GameObject*>& out) {
  out = GetObjectsWithTag(tag, includeInactive);
  return !out.empty();
}
bool TagsManager::TryGetObjectWithTag(const std::string& tag, eng::GameObject*& out) {
  return TryGetObjectWithTag(tag, false, out);
}
bool TagsManager::TryGetObjectWithTag(const std::string& tag, bool includeInactive,
                                      eng::GameObject*& out) {
  auto found = GetObjectsWithTag(tag, includeInactive);
  // Out is set to null on a miss, so an old pointer does not linger in the caller's variable.
  out = found.empty() ? nullptr : found.front();
  return out != nullptr;
}
bool TagsManager::TryGetObjectWithTag(const std::shared_ptr<Tag>& tag, eng::GameObject*& out) {
  return TryGetObjectWithTag(tag, false, out);
}
bool TagsManager::TryGetObjectWithTag(const std::shared_ptr<Tag>& tag, bool includeInactive,
                                      eng::GameObject*& out) {
  auto found = GetObjectsWithTag(tag, includeInactive);
  out = found.empty() ? nullptr : found.front();
  return out != nullptr;
}

}  // namespace golf
