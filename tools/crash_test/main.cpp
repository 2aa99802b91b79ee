// crash-test: plays a round that writes save data (a kit bought in the menu, level 1
// won), kills the game at a random moment, then checks the data directory the way
// the next start would find it: every file parses, nothing was found damaged, and
// every value the game had reported as flushed is there (or a later one).
//
//   crash-test [--store] [--rounds N] [--seed S] [--game PATH] [--keep DIR]
//
// --store plays the store's round instead (a kit and a trail bought with coins, a
// dearer trail refused) and kills the game at random moments around the purchases:
// after the restart each purchase is either whole (the item owned and its price
// taken) or absent (neither), never one without the other.
//
// A first round runs uncut: it gives the round's length (kills fall anywhere in it)
// and the order in which each flushed value changes. A `get` line of the round is
// the game's word that the value is on disk: the flushed keys are written through
// before the step after the change runs. The "level 2 open" log line says the same
// of level 2's file.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Options {
  int rounds = 20;
  unsigned seed = 1;
  fs::path game;
  fs::path keep;  // where to leave the data of failed rounds
  fs::path round = fs::path(MG_SOURCE_DIR) / "tools" / "crash_test" / "purchase_and_win.txt";
  fs::path check = fs::path(MG_SOURCE_DIR) / "tools" / "crash_test" / "check.txt";
  bool store = false;
};

// The store round: 1000 coins to start with (500 when even that was never written),
// the Meadow kit for 400 and the Ember trail for 300; the Toxic trail is too dear.
constexpr int kStoreCoins = 1000, kFreshCoins = 500, kKitPrice = 400, kTrailPrice = 300;

struct Run {
  std::vector<json> lines;      // stdout, one JSON value per line
  std::vector<double> arrived;  // seconds from the start to each line's arrival
  std::string errors;           // stderr
  bool killed = false;
  int exitCode = -1;
  double seconds = 0;
};

// Runs the game; kills it with SIGKILL after killAfter seconds when given, counted
// from the start, or from the moment the game logs `startMarker` when one is given.
Run RunGame(const Options& o, const std::vector<std::string>& args, std::optional<double> killAfter,
            const std::string& startMarker = {}) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) {
    std::perror("crash-test: pipe");
    std::exit(2);
  }
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("crash-test: fork");
    std::exit(2);
  }
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    std::vector<std::string> all{o.game.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execv(argv[0], argv.data());
    std::perror("crash-test: cannot start the game");
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Run run;
  std::string outText;
  std::vector<double> newlineTimes;  // when each line of stdout was complete
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  const std::string marker = "\"log\":\"" + startMarker + "\"";
  std::optional<double> clockFrom;  // seconds from the start at which the kill clock starts
  if (startMarker.empty()) clockFrom = 0.0;
  while (open > 0) {
    int waitMs = -1;
    if (killAfter && clockFrom && !run.killed) {
      const double left =
          *clockFrom + *killAfter - std::chrono::duration<double>(Clock::now() - start).count();
      if (left <= 0) {
        kill(pid, SIGKILL);
        run.killed = true;
        continue;
      }
      waitMs = static_cast<int>(left * 1000) + 1;
    }
    if (poll(fds, 2, waitMs) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& f : fds) {
      if (f.fd < 0 || !(f.revents & (POLLIN | POLLHUP))) continue;
      char buf[65536];
      const ssize_t n = read(f.fd, buf, sizeof buf);
      if (n <= 0) {
        close(f.fd);
        f.fd = -1;
        --open;
        continue;
      }
      if (f.fd == out[0]) {
        const double now = std::chrono::duration<double>(Clock::now() - start).count();
        for (ssize_t k = 0; k < n; ++k)
          if (buf[k] == '\n') newlineTimes.push_back(now);
      }
      (f.fd == out[0] ? outText : run.errors).append(buf, static_cast<size_t>(n));
      if (!clockFrom && f.fd == out[0] && outText.find(marker) != std::string::npos)
        clockFrom = std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  // A line cut off by the kill is not a line the game finished writing.
  std::istringstream in(outText);
  std::string line;
  size_t index = 0;
  while (std::getline(in, line)) {
    if (in.eof() && !outText.ends_with('\n')) break;
    const double at = index < newlineTimes.size() ? newlineTimes[index] : run.seconds;
    ++index;
    json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) continue;
    run.lines.push_back(std::move(j));
    run.arrived.push_back(at);
  }
  return run;
}

// The last value the run reported for each key, and whether level 2 was reported open.
struct Witness {
  std::map<std::string, json> values;
  bool level2 = false;
};

Witness Witnessed(const Run& run) {
  Witness w;
  for (const json& j : run.lines) {
    if (j.contains("setting") && !j["value"].is_null()) w.values[j["setting"]] = j["value"];
    if (j.value("log", "") == "level 2 open") w.level2 = true;
  }
  return w;
}

// Problems with the files as the next start would read them.
std::vector<std::string> CheckFiles(const fs::path& dir) {
  std::vector<std::string> problems;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const fs::path& p = it->path();
    if (p.filename() == "cache") {
      it.disable_recursion_pending();  // made again when unusable
      continue;
    }
    if (!it->is_regular_file()) continue;
    const std::string name = p.filename().string();
    if (name.ends_with(".tmp")) continue;  // an unfinished write, never read
    if (name.ends_with(".damaged")) {
      problems.push_back(name + " exists: a file was found damaged");
      continue;
    }
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    if (name.ends_with(".json")) {
      if (json::parse(s, nullptr, false).is_discarded())
        problems.push_back(name + " does not parse");
    } else if (name.ends_with(".jsonl")) {
      if (!s.empty() && !s.ends_with('\n')) problems.push_back(name + " is cut off");
      std::istringstream lines(s);
      std::string line;
      int n = 0;
      while (std::getline(lines, line)) {
        ++n;
        const json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || (n == 1 && !j.contains("store")))
          problems.push_back(name + " line " + std::to_string(n) + " does not parse");
      }
    }
  }
  return problems;
}

// Position of a value in the order the uncut round wrote them; -1 when never written.
int Position(const std::vector<json>& order, const json& v) {
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == v) return static_cast<int>(i);
  return -1;
}

// What the restart found of the store round's purchases, and whether they add up.
std::vector<std::string> StoreProblems(const Run& restart) {
  std::vector<std::string> problems;
  std::optional<int> coins;
  bool kit = false, trail = false, dearTrail = false;
  for (const json& j : restart.lines) {
    if (!j.contains("setting")) continue;
    const std::string key = j["setting"];
    const json& v = j["value"];
    if (key == "Player Coins" && v.is_string()) {
      const json record = json::parse(v.get<std::string>(), nullptr, false);
      if (record.is_object() && record.contains("coins") && record["coins"].is_number_integer())
        coins = record["coins"].get<int>();
    } else if (key == "Kits Available" && v.is_string()) {
      const json record = json::parse(v.get<std::string>(), nullptr, false);
      if (record.is_object())
        for (const json& e : record.value("kitAvailable", json::array()))
          if (e.value("kitCode", "") == "meadow") kit = e.value("isAvailable", false);
    } else if (key == "trail_ember") {
      trail = v.is_number_integer() && v.get<int>() == 1;
    } else if (key == "trail_toxic") {
      dearTrail = v.is_number_integer() && v.get<int>() == 1;
    }
  }
  const int spent = (kit ? kKitPrice : 0) + (trail ? kTrailPrice : 0);
  const bool untouched =
      !kit && !trail && (!coins || *coins == kFreshCoins || *coins == kStoreCoins);
  if (dearTrail) problems.push_back("the trail that was too dear is owned");
  if (!untouched && (!coins || *coins != kStoreCoins - spent))
    problems.push_back(std::string("kit ") + (kit ? "owned" : "not owned") + ", trail " +
                       (trail ? "owned" : "not owned") + ", but the balance is " +
                       (coins ? std::to_string(*coins) : "absent") + " instead of " +
                       std::to_string(kStoreCoins - spent));
  return problems;
}

// Seconds from the start of the run to the line that logged `text` (the uncut round).
std::optional<double> LoggedAt(const Run& run, const std::string& text) {
  for (size_t i = 0; i < run.lines.size(); ++i)
    if (run.lines[i].value("log", "") == text && i < run.arrived.size()) return run.arrived[i];
  return std::nullopt;
}

int Main(const Options& o) {
  const fs::path work = fs::temp_directory_path() / ("minigolf-crash-" + std::to_string(getpid()));
  fs::create_directories(work);
  auto dataArgs = [](const fs::path& dir, const fs::path& scenario) {
    return std::vector<std::string>{"--headless", "--data-dir", dir.string(), "--scenario",
                                    scenario.string()};
  };

  // The uncut round.
  const fs::path refDir = work / "reference";
  const Run ref = RunGame(o, dataArgs(refDir, o.round), std::nullopt);
  if (ref.exitCode != 0) {
    std::fprintf(stderr, "crash-test: the uncut round failed (exit %d):\n%s\n", ref.exitCode,
                 ref.errors.c_str());
    return 2;
  }
  std::map<std::string, std::vector<json>> order;
  for (const json& j : ref.lines)
    if (j.contains("setting") && !j["value"].is_null()) {
      auto& seq = order[j["setting"]];
      if (seq.empty() || seq.back() != j["value"]) seq.push_back(j["value"]);
    }
  std::printf("uncut round: %.2f s, %zu output lines\n", ref.seconds, ref.lines.size());

  std::mt19937 rng(o.seed);
  double from = 0.0, to = ref.seconds * 1.1;
  if (o.store) {
    // Right around the purchases: a little before the first to a little after the last.
    const auto first = LoggedAt(ref, "purchases"), last = LoggedAt(ref, "purchases done");
    if (!first || !last) {
      std::fprintf(stderr, "crash-test: the uncut store round did not log its purchases\n");
      return 2;
    }
    // The uncut round must have bought both, or the kills test nothing.
    const Witness w = Witnessed(ref);
    if (!w.values.contains("trail_ember") || w.values.at("trail_ember") != 1 ||
        w.values.at("Player Coins") != R"({"coins":300})") {
      std::fprintf(stderr, "crash-test: the uncut store round did not buy the kit and the trail\n");
      return 2;
    }
    // From the first purchase's start to a little after the last, counted in each round
    // from its own "purchases" line, so a slow machine moves the kills with the round.
    from = 0.0;
    to = (*last - *first) * 1.25 + 0.02;
    std::printf("kills up to %.3f s after the purchases start\n", to);
  }
  std::uniform_real_distribution<double> when(from, to);
  int corrupt = 0, lost = 0, cut = 0;
  double earliest = 1e9, latest = 0;
  for (int round = 1; round <= o.rounds; ++round) {
    const fs::path dir = work / ("round-" + std::to_string(round));
    const double at = when(rng);
    const Run run =
        RunGame(o, dataArgs(dir, o.round), at, o.store ? std::string("purchases") : std::string());
    if (run.killed) {
      ++cut;
      earliest = std::min(earliest, at);
      latest = std::max(latest, at);
    }
    const Witness w = Witnessed(run);
    std::vector<std::string> problems;
    if (fs::exists(dir)) problems = CheckFiles(dir);
    const bool damaged = !problems.empty();
    // The next start on the same data.
    const Run restart = RunGame(
        o,
        [&] {
          auto args = dataArgs(dir, o.check);
          args.insert(args.end(), {"--level", "1"});
          return args;
        }(),
        std::nullopt);
    if (run.exitCode == 127 || restart.exitCode == 127) {
      std::fprintf(stderr, "crash-test: the game could not be started (%s)\n", o.game.c_str());
      fs::remove_all(work);
      return 2;
    }
    if (restart.exitCode != 0)
      problems.push_back("the restart failed (exit " + std::to_string(restart.exitCode) + ")");
    if (restart.errors.find("damaged") != std::string::npos)
      problems.push_back("the restart found damaged data");
    bool roundLost = false;
    if (o.store)
      for (const std::string& p : StoreProblems(restart)) {
        problems.push_back(p);
        roundLost = true;
      }
    const Witness now = Witnessed(restart);
    for (const auto& [key, value] : w.values) {
      auto it = now.values.find(key);
      const auto& seq = order[key];
      if (it == now.values.end() || Position(seq, it->second) < Position(seq, value)) {
        problems.push_back("\"" + key + "\" was " + value.dump() + " when flushed, is " +
                           (it == now.values.end() ? "absent" : it->second.dump()));
        roundLost = true;
      }
    }
    if (w.level2) {
      std::ifstream in(dir / "LevelsData" / "level0_2Data.json");
      const json j = json::parse(in, nullptr, false);
      if (j.is_discarded() || !j.value("isLevelAvailable", false)) {
        problems.push_back("level 2 was open when flushed and is not");
        roundLost = true;
      }
    }
    corrupt += damaged || (!problems.empty() && !roundLost);
    lost += roundLost;
    if (problems.empty()) {
      fs::remove_all(dir);
    } else {
      std::printf("round %d, killed at %.3f s:\n", round, at);
      for (auto& p : problems) std::printf("  %s\n", p.c_str());
      if (!o.keep.empty()) {
        std::error_code ec;
        fs::create_directories(o.keep, ec);
        fs::copy(dir, o.keep / dir.filename(), fs::copy_options::recursive, ec);
        if (ec) std::printf("  (could not keep the data: %s)\n", ec.message().c_str());
      }
    }
  }
  fs::remove_all(work);
  std::printf("%d rounds, %d killed (from %.3f to %.3f s), %d corrupt, %d lost\n", o.rounds, cut,
              cut ? earliest : 0.0, latest, corrupt, lost);
  return corrupt || lost ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Options o;
  o.game = fs::canonical("/proc/self/exe").parent_path() / "minigolf";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--rounds" && hasValue)
      o.rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--seed" && hasValue)
      o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--game" && hasValue)
      o.game = argv[++i];
    else if (a == "--keep" && hasValue)
      o.keep = argv[++i];
    else if (a == "--store") {
      o.store = true;
      o.round = fs::path(MG_SOURCE_DIR) / "tools" / "crash_test" / "store_purchase.txt";
      o.check = fs::path(MG_SOURCE_DIR) / "tools" / "crash_test" / "store_check.txt";
    } else {
      std::fprintf(stderr,
                   "usage: crash-test [--store] [--rounds N] [--seed S] [--game PATH] [--keep "
                   "DIR]\n");
      return 2;
    }
  }
  if (!fs::exists(o.game)) {
    std::fprintf(stderr, "crash-test: no game program at %s\n", o.game.c_str());
    return 2;
  }
  return Main(o);
}
