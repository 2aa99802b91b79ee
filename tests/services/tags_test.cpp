/*
 * Checks tag lookup by name and by asset, the register of live taggers, and how contacts are
 * handed on to events and inspectors. The tests build objects through Tagged, then query
 * TagsManager or call a Tagger's contact methods directly, so no physics step has to bring two
 * bodies together. The services fixture is used here only for its engine and log search; no server
 * is started.
 */
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "services/services_fixture.h"
#include "services/tags/tagger.h"
#include "services/tags/tags_manager.h"

namespace golf {
namespace {

using testing_support::ServicesTest;

// The active state is set before the tagger is added, so with active false the tagger never gets a
// chance to register. Swapping the two steps would let it register first.
Tagger* Tagged(const std::string& name, std::shared_ptr<Tag> tag, bool active = true) {
  auto* go = eng::GameObject::Create(name);
  go->SetActive(active);
  auto* t = go->AddComponent<Tagger>();
  t->Tag = std::move(tag);
  return t;
}

std::vector<std::string> Names(const std::vector<eng::GameObject*>& objects) {
  std::vector<std::string> out;
  for (auto* o : objects) out.push_back(o->name);
  return out;
}

TEST_F(ServicesTest, TagQueriesByNameAssetAndActivity) {
  auto bumper = Tag::Load("Bumper");
  auto otherBumper = Tag::Create("Bumper");  // a second asset of the same name
  auto fan = Tag::Load("Fan");
  Tagged("A", bumper);
  Tagged("B", otherBumper);
  Tagged("C", fan);
  Tagged("Sleeping", bumper, /*active=*/false);
  // D carries two taggers, one per tag, so it must turn up in searches for Fan and for Bumper
  // alike.
  auto* twice = Tagged("D", fan);
  twice->gameObject().AddComponent<Tagger>()->Tag = bumper;

  using V = std::vector<std::string>;
  EXPECT_EQ(Names(TagsManager::GetObjectsWithTag("Bumper")), (V{"A", "B", "D"}));
  // A search by asset compares the asset itself, not its name: B's tag is also called Bumper but
  // is a different asset, so B is left out.
  EXPECT_EQ(Names(TagsManager::GetObjectsWithTag(bumper)), (V{"A", "D"}));
  EXPECT_EQ(Names(TagsManager::GetObjectsWithTag(otherBumper)), (V{"B"}));
  // The inactive object never registered: only the search of the loaded scenes finds it.
  EXPECT_EQ(Names(TagsManager::GetObjectsWithTag(bumper, true)), (V{"A", "Sleeping", "D"}));
  // A, B and C give one entry each and D gives two, which makes 5; Sleeping is not registered.
  EXPECT_EQ(TagsManager::GetAllTaggedObjects().size(), 5u) << "D is listed once per tagger";
  EXPECT_EQ(TagsManager::GetObjectWithTag("Fan")->name, "C");

  // Starts out pointing at a real object, so the null check below proves that a failed search
  // clears it.
  eng::GameObject* found = &twice->gameObject();
  EXPECT_FALSE(TagsManager::TryGetObjectWithTag("Ghost", found));
  EXPECT_EQ(found, nullptr);
  std::vector<eng::GameObject*> many{found};
  EXPECT_FALSE(TagsManager::TryGetObjectsWithTag(Tag::Create("Fan"), many));
  EXPECT_TRUE(many.empty());
  EXPECT_TRUE(TagsManager::TryGetObjectsWithTag("Fan", many));
  EXPECT_EQ(many.size(), 2u);

  // No match for the plain form: an empty handle and an error in the log.
  EXPECT_EQ(TagsManager::GetObjectWithTag("Ghost"), nullptr);
  EXPECT_TRUE(LogContains("no object carries the tag Ghost"));
}

TEST_F(ServicesTest, TaggersRegisterAndLeaveWithTheirObjects) {
  int created = 0, destroyed = 0;
  TagsManager::OnTaggedObjectInstantiated.AddListener([&](Tagger&) { ++created; });
  TagsManager::OnTaggedObjectDestroyed.AddListener([&](Tagger&) { ++destroyed; });
  Tagger* t = Tagged("A", Tag::Load("Coin"));
  // No frame has run yet, so registration happens while the object is being built.
  EXPECT_EQ(created, 1);
  EXPECT_EQ(TagsManager::activeTaggerCount(), 1u);
  eng::Destroy(&t->gameObject());
  Frames(1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(TagsManager::activeTaggerCount(), 0u);
}

// Sits on the touched object and records who touched it.
struct Inspector : eng::Component, ITagInspector {
  std::vector<std::string> heard;
  void TagTriggerEnter(Tagger& t) override {
    heard.push_back("trigger enter " + t.gameObject().name);
  }
  void TagCollisionExit(Tagger& t) override {
    heard.push_back("collision exit " + t.gameObject().name);
  }
};

TEST_F(ServicesTest, ContactsReachTheEventsAndInspectorsOnlyWhenTheirFlagIsOn) {
  Tagger* ball = Tagged("Ball", Tag::Load("Ball"));
  Tagger* wall = Tagged("Wall", Tag::Load("Wall"));
  auto* inspector = wall->gameObject().AddComponent<Inspector>();
  auto* wallCollider = wall->gameObject().AddComponent<eng::BoxCollider>();
  std::vector<std::string> events;
  TagsManager::OnTaggedTriggerEnter.AddListener([&](Tagger& self, Tagger& other) {
    events.push_back(self.gameObject().name + ">" + other.gameObject().name);
  });
  TagsManager::OnTaggedCollisionExit.AddListener([&](Tagger& self, Tagger& other) {
    events.push_back("exit " + self.gameObject().name + ">" + other.gameObject().name);
  });

  eng::Collision hit;
  hit.gameObject = &wall->gameObject();
  ball->OnTriggerEnter(*wallCollider);  // flags off: nobody hears
  ball->OnCollisionExit(hit);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(inspector->heard.empty());

  // Only the ball's flags are switched on: the tagger that reports the contact decides, while the
  // inspector that hears it is on the wall.
  ball->_triggerEnter = true;
  ball->_collisionExit = true;
  ball->OnTriggerEnter(*wallCollider);
  ball->OnCollisionExit(hit);
  EXPECT_EQ(events, (std::vector<std::string>{"Ball>Wall", "exit Ball>Wall"}));
  EXPECT_EQ(inspector->heard,
            (std::vector<std::string>{"trigger enter Ball", "collision exit Ball"}));
}

}  // namespace
}  // namespace golf
