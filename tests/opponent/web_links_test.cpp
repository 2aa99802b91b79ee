// The web tool (minigolf --propose-links) on one match course: the shipped web passes
// its check with a proposal for every node, and a web with a strike that stops short
// fails, is mended by --write and then passes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/game_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::GameRun;
using testing_support::RunGameProgram;

const fs::path kCourse0 =
    fs::path(MG_SOURCE_DIR) / "assets" / "resources" / "AI Levels" / "level 0.course.json";

int ProposedLines(const std::string& output) {
  static const std::regex line(
      R"re(\["\d+:\d+,\d+", "\d+:\d+,\d+", "(Auto|Min|Low|Mid|High|Max)"\],  # (holed|reached))re");
  return int(std::distance(std::sregex_iterator(output.begin(), output.end(), line),
                           std::sregex_iterator()));
}

TEST(WebLinks, TheShippedWebPassesWithAProposalFromEveryNode) {
  const GameRun run = RunGameProgram("--propose-links 0");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("check: 11 nodes, 11 links (0 failing), 0 nodes without a link"),
            std::string::npos)
      << run.output;
  // Ten strikes and the node on the cup, where the ball drops in by itself.
  EXPECT_EQ(ProposedLines(run.output), 10) << run.output;
  EXPECT_NE(run.output.find("on the cup"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("every web passes"), std::string::npos) << run.output;
}

TEST(WebLinks, AStrikeThatStopsShortFailsAndWriteMendsTheFile) {
  // The course with the link from the cup's edge turned back into an Auto strike,
  // which is too soft from so close.
  std::ifstream in(kCourse0);
  nlohmann::ordered_json course = nlohmann::ordered_json::parse(in);
  for (auto& link : course["match"]["links"])
    if (link[0] == "2:0,1") link = nlohmann::ordered_json::array({"2:0,1", "2:1,1"});
  const fs::path file =
      fs::temp_directory_path() / ("web-links-" + std::to_string(getpid()) + ".course.json");
  std::ofstream(file) << course.dump(1) << "\n";
  const std::string args = "--propose-links 0 --course '" + file.string() + "'";

  const GameRun broken = RunGameProgram(args);
  EXPECT_EQ(broken.exitCode, 1) << broken.output;
  EXPECT_NE(broken.output.find("FAIL 2:0,1 -> 2:1,1 Auto"), std::string::npos) << broken.output;
  EXPECT_NE(broken.output.find("(1 failing)"), std::string::npos) << broken.output;

  const GameRun mend = RunGameProgram(args + " --write");
  EXPECT_NE(mend.output.find("wrote"), std::string::npos) << mend.output;
  std::ifstream written(file);
  const nlohmann::json mended = nlohmann::json::parse(written);
  int fromEdge = 0;
  for (const auto& link : mended["match"]["links"])
    if (link[0] == "2:0,1") {
      ++fromEdge;
      EXPECT_EQ(link.size(), 3u) << link.dump() << ": the proposal names its weight";
    }
  EXPECT_EQ(fromEdge, 1) << mended["match"]["links"].dump();
  EXPECT_EQ(mended["title"], course["title"]) << "the rest of the file is kept";

  const GameRun again = RunGameProgram(args);
  EXPECT_EQ(again.exitCode, 0) << again.output;
  fs::remove(file);
}

TEST(WebLinks, RefusesAMatchCourseThatIsNotThere) {
  const GameRun run = RunGameProgram("--propose-links 99");
  EXPECT_EQ(run.exitCode, 2) << run.output;
}

}  // namespace
