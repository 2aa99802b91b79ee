// Lifecycle order of components across creation, activation, destruction and scene loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/find_objects.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using testing_support::EngineTest;

// Shared by the recorders and the tests, in call order. Tests also push markers such as "--frame"
// to show on which side of a step a callback ran, and clear it to drop entries from their own
// preparation.
std::vector<std::string> gLog;

// Logs its callbacks as "id.Callback". The id is read when the callback runs, so one that runs
// before the id is set appears as ".Awake".
class Recorder : public eng::Component {
 public:
  std::string id;
  void Awake() override { gLog.push_back(id + ".Awake"); }
  void OnEnable() override { gLog.push_back(id + ".OnEnable"); }
  void Start() override { gLog.push_back(id + ".Start"); }
  void Update() override {
    if (logUpdates) gLog.push_back(id + ".Update");
  }
  void OnDisable() override { gLog.push_back(id + ".OnDisable"); }
  void OnDestroy() override { gLog.push_back(id + ".OnDestroy"); }
  // Off by default, so tests about creation and destruction can run frames without filling the log
  // with updates.
  bool logUpdates = false;
};

// Behaves exactly like Recorder; what differs is the execution order of -100 it is registered
// with.
class EarlyRecorder : public Recorder {};

// Registered during static initialization, before a test runs. The name is what templates use as
// "type", and the field lets them set the id.
eng::TypeRegistration<Recorder> regRecorder("TestRecorder",
                                            [](auto& t) { t.Field("id", &Recorder::id); });
eng::TypeRegistration<EarlyRecorder> regEarly("TestEarlyRecorder", [](auto& t) {
  t.Field("id", &EarlyRecorder::id);
  t.ExecutionOrder(-100);
});

// On an inactive object Awake has not run yet, so the id is in place for the first entry.
Recorder* Add(GameObject* go, const std::string& id) {
  auto* r = go->AddComponent<Recorder>();
  // Awake already ran with an empty id on an active object; rename and keep the log readable.
  r->id = id;
  return r;
}

using Steps = std::vector<std::string>;

class LifecycleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Cleared after the base setup, so a test starts with an empty log whatever that setup did.
    gLog.clear();
  }
};

// One row of the table: `act` drives the fixture, and the log afterwards must equal `expected`
// exactly, with no extra entries.
struct LifecycleCase {
  const char* name;
  std::function<void(LifecycleTest&)> act;
  Steps expected;
};

TEST_F(LifecycleTest, OrderTable) {
  const std::vector<LifecycleCase> cases = {
      {"created active: awake and enable at once, start before first update",
       [](LifecycleTest& t) {
         GameObject* go = t.scene().CreateGameObject("a");
         auto* r = go->AddComponent<Recorder>();
         // Too late for Awake and OnEnable, which ran inside AddComponent; that is why the
         // expected list starts with entries without an id.
         r->id = "a";
         r->logUpdates = true;
         gLog.push_back("--frame");
         t.Frames(1);
       },
       {".Awake", ".OnEnable", "--frame", "a.Start", "a.Update"}},
      {"created inactive: nothing until activated",
       [](LifecycleTest& t) {
         GameObject* go = t.scene().CreateGameObject("b");
         // Must come before the component is added, or Awake would run straight away.
         go->SetActive(false);
         Add(go, "b");
         t.Frames(2);
         gLog.push_back("--activate");
         go->SetActive(true);
         t.Frames(1);
       },
       {"--activate", "b.Awake", "b.OnEnable", "b.Start"}},
      {"deactivate and reactivate: disable/enable, no second awake or start",
       [](LifecycleTest& t) {
         GameObject* go = t.scene().CreateGameObject("c");
         Add(go, "c");
         t.Frames(1);
         gLog.clear();
         go->SetActive(false);
         go->SetActive(true);
         // Gives a wrong second Start the chance to show up in the log.
         t.Frames(1);
       },
       {"c.OnDisable", "c.OnEnable"}},
      {"destroy is deferred to the end of the frame, children go too",
       [](LifecycleTest& t) {
         GameObject* parent = t.scene().CreateGameObject("p");
         GameObject* child = t.scene().CreateGameObject("k", &parent->transform());
         Add(parent, "p");
         Add(child, "k");
         t.Frames(1);
         gLog.clear();
         // The expected order goes through the whole tree twice: OnDisable for parent and child
         // first, then OnDestroy for both.
         eng::Destroy(parent);
         gLog.push_back("--queued");
         t.Frames(1);
       },
       {"--queued", "p.OnDisable", "k.OnDisable", "p.OnDestroy", "k.OnDestroy"}},
      {"a disabled component is awoken but neither enabled nor started",
       [](LifecycleTest& t) {
         GameObject* go = t.scene().CreateGameObject("d");
         go->SetActive(false);
         auto* r = go->AddComponent<Recorder>();
         r->id = "d";
         // Switched off before activation, so activating the object brings Awake alone. OnEnable
         // follows when the component is switched on, and Start in the next frame.
         r->SetEnabled(false);
         go->SetActive(true);
         t.Frames(1);
         r->SetEnabled(true);
         t.Frames(1);
       },
       {"d.Awake", "d.OnEnable", "d.Start"}},
      {"never-awoken component gets no OnDestroy",
       [](LifecycleTest& t) {
         GameObject* go = t.scene().CreateGameObject("e");
         go->SetActive(false);
         Add(go, "e");
         // The object was never active, so there is no Awake for an OnDestroy to match.
         eng::Destroy(go);
         t.Frames(1);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh engine.
    TearDown();
    // The pairs stay balanced: GoogleTest's own SetUp is undone by the first round, and its
    // TearDown closes the last one.
    SetUp();
    c.act(*this);
    EXPECT_EQ(gLog, c.expected);
  }
}

TEST_F(LifecycleTest, TemplateTreeAwakesAfterWholeTreeExistsInExecutionOrder) {
  eng::Resources::AddTemplate(
      "Test/Tree",
      {
          {"name", "root"},
          {"components", {{{"type", "TestRecorder"}, {"id", "root"}}}},
          {"children",
           {{{"name", "kid"}, {"components", {{{"type", "TestEarlyRecorder"}, {"id", "kid"}}}}}}},
      });
  eng::Resources::Instantiate("Test/Tree");
  // The kid goes first although it is the child, because of its execution order. Awake and
  // OnEnable run as a pair per component, and the ids are filled in from the template before
  // Awake.
  EXPECT_EQ(gLog, (Steps{"kid.Awake", "kid.OnEnable", "root.Awake", "root.OnEnable"}));
}

TEST_F(LifecycleTest, UpdateOrderFollowsExecutionOrderThenCreation) {
  GameObject* go = scene().CreateGameObject("x");
  auto* late = go->AddComponent<Recorder>();
  late->id = "late";
  late->logUpdates = true;
  // Added between the two others, so neither plain creation order nor its reverse gives the
  // expected result.
  auto* early = go->AddComponent<EarlyRecorder>();
  early->id = "early";
  early->logUpdates = true;
  auto* late2 = go->AddComponent<Recorder>();
  late2->id = "late2";
  late2->logUpdates = true;
  Frames(1);
  // The first frame's Start entries are dropped, leaving one frame of updates.
  gLog.clear();
  Frames(1);
  EXPECT_EQ(gLog, (Steps{"early.Update", "late.Update", "late2.Update"}));
}

// Most components leave the per-frame callbacks empty and drop out of those calls;
// the ones that fill them in are still called every frame, in order, through
// additions, disabling and destruction in between.
class LateOnly : public eng::Component {
 public:
  void LateUpdate() override { gLog.push_back("late.LateUpdate"); }
};
class FixedOnly : public eng::Component {
 public:
  void FixedUpdate() override { gLog.push_back("fixed.FixedUpdate"); }
};
// Has no Update of its own; a test for filled-in callbacks must also find one inherited from a
// base class.
class UpdateInherited : public Recorder {};

TEST_F(LifecycleTest, FrameCallbacksReachEveryComponentThatFillsThemIn) {
  GameObject* go = scene().CreateGameObject("calls");
  for (int i = 0; i < 5; ++i) go->AddComponent<eng::Component>();  // all three left empty
  auto* a = go->AddComponent<Recorder>();
  a->id = "a";
  a->logUpdates = true;
  go->AddComponent<LateOnly>();
  auto* b = go->AddComponent<UpdateInherited>();
  b->id = "b";
  b->logUpdates = true;
  go->AddComponent<FixedOnly>();
  // Frames as long as the fixed step give one FixedUpdate per frame, so the expected lists can be
  // exact.
  const float step = eng::Time::fixedDeltaTime;
  Frames(2, step);
  gLog.clear();
  Frames(1, step);
  EXPECT_EQ(gLog, (Steps{"fixed.FixedUpdate", "a.Update", "b.Update", "late.LateUpdate"}));

  // A component added later, early in the order, joins from its first frame.
  auto* early = go->AddComponent<EarlyRecorder>();
  early->id = "early";
  early->logUpdates = true;
  // Drops the entries without an id that AddComponent caused. Start then comes at the head of the
  // frame, even before FixedUpdate.
  gLog.clear();
  Frames(1, step);
  EXPECT_EQ(gLog, (Steps{"early.Start", "fixed.FixedUpdate", "early.Update", "a.Update", "b.Update",
                         "late.LateUpdate"}));

  // Disabled: skipped; enabled again: called again; destroyed: gone.
  gLog.clear();
  // OnDisable is logged inside this call, ahead of the frame's own callbacks.
  a->SetEnabled(false);
  Frames(1, step);
  EXPECT_EQ(gLog, (Steps{"a.OnDisable", "fixed.FixedUpdate", "early.Update", "b.Update",
                         "late.LateUpdate"}));
  gLog.clear();
  a->SetEnabled(true);
  // Destroys the component and not its object. It still gets its update in the first frame, leaves
  // at the end of that frame, and is missing from the second.
  eng::Destroy(b);
  Frames(2, step);
  EXPECT_EQ(gLog, (Steps{"a.OnEnable", "fixed.FixedUpdate", "early.Update", "a.Update", "b.Update",
                         "late.LateUpdate", "b.OnDisable", "b.OnDestroy", "fixed.FixedUpdate",
                         "early.Update", "a.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, SceneLoadDestroysOldObjectsAndKeepsSurvivors) {
  eng::SceneManager::RegisterBuildScene(1, "Menu", [](eng::Scene& s) {
    auto* r = s.CreateGameObject("menuThing")->AddComponent<Recorder>();
    r->id = "menu";
  });
  eng::SceneManager::RegisterBuildScene(2, "Game", [](eng::Scene& s) {
    // The id is set after AddComponent, yet the log below shows "game.Awake": objects built by a
    // scene function wake after the function has returned.
    auto* r = s.CreateGameObject("gameThing")->AddComponent<Recorder>();
    r->id = "game";
  });
  eng::SceneManager::LoadSceneImmediate(1);
  // Created while Menu is the current scene, so it would go with that scene without
  // DontDestroyOnLoad.
  GameObject* keeper = scene().CreateGameObject("keeper");
  Add(keeper, "keeper");
  eng::DontDestroyOnLoad(keeper);
  Frames(1);
  gLog.clear();
  eng::SceneManager::LoadScene(2);  // switches at the end of the frame
  EXPECT_EQ(scene().name(), "Menu");
  Frames(1);
  EXPECT_EQ(scene().name(), "Game");
  // The old scene is completely gone before the new one wakes, and the keeper logs nothing because
  // it is neither disabled nor woken again.
  EXPECT_EQ(gLog, (Steps{"menu.OnDisable", "menu.OnDestroy", "game.Awake", "game.OnEnable"}));
  eng::Ref<GameObject> keeperRef(keeper);
  EXPECT_TRUE(keeperRef);
  EXPECT_EQ(GameObject::Find("keeper"), keeper);
  EXPECT_EQ(GameObject::Find("menuThing"), nullptr);
  // Scenes are registered through static calls and not through the fixture, so the test removes
  // them itself.
  eng::SceneManager::ClearRegistry();
}

TEST_F(LifecycleTest, HandlesAnswerFalseOnceDestroyed) {
  GameObject* go = scene().CreateGameObject("h");
  auto* r = go->AddComponent<Recorder>();
  eng::Ref<GameObject> goRef(go);
  eng::Ref<Recorder> compRef(r);
  eng::Destroy(go);
  EXPECT_TRUE(goRef) << "still there until the end of the frame";
  Frames(1);
  EXPECT_FALSE(goRef);
  EXPECT_FALSE(compRef);
  // A new object reusing the slot is not mistaken for the old one.
  GameObject* other = scene().CreateGameObject("other");
  EXPECT_FALSE(goRef);
  // Compares the pointers as well, in case the new object was given the same place in memory.
  EXPECT_NE(goRef.get(), other);
}

TEST_F(LifecycleTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
  eng::SceneManager::RegisterBuildScene(2, "Game", [](eng::Scene& s) { s.CreateGameObject("g"); });
  auto op = eng::SceneManager::LoadSceneAsync(2);
  // Set before the first frame, so the load can't finish before the hold is in force.
  op->allowSceneActivation = false;
  // Many more frames than the load needs once allowed, to show that it waits for the flag and not
  // for time.
  Frames(10);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(scene().name(), "Game");
  op->allowSceneActivation = true;
  Frames(2);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(scene().name(), "Game");
  eng::SceneManager::ClearRegistry();
}

TEST_F(LifecycleTest, FindByNameTagAndTypeSkipInactive) {
  GameObject* a = scene().CreateGameObject("Player");
  a->tag = "Player";
  GameObject* b = scene().CreateGameObject("Coin");
  b->tag = "Coin";
  GameObject* c = scene().CreateGameObject("Coin");
  c->tag = "Coin";
  Add(c, "c");
  GameObject* child = scene().CreateGameObject("GFx", &a->transform());
  EXPECT_EQ(GameObject::Find("Player"), a);
  // A slash steps down from a named object to its child.
  EXPECT_EQ(GameObject::Find("Player/GFx"), child);
  EXPECT_EQ(GameObject::FindWithTag("Player"), a);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Coin").size(), 2u);
  // This object carries the scene's one Recorder, so the type search finds nothing until its
  // argument asks for inactive objects too.
  c->SetActive(false);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Coin").size(), 1u);
  EXPECT_EQ(eng::FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(eng::FindObjectOfType<Recorder>(true), nullptr);
  EXPECT_EQ(a->transform().Find("GFx"), &child->transform());
  EXPECT_EQ(a->transform().childCount(), 1);
  EXPECT_EQ(a->transform().GetChild(0), &child->transform());
  // The Recorder sits on an unrelated object, so the search must stay on the child's own line of
  // parents.
  EXPECT_EQ(child->GetComponentInParent<Recorder>(), nullptr);
}

}  // namespace
