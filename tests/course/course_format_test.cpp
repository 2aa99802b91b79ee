// Reading course files: what a valid file turns into, and the message a broken
// one gives (file, place, reason).

#include "course/course_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "course/course_builder.h"
#include "course/deactivate_pipes.h"
#include "course/waterfall_offset.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "support/engine_test.h"

namespace {

using golf::CellKind;
using golf::CourseError;
using golf::Dir;

// One small grid holds a case of most kinds. Columns come first in at(column, row), so at(0, 1) is
// the '^' at the start of the second row and at(2, 1) reads the last character of the heights row
// "0 1". The blanks in the heights sit under the gap '_' and the empty cell ' ', which have no
// height to give.
TEST(CourseFormat, GridHeightsAndPiecesAreRead) {
  const auto d = golf::ParseCourse(R"({
    "title": "T", "par": 2, "allowedShots": 4, "completionReward": 70,
    "grid":    ["..H", "^_.", "S o"],
    "heights": ["111", "0 1", "1 1"],
    "pieces": [{"type": "pipe", "path": [[0, 0, 4], [2, 2, 0]]},
               {"type": "tree", "at": [-1.5, 3], "scale": 1.2}]
  })",
                                   "t.course.json");
  EXPECT_EQ(d.width, 3);
  EXPECT_EQ(d.depth, 3);
  EXPECT_EQ(d.at(2, 0).kind, CellKind::Cup);
  EXPECT_EQ(d.at(0, 1).kind, CellKind::Slope);
  EXPECT_EQ(d.at(0, 1).dir, Dir::North);
  EXPECT_EQ(d.at(1, 1).kind, CellKind::Gap);
  EXPECT_EQ(d.at(1, 2).kind, CellKind::Void);
  EXPECT_EQ(d.at(2, 2).kind, CellKind::Bumper);
  EXPECT_EQ(d.at(2, 1).level, 1);
  EXPECT_EQ(d.allowedShots, 4);
  EXPECT_EQ(d.completionReward, 70);
  ASSERT_EQ(d.pieces.size(), 2u);
  EXPECT_STREQ(golf::PieceTypeName(d.pieces[0]), "pipe");
  // std::get throws if the first piece is not a pipe, so this also confirms the variant's type,
  // beyond the name checked above.
  EXPECT_EQ(std::get<golf::PipePiece>(d.pieces[0]).path.size(), 2u);
  // A slope rises one step across its cell towards its arrow.
  EXPECT_NEAR(d.LevelAt({0, 1.45f}), 0.05f, 1e-4f);
  // Row 1 spans 0.5 to 1.5 in grid coordinates and its cell has height 0. The arrow points north,
  // to row 0, so 1.45 is 0.05 in from the low edge and gives level 0.05, while 0.55 is 0.95 in and
  // gives 0.95.
  EXPECT_NEAR(d.LevelAt({0, 0.55f}), 0.95f, 1e-4f);
  // The grid is centred on the origin, row 0 at the far (+Z) end.
  EXPECT_GT(d.World({0, 0}).z, d.World({0, 2}).z);
  // With three columns, column 1 is the middle one, so its centre lies at x = 0.
  EXPECT_FLOAT_EQ(d.World({1, 1}).x, 0.f);
}

// Each text is well-formed JSON that must be refused for its size alone: a grid with a row of 101
// columns, a grid of 101 rows, and a pipe whose points are acceptable one by one but whose length
// is not.
TEST(CourseFormat, GridsAndPipesAreBounded) {
  const std::string wide(101, '.');
  // Every element is built as a std::string, since a braced list in a range-for needs one common
  // type. The lambdas are called on the spot to generate the long parts.
  for (const std::string& text :
       {R"({"grid": ["S", "H", ")" + wide + R"("]})",
        R"({"grid": [)" +
            [] {
              std::string rows;
              // Row 0 is the start and row 1 the cup, so the grid has exactly one of each and
              // cannot be refused for lacking them. The comma goes before every row but the first.
              for (int i = 0; i < 101; ++i)
                rows += std::string(i ? "," : "") + (i == 0 ? "\"S\"" : i == 1 ? "\"H\"" : "\".\"");
              return rows;
            }() +
            "]}",
        // Back and forth across the grid until the pipe is far too long.
        R"({"grid": ["S.", ".H"], "pieces": [{"type": "pipe", "path": [)" +
            [] {
              std::string points;
              // Fifty points make 49 legs of 39 cells each, from column -19 to 20, which is 1911
              // cells of pipe. Both columns lie inside the -20 to 21 that a grid two cells wide
              // allows, so no single point is out of range.
              for (int i = 0; i < 50; ++i)
                points += std::string(i ? "," : "") + "[" + (i % 2 ? "20" : "-19") + ", 0, 0]";
              return points;
            }() +
            "]}]}"}) {
    // The texts run to hundreds of characters, so a failure shows only the beginning, which is
    // enough to tell the three apart.
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_THROW(golf::ParseCourse(text, "big.course.json"), CourseError);
  }
}

// Each case breaks one thing in an otherwise small course and looks for the part of the message
// that tells a course maker where and why. The messages are part of the contract: rewording one
// means changing its case here.
TEST(CourseFormat, BrokenFilesNameThePlaceAndTheReason) {
  struct Case {
    const char* text;
    // A fragment of the message, not the whole of it, so cases can leave out the line number or
    // the end of the sentence.
    const char* expect;
  };
  // Rows, columns, pieces and lines count from 1: the 'x' at index 2 of the first row is reported
  // as column 3. The huge values of 'par' catch narrowing before the range check: 4294967297 is
  // 2^32 + 1 and would turn into a valid 1 in 32 bits, as would -4294967295. Likewise 1e39 is
  // beyond a float and 1e39000 beyond a double. Line breaks inside the raw strings are deliberate,
  // because they move the fault to the line expected.
  const Case cases[] = {
      {R"({"grid": ["S.", ".H"],
  "par": 2,, "allowedShots": 3})",
       "line 2"},
      {R"({"grid": ["S.x", "..H"]})", "grid row 1, column 3: unknown cell 'x'"},
      {R"({"grid": ["..", ".H"]})", "exactly one start 'S', found 0"},
      {R"({"grid": ["SH", "HH"]})", "exactly one cup 'H', found 3"},
      {R"({"grid": ["S.", ".H"], "heights": ["00"]})", "'heights' has 1 rows but 'grid' has 2"},
      {R"({"grid": ["S.", ".H"], "heights": ["00", "0!"]})",
       "heights row 2, column 2: '!' is not a height"},
      {R"({"grid": ["S.", ".H"], "parr": 2})", "unknown key 'parr'"},
      {R"({"grid": ["S.", ".H"], "par": 5, "allowedShots": 3})", "'allowedShots' is below 'par'"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "tree", "at": [0, 0]}, {"type": "trampoline"}]})",
       "piece 2 (trampoline): unknown piece type 'trampoline'"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "pipe", "path": [[0, 0, 0]]}]})",
       "piece 1 (pipe): 'path' needs at least two points"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "spiral", "at": [0, 0], "top": 0, "bottom": 2}]})",
       "piece 1 (spiral): 'top' must be higher than 'bottom'"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "fan", "at": [0, 0], "blades": 3}]})",
       "piece 1 (fan): 'blades' must be 2 or 4"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "rotator", "at": [0]}]})",
       "piece 1 (rotator): 'at' must be [column, row]"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "bumper", "at": [0, 0], "radus": 1}]})",
       "piece 1 (bumper): unknown key 'radus'"},
      {R"({"grid": ["S.", ".H"], "cell": 0.5})", "too small for the cup"},
      // Numbers outside what a course can hold name the line and the field.
      {R"({"grid": ["S.", ".H"],
  "par": 4294967297})",
       "line 2: 'par' must be from 1 to 20, got 4294967297"},
      {R"({"grid": ["S.", ".H"], "par": -4294967295})", "'par' must be from 1 to 20"},
      {R"({"grid": ["S.", ".H"], "par": 18446744073709551615})", "'par' must be from 1 to 20"},
      {R"({"grid": ["S.", ".H"],
  "pieces": [
    {"type": "tree",
     "at": [1e39, 0]}]})",
       "line 4: piece 1 (tree): the column of 'at' must be from -20 to 21, got 1e+39"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "pipe", "path": [[0, 0, 0], [20000000, 0, 0]]}]})",
       "piece 1 (pipe): the column of 'path' point 2 must be from -20 to 21"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "pipe", "path": [[0, 0, 0], [0, 1, 1e9]]}]})",
       "piece 1 (pipe): 'path' point 2 must be from -50 to 100"},
      {R"({"grid": ["S.", ".H"],
  "pieces": [{"type": "tree", "at": [0, 0]},
             {"type": "rotator", "at": [0, 0], "speed": 1e30}]})",
       "line 3: piece 2 (rotator): 'speed' must be from -3600 to 3600"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "spiral", "at": [0, 0], "turns": 1e6}]})",
       "piece 1 (spiral): 'turns' must be at most 20"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "block", "at": [0, 0], "size": [1, 1e30, 1]}]})",
       "piece 1 (block): 'size' must be three numbers"},
      {R"({"grid": ["S.", ".H"], "cell": 1e30})", "'cell' must be at most 10"},
      {R"({"grid": ["S.", ".H"],
  "pieces": [{"type": "tree", "at": [0, 1e39000]}]})",
       "line 2: '1e39000' is too large"},
      {"{\"grid\": [\"S.\",\n \".H\x7f\"]}", "line 2: grid row 2, column 3: unknown cell '\\x7f'"},
      // Zones name pieces that exist and draw something; taking away only what rolls on nothing.
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "pipezone", "from": [0, 0], "to": [1, 1], "hides": [2]}]})",
       "piece 1 (pipezone): 'hides' names piece 2, but the course has 1 pieces"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "pipezone", "from": [0, 0], "to": [1, 1], "hides": [1]}]})",
       "'hides' names piece 1, a pipezone, which draws nothing to hide"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "block", "at": [0, 0]},
         {"type": "pipezone", "from": [0, 0], "to": [1, 1], "hiding": "deactivate", "hides": [1]}]})",
       "'hides' names piece 1, a block; \"deactivate\" hides only pipes and scenery"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "pipezone", "from": [0, 0], "to": [1, 1], "hides": []}]})",
       "piece 1 (pipezone): 'hides' must list the numbers of the pieces to hide"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "pipezone", "from": [0, 0], "to": [1, 1], "hides": [0.5]}]})",
       "each of 'hides' must be a piece number from 1"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "tree", "at": [0, 0]},
         {"type": "pipezone", "from": [0, 0], "to": [0, 1], "hides": [1]}]})",
       "'from' and 'to' must be opposite corners of an area"},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "tree", "at": [0, 0]},
         {"type": "pipezone", "from": [0, 0], "to": [1, 1], "hiding": "vanish", "hides": [1]}]})",
       "'hiding' must be \"transparent\" or \"deactivate\""},
      {R"({"grid": ["S.", ".H"], "pieces": [{"type": "waterfall", "at": [0, 0], "height": 1e9}]})",
       "piece 1 (waterfall): 'height' must be at most 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // Parsing and building share one try, so a case passes whichever of the two raises the
      // CourseError.
      golf::BuildCourse(golf::ParseCourse(c.text, "bad.course.json"), "Test/bad");
      // This records a failure without leaving the loop, so one course wrongly accepted does not
      // hide the results of the later cases.
      ADD_FAILURE() << "accepted a broken course";
    } catch (const CourseError& e) {
      const std::string what = e.what();
      // Searching backwards from position 0 can match only at the start, so the message has to
      // begin with the file name rather than merely contain it.
      EXPECT_EQ(what.rfind("bad.course.json", 0), 0u) << what;
      EXPECT_NE(what.find(c.expect), std::string::npos) << what;
    }
  }
}

using eng::GameObject;

// Adds nothing to the engine fixture but a suite name. The last test of the file uses it too, from
// outside the unnamed namespace, whose names stay visible in this file.
class CourseResources : public testing_support::EngineTest {};

// A broken course has to surface as the TemplateError that callers of Instantiate handle, still
// carrying the parser's reason. The test points the resource root at a temporary folder, so the
// order of setup and restoring matters.
TEST_F(CourseResources, ABrokenCourseFailsToLoadAsATemplateNamingItsPath) {
  // Declared before the guard, so it is destroyed after it: the root is back on the real resources
  // before the folder is removed.
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Courses");
  // The unnamed stream closes at the end of the statement, so the text is on disk before anything
  // loads it. The grid has a start but no cup.
  std::ofstream(dir.path() / "Courses" / "broken (1).course.json") << R"({"grid": ["S.", ".."]})";
  std::ofstream(dir.path() / "Courses" / "fine.course.json") << R"({"grid": ["S", ".", "H"]})";
  // Restores the root from a destructor, so it also happens when a failed ASSERT returns early or
  // an exception leaves the test. Otherwise later tests would look for their resources in the
  // temporary folder.
  struct RootGuard {
    ~RootGuard() {
      eng::Resources::SetRoot(std::filesystem::path(MG_SOURCE_DIR) / "assets" / "resources");
    }
  } restoreRoot;
  // The course materials come from the real resources.
  std::filesystem::create_directory_symlink(eng::Resources::root() / "Materials",
                                            dir.path() / "Materials");
  // Must follow the symlink above, whose target is taken from the root still in force there.
  eng::Resources::SetRoot(dir.path());
  try {
    eng::Resources::Instantiate("Courses/broken (1)");
    ADD_FAILURE() << "a course without a cup loaded";
  } catch (const eng::TemplateError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("Courses/broken (1)"), std::string::npos) << what;
    // The reason found by the course parser must survive being wrapped in the template error.
    EXPECT_NE(what.find("exactly one cup"), std::string::npos) << what;
  }
  // A good course in the same folder loads by its resource path.
  eng::GameObject* level = eng::Resources::Instantiate("Courses/fine");
  ASSERT_NE(level, nullptr);
  // The object is named after the last part of the resource path, without folder or extension.
  EXPECT_EQ(level->name, "fine");
  EXPECT_NE(level->transform().Find("Player Position"), nullptr);
}

}  // namespace

TEST_F(CourseResources, AZoneHidesThePiecesItNamesAndAPipesTubeStaysForTheBall) {
  // The numbers in 'hides' count all pieces in file order, while object names count within a kind:
  // piece 2 is "Tree 1" and piece 5 is "Waterfall 1". The second zone gives no 'hiding' and so
  // gets the see-through default.
  const char* text = R"({"grid": ["..H", "...", "S.."],
    "pieces": [{"type": "pipe", "path": [[0, 1, 0], [2, 1, 0]]},
               {"type": "tree", "at": [-1.5, 1]},
               {"type": "pipezone", "from": [-0.5, 0.5], "to": [2.5, 1.5], "hiding": "deactivate", "hides": [1, 2]},
               {"type": "pipezone", "from": [-0.5, 0.5], "to": [2.5, 1.5], "hides": [1]},
               {"type": "waterfall", "at": [1, -1], "facing": 90}]})";
  const golf::BuiltCourse built =
      golf::BuildCourse(golf::ParseCourse(text, "zones.course.json"), "Test/zones");
  GameObject* root = eng::Resources::InstantiateJson(built.tmpl, "Test/zones");
  // The zones are inspected only after a frame has run, which matters for the materials checked
  // below.
  Frames(1);
  std::vector<golf::DeactivatePipes*> zones =
      root->GetComponentsInChildren<golf::DeactivatePipes>();
  ASSERT_EQ(zones.size(), 2u);
  GameObject* pipe = GameObject::Find("Pipe 1");
  ASSERT_NE(pipe, nullptr);
  GameObject* shell = GameObject::Find("Pipe 1/Shell");
  ASSERT_NE(shell, nullptr);
  GameObject* tree = GameObject::Find("Tree 1");
  ASSERT_NE(tree, nullptr);
  using H = golf::DeactivatePipes::HidingType;
  // Sorts the zones by their hiding type, so the test does not depend on the order in which the
  // search returns them.
  golf::DeactivatePipes* away = zones[0]->hidingType == H::DEACTIVATION ? zones[0] : zones[1];
  golf::DeactivatePipes* seeThrough = away == zones[0] ? zones[1] : zones[0];
  ASSERT_EQ(away->gameObjects.size(), 2u);
  // Deactivating the whole pipe would take away its tube as well, so this zone is given only the
  // Shell child. The see-through zone below can name the whole pipe, because it leaves the objects
  // active.
  EXPECT_EQ(away->gameObjects[0].get(), shell) << "the tube the ball rolls in stays";
  // The targets keep the order of the 'hides' list.
  EXPECT_EQ(away->gameObjects[1].get(), tree);
  ASSERT_EQ(seeThrough->gameObjects.size(), 1u);
  EXPECT_EQ(seeThrough->gameObjects[0].get(), pipe);
  EXPECT_FALSE(seeThrough->mats.empty());
  // The zones catch the ball without taking presses meant for it.
  for (golf::DeactivatePipes* z : zones) {
    auto* box = z->gameObject().GetComponent<eng::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(z->gameObject().layer, eng::LayerMask::NameToLayer("Ignore Raycast"));
  }
  GameObject* fall = GameObject::Find("Waterfall 1");
  ASSERT_NE(fall, nullptr);
  EXPECT_NE(fall->GetComponent<golf::Waterfall_offset>(), nullptr);
  // Checks for the base Collider type, so neither a solid shape nor a trigger may be attached to
  // the waterfall itself.
  EXPECT_TRUE(fall->GetComponents<eng::Collider>().empty())
      << "the ball passes through falling water";
}
