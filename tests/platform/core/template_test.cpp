// Templates: loading by path, deep copies, references, and broken templates.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "support/engine_test.h"

namespace {

using eng::GameObject;
using eng::Json;
using testing_support::EngineTest;

enum class Mood { Calm, Angry };

// Has one field for each kind of value a template can set, including enums, lists and references.
class Tuned : public eng::Component {
 public:
  int shots = 0;
  float power = 0;
  bool ready = false;
  std::string label;
  eng::Vec3 offset{0};
  eng::Color tint;
  Mood mood = Mood::Calm;
  std::vector<int> table;
  eng::Ref<GameObject> target;
  eng::Ref<Tuned> buddy;
  eng::TemplateRef effect;
  // Not registered as a field, so templates cannot set it. It records what shots held when Awake
  // ran, and -1 means Awake has not run.
  int awakeShots = -1;
  void Awake() override { awakeShots = shots; }
};

// Runs for its side effect at static initialisation. The name table lets templates write "Angry"
// and lets GetField return "Calm" instead of a number.
[[maybe_unused]] const bool moodNames = [] {
  eng::EnumNames<Mood>::names = {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
  return true;
}();

// "TestTuned" is what a template gives as "type", and each field name is the JSON key. A key that
// is not listed here makes the template fail, as the nofield case shows.
eng::TypeRegistration<Tuned> reg("TestTuned", [](auto& t) {
  t.Field("shots", &Tuned::shots)
      .Field("power", &Tuned::power)
      .Field("ready", &Tuned::ready)
      .Field("label", &Tuned::label)
      .Field("offset", &Tuned::offset)
      .Field("tint", &Tuned::tint)
      .Field("mood", &Tuned::mood)
      .Field("table", &Tuned::table)
      .Field("target", &Tuned::target)
      .Field("buddy", &Tuned::buddy)
      .Field("effect", &Tuned::effect);
});

// The references cover three path forms: "Dragger/Club" goes down from the object that holds it,
// "/Dragger" starts at the template's root, and ".." is the parent. The root refers to children
// listed after its own components, so references can only be resolved once the tree exists.
Json PlayerTemplate() {
  return Json::parse(R"json({
    "name": "Player", "tag": "Player", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
    "components": [{"type": "TestTuned", "shots": 5, "power": 0.5, "ready": true, "label": "ball",
                    "offset": [0, 1, 0], "tint": "#FF8000", "mood": "Angry", "table": [1, 2, 3],
                    "target": "Dragger/Club", "buddy": "/Dragger", "effect": "Effects/Spark (1)"}],
    "children": [
      {"name": "Dragger", "components": [{"type": "TestTuned", "target": ".."}],
       "children": [{"name": "Club", "active": false}]}
    ]})json");
}

class TemplateTest : public EngineTest {};

TEST_F(TemplateTest, InstantiateBuildsTheTreeWithFieldsAndReferences) {
  eng::Resources::AddTemplate("Player/Player (copy)", PlayerTemplate());
  GameObject* p = eng::Resources::Instantiate("Player/Player (copy)");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->tag, "Player");
  EXPECT_EQ(p->layer, 3);
  EXPECT_NEAR(p->transform().position().y, 2.f, 1e-6f);
  // The rotation of 90 about y leaves forward pointing along +x.
  EXPECT_NEAR(p->transform().forward().x, 1.f, 1e-5f);
  auto* t = p->GetComponent<Tuned>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->awakeShots, 5) << "fields are set before Awake";
  EXPECT_EQ(t->mood, Mood::Angry);
  EXPECT_EQ(t->table, (std::vector<int>{1, 2, 3}));
  // The green part of #FF8000 is hex 80, which is 128 of 255.
  EXPECT_NEAR(t->tint.g, 128 / 255.f, 1e-6f);
  // Only the path is stored; no template of that name is registered here, and loading still
  // succeeds.
  EXPECT_EQ(t->effect.path, "Effects/Spark (1)");
  // Club is inactive, yet Find and the reference both reach it.
  GameObject* club = &p->transform().Find("Dragger/Club")->gameObject();
  EXPECT_EQ(t->target.get(), club);
  EXPECT_FALSE(club->activeSelf());
  GameObject* dragger = &p->transform().Find("Dragger")->gameObject();
  EXPECT_EQ(t->buddy.get(), dragger->GetComponent<Tuned>());
  EXPECT_EQ(dragger->GetComponent<Tuned>()->target.get(), p);
}

TEST_F(TemplateTest, CopiesOfLiveObjectsAreDeepAndRemapReferences) {
  eng::Resources::AddTemplate("P", PlayerTemplate());
  GameObject* original = eng::Resources::Instantiate("P");
  GameObject* outside = scene().CreateGameObject("Outside");
  // Sets up the cases a copy must tell apart: an empty reference, one that leaves the tree, and
  // the target on the root, which stays inside it.
  original->GetComponent<Tuned>()->buddy = nullptr;
  original->transform().Find("Dragger")->gameObject().GetComponent<Tuned>()->target = outside;
  // 9 differs from the template's 5, so the copy has to take its values from the live object and
  // not from the template.
  original->GetComponent<Tuned>()->shots = 9;

  GameObject* copy = eng::Instantiate(*original);
  ASSERT_NE(copy, original);
  auto* tc = copy->GetComponent<Tuned>();
  EXPECT_EQ(tc->shots, 9);
  EXPECT_FALSE(tc->buddy);
  // Inside the tree: the copy's own club. Outside: the same object as the original's.
  EXPECT_EQ(tc->target.get(), &copy->transform().Find("Dragger/Club")->gameObject());
  EXPECT_EQ(copy->transform().Find("Dragger")->gameObject().GetComponent<Tuned>()->target.get(),
            outside);
  // Round trip: serialising the copy gives what serialising the original gives.
  Json a = eng::Resources::Serialize(*original);
  Json b = eng::Resources::Serialize(*copy);
  // The two target fields point at different clubs, so equal JSON means a reference inside the
  // tree is written relative to that tree.
  EXPECT_EQ(a["components"], b["components"]);
  // Changing the copy leaves the original alone.
  tc->table.push_back(4);
  EXPECT_EQ(original->GetComponent<Tuned>()->table.size(), 3u);
}

TEST_F(TemplateTest, BrokenTemplatesNameThePathAndTheReason) {
  testing_support::TempDir dir;
  // The resource root is shared by the whole process, so the last line points it back at the real
  // assets before the temporary directory goes away.
  eng::Resources::SetRoot(dir.path());
  std::filesystem::create_directories(dir.path() / "Levels Prefabs");
  // The stream is a temporary, so the file is flushed and closed by the end of the statement,
  // before anything loads it. A stream does not create directories, hence the explicit one above.
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / (name + ".json")) << text;
  };
  // The object is cut off after the comma, and the name also checks that spaces and brackets in a
  // path come through.
  write("Levels Prefabs/level (7)", "{ \"name\": \"x\", ");
  write("unknown", R"({"components": [{"type": "NoSuchThing"}]})");
  write("badfield", R"({"components": [{"type": "TestTuned", "shots": "many"}]})");
  write("nofield", R"({"components": [{"type": "TestTuned", "colour": 1}]})");
  write("badref", R"({"components": [{"type": "TestTuned", "target": "Nobody/Here"}]})");
  write("nested", R"({"children": [{"template": "missing/inner"}]})");
  // Keys of the wrong JSON type, and numbers no field can hold.
  write("name5", R"({"name": 5})");
  write("tagarray", R"({"name": "Ball", "tag": ["Player"]})");
  write("layertext", R"({"layer": "3"})");
  // 1e30 is a valid JSON number but far beyond any integer field.
  write("layerhuge", R"({"layer": 1e30})");
  write("activetext", R"({"active": "no"})");
  write("childtemplate", R"({"children": [{"template": 7}]})");
  write("componenttype", R"({"components": [{"type": 7}]})");
  write("componentnumber", R"({"components": [7]})");
  write("enabledtext", R"({"components": [{"type": "TestTuned", "enabled": "yes"}]})");
  write("shotshuge", R"({"components": [{"type": "TestTuned", "shots": 1e20}]})");
  // This is 2^32 + 1, which would turn into a harmless-looking 1 if it were cut down to 32 bits.
  write("shotswide", R"({"components": [{"type": "TestTuned", "shots": 4294967297}]})");
  // A float ends near 3.4e38, so 1e39 fits the parser's double but not the field.
  write("powerhuge", R"({"components": [{"type": "TestTuned", "power": 1e39}]})");
  write("offsethuge", R"({"components": [{"type": "TestTuned", "offset": [0, 1e39, 0]}]})");
  write("positionhuge", R"({"position": [0, 1e300, 0]})");
  write("moodhuge", R"({"components": [{"type": "TestTuned", "mood": 99999999999}]})");
  // Too large even for a double, so the parser itself refuses it and the error is about the JSON,
  // not the field.
  write("numberoverflow", R"({"components": [{"type": "TestTuned", "power": 1e39000}]})");
  // The byte FF never occurs in valid UTF-8.
  write("badutf8", "{\"name\": \"\xff\"}");
  // Generated templates can hold any bytes; the message still shows the value.
  eng::Resources::AddTemplate(
      "badbytes",
      Json{{"components", Json::array({Json{{"type", "TestTuned"}, {"shots", "\xff"}}})}});
  write("notobject", "5");
  // expect is a fragment of the message, not the whole text. Where a template gives no name,
  // messages call the object 'GameObject'.
  struct Case {
    std::string path;
    std::string expect;
  };
  const std::vector<Case> cases = {
      {"Levels Prefabs/level (7)", "not valid JSON"},
      {"Levels Prefabs/level (8)", "no such resource"},
      {"unknown", "unknown component type 'NoSuchThing'"},
      {"badfield", "TestTuned.shots"},
      {"nofield", "no field 'colour'"},
      {"badref", "TestTuned.target"},
      {"nested", "template 'missing/inner'"},
      {"name5", "\"name\": expected a string, got 5"},
      {"tagarray", "\"tag\" on 'Ball': expected a string"},
      {"layertext", "\"layer\": expected a number"},
      {"layerhuge", "\"layer\": number out of range"},
      {"activetext", "\"active\": expected true or false"},
      {"childtemplate", "\"template\": expected a string"},
      {"componenttype", "\"type\": expected a string"},
      {"componentnumber", "must be a JSON object"},
      {"enabledtext", "\"enabled\": expected true or false"},
      {"shotshuge", "TestTuned.shots on 'GameObject': number out of range"},
      {"shotswide", "TestTuned.shots on 'GameObject': number out of range"},
      {"powerhuge", "TestTuned.power on 'GameObject': number out of range"},
      {"offsethuge", "TestTuned.offset on 'GameObject': number out of range"},
      {"positionhuge", "\"position\": number out of range"},
      {"moodhuge", "TestTuned.mood on 'GameObject': number out of range"},
      {"numberoverflow", "not valid JSON"},
      {"badutf8", "not valid JSON"},
      {"badbytes", "TestTuned.shots on 'GameObject': expected a number, got"},
      {"notobject", "must be a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      eng::Resources::Instantiate(c.path);
      // Reached only when nothing was thrown. It records a failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "expected a TemplateError";
    } catch (const eng::TemplateError& e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
      // For the nested case the message is only required to name the inner template, which its
      // expect text already covers.
      if (c.path != "nested") {
        EXPECT_NE(msg.find("'" + c.path + "'"), std::string::npos) << msg;
      }
    }
  }
  // Nothing half-built is left behind.
  EXPECT_TRUE(scene().objects().empty());
  eng::Resources::SetRoot(std::filesystem::path(MG_SOURCE_DIR) / "assets" / "resources");
}

TEST_F(TemplateTest, FieldsCanBeReadAndWrittenByName) {
  GameObject* go = scene().CreateGameObject("x");
  auto* t = go->AddComponent<Tuned>();
  // 0.75 is exact in binary, so going from double to float loses nothing.
  eng::SetField(*t, "power", 0.75);
  EXPECT_FLOAT_EQ(t->power, 0.75f);
  EXPECT_EQ(eng::GetField(*t, "mood"), "Calm");
  EXPECT_THROW(eng::GetField(*t, "nothing"), std::runtime_error);
}

}  // namespace
