// Interface elements set from templates and copied live keep their placement.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_test.h"

namespace {

using testing_support::EngineTest;

TEST_F(EngineTest, AnchoredPositionFromTemplatesAndCopies) {
  eng::Resources::AddTemplate("Test/Label", eng::Json::parse(R"({
    "name": "Canvas", "components": [{"type": "Canvas"}],
    "children": [{"name": "Label", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 80], "anchoredPosition": [10, 20]}]}]})"));
  // Nothing runs a frame between here and the position checks, so the placement must already be in
  // force when each instantiate call returns.
  eng::GameObject* root = eng::Resources::Instantiate("Test/Label");
  auto* rect = root->transform().Find("Label")->gameObject().GetComponent<eng::RectTransform>();
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->anchoredPosition(), eng::Vec2(10, 20));

  // Copies the live tree rather than the template, so the label's offset of (10, 20) has to
  // survive cloning a child along with its root.
  eng::GameObject* copy = eng::Instantiate(*root);
  auto* copied = copy->transform().Find("Label")->gameObject().GetComponent<eng::RectTransform>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->anchoredPosition(), eng::Vec2(10, 20));
  Frames(1);
}

// A template image naming a sprite that does not exist loads without it, and says so.
TEST_F(EngineTest, AnImageWithAnUnknownSpriteLoadsBlankAndIsReported) {
  // Emptied first so that a message logged earlier cannot satisfy the search below.
  eng::Log::ClearRecent();
  eng::GameObject* go = eng::Resources::InstantiateJson(
      eng::Json::parse(R"({"name": "Badge", "components": [{"type": "Image", "sprite": "nope"}]})"),
      "Test/Badge");
  ASSERT_NE(go, nullptr);
  auto* image = go->GetComponent<eng::Image>();
  ASSERT_NE(image, nullptr);
  // The component itself must survive the bad name; only its sprite reference stays unset.
  EXPECT_FALSE(image->sprite);
  bool reported = false;
  // One match among the recent messages is enough, since the |= keeps it whatever the later ones
  // say.
  for (auto& m : eng::Log::Recent())
    reported |= m.text.find("no sprite named 'nope'") != std::string::npos;
  EXPECT_TRUE(reported);
  Frames(1);
}

}  // namespace
