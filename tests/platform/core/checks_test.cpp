// Programmer mistakes are caught where they happen, in the build the tests run.
#include <gtest/gtest.h>

#include "platform/core/check.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using testing_support::EngineTest;

class Spinner : public eng::Component {
 public:
  int turns = 0;
};
// A second level below Component, so that casts can go up and down more than one step.
class Fan : public Spinner {};

using ChecksDeathTest = EngineTest;

TEST(CheckBuild, ChecksAreCompiledIntoTheTestBuild) {
  // The suite must run with the checks on, or the death tests below prove nothing.
  EXPECT_EQ(MG_CHECKS, 1);
}

TEST_F(ChecksDeathTest, AStaleRefIsCaughtWhenDereferenced) {
  GameObject* go = scene().CreateGameObject("Spinner");
  eng::Ref<Spinner> spinner = go->AddComponent<Spinner>();
  // Destroys at once instead of at the end of the frame, so the Ref is stale on the very next
  // line.
  eng::DestroyImmediate(go);
  EXPECT_FALSE(spinner);  // testing it is fine
  EXPECT_EQ(spinner.get(), nullptr);
  // EXPECT_DEATH runs the statement in a child process, so the objects here stay usable for the
  // checks that follow.
  EXPECT_DEATH(spinner->turns = 1, "dereferenced a Ref whose object is destroyed");
  EXPECT_DEATH((void)*eng::Ref<Spinner>(), "was never set");
}

TEST_F(ChecksDeathTest, AParentLoopIsRefused) {
  GameObject* a = scene().CreateGameObject("a");
  GameObject* b = scene().CreateGameObject("b");
  b->transform().SetParent(&a->transform());
  // The parent is already above b, so this would close a circle of two; the next line tries a
  // circle of one.
  EXPECT_DEATH(a->transform().SetParent(&b->transform()), "SetParent would make a loop");
  EXPECT_DEATH(a->transform().SetParent(&a->transform()), "SetParent would make a loop");
  // The parent has one child, so 1 is the first index out of range.
  EXPECT_DEATH(a->transform().GetChild(1), "GetChild index out of range");
}

TEST_F(EngineTest, RefCastChecksTheTypeAndUpCastsStayImplicit) {
  GameObject* go = scene().CreateGameObject("Fan");
  Fan* fan = go->AddComponent<Fan>();
  eng::Ref<Spinner> asSpinner = eng::Ref<Fan>(fan);  // up-cast: implicit
  eng::Ref<eng::Component> asComponent = asSpinner;
  EXPECT_EQ(eng::RefCast<Fan>(asComponent).get(), fan);
  // A wrong type gives an empty Ref rather than a failed check, so callers can use RefCast to ask
  // for a type.
  EXPECT_EQ(eng::RefCast<Fan>(eng::Ref<eng::Component>(go->AddComponent<Spinner>())).get(),
            nullptr);
  static_assert(!std::is_convertible_v<eng::Ref<eng::Component>, eng::Ref<Fan>>,
                "a down-cast must be written as RefCast");
}

}  // namespace
