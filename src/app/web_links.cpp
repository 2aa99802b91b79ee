/*
 * Plays match courses headlessly to test whether strikes along the opponent's way-point links end
 * where they lead, and works out replacement links. RunWebLinksTool reads the options and hands
 * each chosen course to TryCourse, which can put an edited file in the course's place and then
 * runs it in a WebBench. The bench owns the game and one ball shared by its trials, so they run
 * one after another: place the ball, step frames, recover it. TryCourse strikes the authored links
 * first, then searches for proposals, and both results feed WriteLinks when writing is asked for.
 */
#include "app/web_links.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "course/course_builder.h"
#include "course/course_format.h"
#include "course/course_solutions.h"
#include "level/game_names.h"
#include "opponent/ai_manager.h"
#include "opponent/ai_web.h"
#include "opponent/pvp_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/physics/rigidbody.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr int kFramesPerSecond = 60;
// Both limits are upper bounds, 300 and 1200 frames; the loops that use them leave early once the
// ball sleeps.
constexpr int kSettleFrames = 5 * kFramesPerSecond;   // a ball put down comes to rest
constexpr int kStrikeFrames = 20 * kFramesPerSecond;  // a struck ball comes to rest
// Added to the cup's height: with the cup at height 1, a ball below -1 has fallen.
constexpr float kFellBelow = -2.f;                    // under the course: off it

// The table is indexed by the enumerator's number, so its order has to follow golf::AiWeight.
const char* WeightName(golf::AiWeight w) {
  static const char* names[] = {"Auto", "Min", "Low", "Mid", "High", "Max"};
  const int i = static_cast<int>(w);
  return i >= 0 && i < 6 ? names[i] : "?";
}

// "Area 2 Node 1,0" -> "2:1,0", the course file's spelling.
std::string CourseName(const std::string& nodeName) {
  int area = 0, row = 0, column = 0;
  // All three numbers must convert: "Area 2 Node 1" yields two, so it comes back unchanged.
  if (std::sscanf(nodeName.c_str(), "Area %d Node %d,%d", &area, &row, &column) != 3)
    return nodeName;
  return std::to_string(area) + ":" + std::to_string(row) + "," + std::to_string(column);
}

// Counts up from level 0 and stops at the first number without a file: with levels 0, 1 and 3 on
// disk the result is 2.
int MatchCourseCount() {
  int n = 0;
  while (fs::exists(eng::Resources::root() /
                    ("AI Levels/level " + std::to_string(n) + ".course.json")))
    ++n;
  return n;
}

// How a trial ended. Strike first marks a ball that went to sleep as Short, then raises that to
// Reached if it lies at the target node.
enum class End { Reached, Holed, Short, Fell, Moving };

const char* EndName(End e) {
  switch (e) {
    case End::Reached:
      return "reached";
    case End::Holed:
      return "holed";
    case End::Short:
      return "stopped elsewhere";
    case End::Fell:
      return "left the course";
    case End::Moving:
      return "still rolling";
  }
  return "?";
}

// The record of one strike. It doesn't own the nodes it points to; they belong to the bench's
// game, so a Trial mustn't be used after the bench is gone.
struct Trial {
  golf::AiNode* from = nullptr;
  golf::AiNode* to = nullptr;
  golf::AiWeight weight = golf::AiWeight::Auto;
  End end = End::Short;
  eng::Vec3 rest{0};
  // Stays null when the ball is holed while being put down, before a strike.
  golf::AiNode* restNode = nullptr;  // the node nearest where the ball stopped
  bool made() const { return end == End::Reached || end == End::Holed; }
};

// One match course in a headless game, with the opponent's ball held for trials.
class WebBench {
 public:
  // Runs frames until the opponent's ball turns up, 120 at most, and looks for the web and the cup
  // after that. A ball, body or web that isn't found stays null or empty for ready() to report.
  explicit WebBench(int course) : game_(1, 1, course) {
    for (int f = 0; f < 2 * kFramesPerSecond && !ball_; ++f) {
      game_.Frame();
      if (eng::GameObject* b = eng::GameObject::Find("AI Manager/Opponent"))
        if (auto* c = b->GetComponent<golf::AiController>()) {
          ball_ = c;
          rb_ = b->GetComponent<eng::Rigidbody>();
        }
    }
    if (eng::GameObject* w = eng::GameObject::Find("AI Web"))
      if (auto* web = w->GetComponent<golf::AiWeb>()) nodes_ = web->Nodes();
    if (eng::GameObject* pot = eng::GameObject::FindWithTag(golf::tags::kPotArea))
      cup_ = pot->transform().position();
    // Nothing but the trials: no referee, no clock, no player's ball in the way.
    if (golf::PvP_Controller* referee = golf::PvP_Controller::Instance.get()) {
      // The flag is set while the referee can still be reached through Instance, which the next
      // line empties.
      referee->_gameEnd = true;
      golf::PvP_Controller::Instance.reset();
    }
    if (eng::GameObject* player = eng::GameObject::Find(golf::objects::kPlayer))
      player->SetActive(false);
    Frames(2);
  }

  // Has to be true before a trial: PutOn and Strike use the ball, its body and the AiManager
  // without checking them.
  bool ready() const { return ball_ && rb_ && !nodes_.empty() && golf::AiManager::Instance; }
  const std::vector<golf::AiNode*>& nodes() const { return nodes_; }
  eng::Vec3 cup() const { return cup_; }

  // Compares straight-line distances, height included. Of two equally near nodes the earlier in
  // the list wins, and an empty list gives null.
  golf::AiNode* Nearest(const eng::Vec3& p) const {
    golf::AiNode* best = nullptr;
    float bestD = 1e30f;
    for (golf::AiNode* n : nodes_) {
      const float d = eng::Distance(p, n->transform().position());
      if (d < bestD) {
        bestD = d;
        best = n;
      }
    }
    return best;
  }

  // The ball put down on a node and left to settle; false when it drops into the cup
  // there (a node on the cup needs no strike).
  bool PutOn(golf::AiNode& node, eng::Vec3& rest) {
    Place(node.transform().position());
    // A ball still awake after the last of these frames is taken where it is, and the call returns
    // true all the same.
    for (int f = 0; f < kSettleFrames; ++f) {
      Frames(1);
      if (ball_->_pot) {
        // On this path rest keeps the value the caller gave it.
        Recover();
        return false;
      }
      // Sleep is ignored in frames 0, 1 and 2, so a ball just put down has time to start moving.
      if (f > 2 && rb_->IsSleeping()) break;
    }
    rest = ball_->transform().position();
    return true;
  }

  // One strike from the node along a link, as the opponent strikes with no error.
  Trial Strike(golf::AiNode& from, golf::AiNode& to, golf::AiWeight weight) {
    Trial t;
    t.from = &from;
    t.to = &to;
    t.weight = weight;
    eng::Vec3 start{0};
    if (!PutOn(from, start)) {
      // Dropping in while being put down counts as holed, so made() is true without a strike.
      t.end = End::Holed;
      t.rest = start;
      return t;
    }
    golf::AiManager& m = *golf::AiManager::Instance;
    const eng::Vec3 goal = to.transform().position();
    // The direction is level, but the force is chosen from the full distance. From (0,0,0) to
    // (3,1,4) the direction is (0.6,0,0.8) over a flat length of 5, while the distance passed on
    // is about 5.1.
    eng::Vec3 flat = goal - start;
    flat.y = 0;
    const float len = eng::Magnitude(flat);
    const eng::Vec3 dir = len > 1e-5f ? flat / len : eng::Vec3(0);
    const float fraction = golf::WeightFraction(weight, eng::Distance(start, goal), m.MaxDistance);
    // Place set this to the node's own position; the strike starts where the ball settled, so it
    // is moved there.
    ball_->_respawnPos = start;
    rb_->WakeUp();
    rb_->AddForce(dir * fraction * m.MaxForce, eng::ForceMode::Impulse);
    // Stands if no exit below is taken before the frames run out.
    t.end = End::Moving;
    for (int f = 0; f < kStrikeFrames; ++f) {
      Frames(1);
      const eng::Vec3 at = ball_->transform().position();
      // Tested before the height, so a ball that is both holed and low counts as holed.
      if (ball_->_pot) {
        t.end = End::Holed;
        break;
      }
      if (at.y < cup_.y + kFellBelow) {
        t.end = End::Fell;
        break;
      }
      if (f > 2 && rb_->IsSleeping()) {
        t.end = End::Short;
        break;
      }
    }
    t.rest = ball_->transform().position();
    t.restNode = Nearest(t.rest);
    // Reached: the opponent plays its next stroke from the linked node (the nearest
    // node, within the reach of its search).
    if (t.end == End::Short && t.restNode == &to &&
        eng::Distance(t.rest, to.transform().position()) <= m.NodeCheckRadius)
      t.end = End::Reached;
    Recover();
    return t;
  }

 private:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) game_.Frame();
  }
  // Moves the body and the transform to the same point and clears both velocities, so no motion
  // carries over from the trial before.
  void Place(const eng::Vec3& p) {
    ball_->gameObject().SetActive(true);
    rb_->WakeUp();
    rb_->SetPosition(p);
    rb_->SetVelocity(eng::Vec3(0));
    rb_->SetAngularVelocity(eng::Vec3(0));
    ball_->transform().SetPosition(p);
    ball_->_respawnPos = p;
  }
  // A holed ball is taken back for the next trial.
  void Recover() {
    // Drops the ball's pending delayed calls, so that none left from the holing runs during the
    // next trial.
    ball_->CancelInvoke();
    ball_->_pot = false;
    ball_->gameObject().SetActive(true);
  }

  golf::HeadlessLevel game_;
  golf::AiController* ball_ = nullptr;
  eng::Rigidbody* rb_ = nullptr;
  std::vector<golf::AiNode*> nodes_;
  eng::Vec3 cup_{0};
};

// Gives for example "2:1,0 -> 2:2,0 Mid: stopped elsewhere (nearest 2:1,1)".
std::string Describe(const Trial& t) {
  std::string s = CourseName(t.from->gameObject().name) + " -> " +
                  CourseName(t.to->gameObject().name) + " " + WeightName(t.weight) + ": " +
                  EndName(t.end);
  if (t.end == End::Short && t.restNode)
    s += " (nearest " + CourseName(t.restNode->gameObject().name) + ")";
  return s;
}

// The course's name within Resources, without extension. The same name keys the template that
// CourseInPlace adds.
std::string CoursePath(int course) { return "AI Levels/level " + std::to_string(course); }

fs::path CourseFile(int course) {
  return eng::Resources::root() / (CoursePath(course) + ".course.json");
}

// A course file played in place of a match course's own (a course being edited).
class CourseInPlace {
 public:
  // An empty path means no replacement. A file that can't be loaded or built leaves its message in
  // error instead of throwing, so the caller has to test error before playing the course.
  CourseInPlace(int course, const fs::path& file) {
    if (file.empty()) return;
    try {
      golf::BuiltCourse built =
          golf::BuildCourse(golf::LoadCourseFile(file.string()), CoursePath(course));
      eng::Resources::AddTemplate(CoursePath(course), std::move(built.tmpl));
      // Set after the template is in, so the destructor leaves the cache alone when nothing was
      // replaced.
      replaced_ = true;
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  ~CourseInPlace() {
    // The course's own file is read afresh the next time.
    if (replaced_) eng::Resources::ClearCache();
  }
  std::string error;

 private:
  bool replaced_ = false;
};

// Held in the course file's spelling, such as "2:1,0", so the ends compare directly with the JSON
// strings.
struct Link {
  std::string from, to, weight;
};

// The course file with the failing links taken out and the proposed link put in for
// every node left without one. The file keeps its order and layout.
bool WriteLinks(const fs::path& file, const std::vector<Link>& failing,
                const std::vector<Link>& proposed) {
  // ordered_json keeps the keys in the order read, where plain json would sort them.
  nlohmann::ordered_json doc;
  try {
    // The stream closes at the end of this block, before the same path is opened for writing.
    std::ifstream in(file);
    doc = nlohmann::ordered_json::parse(in);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "minigolf: %s cannot be read: %s\n", file.string().c_str(), e.what());
    return false;
  }
  auto& links = doc["match"]["links"];
  nlohmann::ordered_json kept = nlohmann::ordered_json::array();
  // Links kept per starting node; a node that isn't in the map reads as 0 below and so receives
  // its proposal.
  std::map<std::string, int> outgoing;
  for (const auto& l : links) {
    const bool fails = std::any_of(failing.begin(), failing.end(), [&](const Link& f) {
      return l.size() >= 2 && l[0] == f.from && l[1] == f.to;
    });
    if (fails) continue;
    kept.push_back(l);
    if (!l.empty() && l[0].is_string()) ++outgoing[l[0].get<std::string>()];
  }
  for (const Link& p : proposed)
    if (outgoing[p.from] == 0) {
      nlohmann::ordered_json l = nlohmann::ordered_json::array({p.from, p.to});
      // Auto is left unwritten, so such a link has two items instead of three.
      if (p.weight != "Auto") l.push_back(p.weight);
      kept.push_back(l);
      ++outgoing[p.from];
    }
  links = kept;
  std::ofstream out(file);
  out << doc.dump(1) << "\n";
  if (!out) {
    std::fprintf(stderr, "minigolf: %s cannot be written\n", file.string().c_str());
    return false;
  }
  std::printf("  wrote %s\n", file.string().c_str());
  return true;
}

// Checks the authored web, then proposes a link from every node; false when the
// authored web fails. With write, the course file's failing links are replaced.
bool TryCourse(int course, const fs::path& courseFile, bool verbose, bool write) {
  const fs::path file = courseFile.empty() ? CourseFile(course) : courseFile;
  std::printf("match course %d (%s)\n", course, file.string().c_str());
  // Declared before the bench so that the template is in place when the game loads the course, and
  // is cleared after the bench has been destroyed.
  CourseInPlace inPlace(course, courseFile);
  if (!inPlace.error.empty()) {
    std::printf("  the course cannot be built: %s\n", inPlace.error.c_str());
    return false;
  }
  WebBench bench(course);
  if (!bench.ready()) {
    std::printf("  the course has no opponent's ball or no web\n");
    return false;
  }
  const std::vector<golf::AiNode*>& nodes = bench.nodes();
  int links = 0, failed = 0, unlinked = 0;
  std::vector<Link> failing, proposals;
  for (golf::AiNode* n : nodes) {
    if (n->_targets.empty()) {
      ++unlinked;
      std::printf("  FAIL %s has no link\n", CourseName(n->gameObject().name).c_str());
    }
    for (const golf::AiTarget& target : n->_targets) {
      golf::AiNode* to = target.TargetNode.get();
      // A target without a node is neither struck nor counted.
      if (!to) continue;
      ++links;
      const Trial t = bench.Strike(*n, *to, target.Weight);
      if (!t.made()) {
        ++failed;
        failing.push_back({CourseName(n->gameObject().name), CourseName(to->gameObject().name),
                           WeightName(target.Weight)});
      }
      if (!t.made() || verbose)
        std::printf("  %s %s\n", t.made() ? "ok  " : "FAIL", Describe(t).c_str());
    }
  }
  std::printf("  check: %zu nodes, %d links (%d failing), %d nodes without a link\n", nodes.size(),
              links, failed, unlinked);

  // The proposal: from each node, towards the nodes nearer the cup (nearest the cup
  // first), the first weight whose strike holes or reaches its node.
  const eng::Vec3 cup = bench.cup();
  // Height is left out, so nodes are ranked by their distance over the ground.
  auto toCup = [&](golf::AiNode* n) {
    eng::Vec3 d = n->transform().position() - cup;
    d.y = 0;
    return eng::Magnitude(d);
  };
  // The search stops at the first weight that works, so this order is also the order of
  // preference.
  const golf::AiWeight weights[] = {golf::AiWeight::Auto, golf::AiWeight::Min,
                                    golf::AiWeight::Low,  golf::AiWeight::Mid,
                                    golf::AiWeight::High, golf::AiWeight::Max};
  const float reach = golf::AiManager::Instance->MaxDistance;
  std::printf("  proposed \"links\":\n");
  int proposed = 0;
  for (golf::AiNode* n : nodes) {
    const std::string from = CourseName(n->gameObject().name);
    eng::Vec3 rest;
    if (!bench.PutOn(*n, rest)) {
      // Counted as solved, but nothing goes into proposals, so WriteLinks adds no link for this
      // node.
      std::printf("    # %s: on the cup, the ball drops in there\n", from.c_str());
      ++proposed;
      continue;
    }
    // Candidates are strictly nearer the cup, so proposed links can't lead round in a circle. For
    // a node 6 from the cup, others at 6 or 7 are left out, and so is one at 4 if it lies beyond
    // reach.
    std::vector<golf::AiNode*> ahead;
    for (golf::AiNode* m : nodes)
      if (m != n && toCup(m) < toCup(n) &&
          eng::Distance(m->transform().position(), n->transform().position()) <= reach)
        ahead.push_back(m);
    std::sort(ahead.begin(), ahead.end(),
              [&](golf::AiNode* a, golf::AiNode* b) { return toCup(a) < toCup(b); });
    // Points at found, which each strike overwrites; both loops therefore stop at the first
    // success.
    const Trial* best = nullptr;
    Trial found;
    for (golf::AiNode* m : ahead) {
      for (golf::AiWeight w : weights) {
        found = bench.Strike(*n, *m, w);
        if (verbose) std::printf("    tried %s\n", Describe(found).c_str());
        if (found.made()) break;
      }
      if (found.made()) {
        best = &found;
        break;
      }
    }
    if (!best) {
      std::printf("    # %s: no strike from here reaches a node nearer the cup\n", from.c_str());
      continue;
    }
    ++proposed;
    proposals.push_back({from, CourseName(best->to->gameObject().name), WeightName(best->weight)});
    std::printf("    [\"%s\", \"%s\", \"%s\"],  # %s\n", from.c_str(), proposals.back().to.c_str(),
                proposals.back().weight.c_str(), EndName(best->end));
  }
  std::printf("  proposal: %d of %zu nodes have a strike that makes it\n", proposed, nodes.size());
  if (write && (failed > 0 || unlinked > 0)) WriteLinks(file, failing, proposals);
  // Judges the authored links as they were played, so a course whose file was just rewritten still
  // returns false.
  return unlinked == 0 && failed == 0;
}

}  // namespace

// An empty result means the option isn't there and leaves the command line to the caller.
// Otherwise it is the exit code: 0 for a pass, 1 for a failed check, 2 for wrong usage.
std::optional<int> RunWebLinksTool(const golf::CommandLine& cl) {
  const auto& x = cl.extra;
  auto at = std::find(x.begin(), x.end(), std::string("--propose-links"));
  if (at == x.end()) return std::nullopt;
  const int count = MatchCourseCount();
  std::vector<int> courses;
  bool verbose = false, write = false;
  fs::path courseFile;
  // Starts from the first argument, not from the option found above, so options given before it
  // count too.
  for (auto i = x.begin(); i != x.end(); ++i) {
    if (*i == "--propose-links") {
      // The number is optional. "-1" has a single dash, so it is read as a number here and refused
      // by the range test.
      if (i + 1 != x.end() && !(i + 1)->starts_with("--")) {
        const std::string& v = *++i;
        int n = -1;
        auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // The whole word has to be a number: for "2x" parsing stops at the x, and p isn't the end.
        if (ec != std::errc() || p != v.data() + v.size() || n < 0 || n >= count) {
          std::fprintf(stderr, "minigolf: there are %d match courses (0 to %d), not '%s'\n", count,
                       count - 1, v.c_str());
          return 2;
        }
        courses.push_back(n);
      }
    } else if (*i == "--verbose") {
      verbose = true;
    } else if (*i == "--write") {
      write = true;
    } else if (*i == "--course" && i + 1 != x.end()) {
      courseFile = *++i;
    } else {
      std::fprintf(stderr, "minigolf: unknown option '%s' with --propose-links\n", i->c_str());
      return 2;
    }
  }
  if (!courseFile.empty() && courses.size() != 1) {
    std::fprintf(stderr, "minigolf: --course plays a file in place of one match course: give N\n");
    return 2;
  }
  if (courses.empty())
    for (int c = 0; c < count; ++c) courses.push_back(c);
  bool ok = true;
  // TryCourse stands left of &&, so the remaining courses are still played after one fails.
  for (int c : courses) ok = TryCourse(c, courseFile, verbose, write) && ok;
  std::printf("%s\n", ok ? "every web passes" : "a web fails the check");
  return ok ? 0 : 1;
}

}  // namespace app
