/*
 * Turns the argument list into a CommandLine, or into one error message. Parse makes a single pass
 * from left to right: its two lambdas fetch and check the value after an option and move the index
 * past it, and the first mistake ends the parse. Options it does not know are collected in extra
 * for the app's tools. Conflicts between headless and window are settled after the loop, so the
 * order of options does not matter there.
 */
#include "runner/command_line.h"

#include <charconv>

#include "platform/core/clock.h"

namespace golf {

namespace {
// Accepts a string only when all of it is a number: "12x" stops at the x, so p is not end and it
// fails. An empty string, a leading space or plus sign and a value too large for long long fail as
// well, while "-5" passes and is left to the caller's range check.
bool ToInt(const std::string& s, long long& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

// Only returns the text; Parse merely sets help, and printing is left to the caller. The ranges,
// defaults and names here are typed by hand, so a change in Parse or in the defaults of
// CommandLine has to be repeated here.
std::string CommandLine::Usage() {
  return R"(Usage: minigolf [options]

Play:
  --level N            start the game scene on level N (1-based)
  --match N            start the game scene on a match against the computer on
                       match course N (0-based)
  --lucky-shot N       start the game scene on lucky-shot course N (1-based)
  --mini-game N        start the game scene on mini-game course N (1-based)
  --mode M             mode 0 (orchard), 1 (desert island) or 2 (frosty isle)
  --fullscreen         start full screen (F11 toggles)
  --size WxH           window size in pixels (default 540x960)
  --gles               ask for an OpenGL ES 3.0 context
  --quality Q          rendering quality: low, medium or high (default: chosen by
                       the device's memory and graphics)
  --dev                development build: in-game console and developer messages
  --max-fps N          frame-rate cap of a window (default 60; 0: no cap)
  --fps                show the frame rate on screen
  --frame-log FILE     write every frame's times to FILE (CSV, in milliseconds)

Services (remote values, analytics, ads, consent; see docs/services.md):
  --services URL       address of the services server (stored for later runs; also
                       read from MINIGOLF_SERVICES); "none" forgets it. Without one the
                       game plays as a phone without a connection
  --services-config FILE
                       start a private services server on loopback for this run,
                       configured by FILE, and play against it

Headless runs (no window, no sound, fixed 1/60 s frames):
  --headless           run without a window
  --scenario FILE      play a scenario file (see docs/scenarios.md); implies --headless
  --window             play the scenario in a window instead (with --screenshot: the
                       frame after its last step)
  --seed N             seed of the random source (default 1)
  --clock "YYYY-MM-DD HH:MM:SS"
                       set the wall clock (it then advances with game time)
  --data-dir DIR       persistent data directory (default: XDG data home; a fresh
                       temporary folder in headless runs)
  --frames N           stop after N frames
  --screenshot FILE    write the last frame to a PNG file (needs a window or offscreen GL)
  --demo NAME          open a demo scene instead of the game (render, ui)

Courses:
  --check-courses [--level N | --lucky-shot N | --mini-game N | --bonus]
                [--solutions DIR] [--verbose]
                       replay every course's recorded solution headlessly; prints a
                       table and exits 1 unless each level is holed within its shots
                       and each bonus course's strike reaches its best target
  --find-solutions [--level N | --lucky-shot N | --mini-game N | --bonus] [--jobs J] [--write]
                       search for solutions with a bot that drags on the ball
  --propose-links [N] [--course FILE] [--verbose] [--write]
                       strike the opponent's ball along match course N's web (all
                       courses without N): checks that every node has a link and
                       every link is a strike that makes it, proposes a link from
                       each node; --write replaces the failing links in the file

  --help               this text
)";
}

// The arguments must not include the program's name, because a first word without dashes is
// reported as unexpected. A repeated option overwrites the earlier one, and --help does not end
// the parse, so a mistake after it is still an error.
std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args,
                                              std::string& error) {
  CommandLine c;
  // Takes i by reference and moves it onto the value, so the main loop does not read the value as
  // an option. A following word that starts with two dashes counts as a missing value: in "--demo
  // --fps", --demo fails. A single dash is accepted, so "--level -5" gets the clearer range
  // message from number.
  auto value = [&](size_t& i, const std::string& flag) -> std::optional<std::string> {
    if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
      error = flag + " needs a value";
      return std::nullopt;
    }
    return args[++i];
  };
  // Both bounds are inclusive. "--level 0" fails with "--level takes a whole number from 1 to
  // 10000, not '0'". The limits given by the callers also make their casts to narrower types
  // lossless.
  auto number = [&](size_t& i, const std::string& flag, long long min, long long max,
                    long long& out) {
    auto v = value(i, flag);
    if (!v) return false;
    if (!ToInt(*v, out) || out < min || out > max) {
      error = flag + " takes a whole number from " + std::to_string(min) + " to " +
              std::to_string(max) + ", not '" + *v + "'";
      return false;
    }
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    long long n = 0;
    if (a == "--help" || a == "-h")
      c.help = true;
    else if (a == "--headless")
      c.headless = true;
    else if (a == "--dev")
      c.dev = true;
    else if (a == "--gles")
      c.gles = true;
    else if (a == "--fullscreen")
      c.fullscreen = true;
    else if (a == "--window")
      c.window = true;
    else if (a == "--fps")
      c.showFps = true;
    else if (a == "--frame-log") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      c.frameLog = *v;
    } else if (a == "--max-fps") {
      // Zero is a real setting here, no cap, which is why an option that was not given is marked
      // by -1 in the struct.
      if (!number(i, a, 0, 1000, n)) return std::nullopt;
      c.maxFps = static_cast<int>(n);
    } else if (a == "--scenario") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      c.scenario = *v;
      // A scenario runs without a window unless --window is given too; the line after the loop
      // undoes this.
      c.headless = true;
    } else if (a == "--seed") {
      // The bound of 2 to the power 62 fits in long long, and with no negative values let through
      // the cast to unsigned keeps the number unchanged.
      if (!number(i, a, 0, (1LL << 62), n)) return std::nullopt;
      c.seed = static_cast<uint64_t>(n);
    } else if (a == "--clock") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      // The parsed time is thrown away: this only checks the format early, and the text itself is
      // stored.
      if (!eng::DateTime::Parse(*v)) {
        error = "--clock takes \"YYYY-MM-DD HH:MM:SS\", not '" + *v + "'";
        return std::nullopt;
      }
      c.clock = *v;
    } else if (a == "--data-dir") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      c.dataDir = *v;
    } else if (a == "--services") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      // Stored as typed; the word "none" gets no special treatment in the parser.
      c.services = *v;
    } else if (a == "--services-config") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      c.servicesConfig = *v;
    } else if (a == "--frames") {
      if (!number(i, a, 0, 100000000, n)) return std::nullopt;
      c.frames = static_cast<int>(n);
    } else if (a == "--screenshot") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      c.screenshot = *v;
    } else if (a == "--demo") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      c.demo = *v;
    } else if (a == "--level") {
      if (!number(i, a, 1, 10000, n)) return std::nullopt;
      c.level = static_cast<int>(n);
    } else if (a == "--match") {
      // Counted from 0, unlike --level, --lucky-shot and --mini-game, so "--match 0" is the first
      // course and must not be mistaken for an option left out.
      if (!number(i, a, 0, 100, n)) return std::nullopt;
      c.match = static_cast<int>(n);
    } else if (a == "--lucky-shot") {
      if (!number(i, a, 1, 99, n)) return std::nullopt;
      c.luckyShot = static_cast<int>(n);
    } else if (a == "--mini-game") {
      if (!number(i, a, 1, 99, n)) return std::nullopt;
      c.miniGame = static_cast<int>(n);
    } else if (a == "--mode") {
      if (!number(i, a, 0, 2, n)) return std::nullopt;
      c.mode = static_cast<int>(n);
    } else if (a == "--quality") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      // The position in this list is the stored value: low is 0, medium 1 and high 2.
      static const char* kLevels[] = {"low", "medium", "high"};
      // Reset before the search so that an unknown name is noticed even after an earlier good one.
      // In "--quality high --quality ultra" the old 2 would otherwise remain and hide the mistake.
      c.quality = -1;
      for (int q = 0; q < 3; ++q)
        if (*v == kLevels[q]) c.quality = q;
      if (c.quality < 0) {
        error = "--quality takes low, medium or high, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--size") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      // For "540x960" x is 3, so the parts are "540" and "960". "x960" fails on its empty first
      // part and "540x960x2" on its second part, "960x2".
      const size_t x = v->find('x');
      long long w = 0, h = 0;
      // The test for a missing x must come first, since the substr calls rely on a real position.
      // Both sides have to lie between 64 and 8192, inclusive.
      if (x == std::string::npos || !ToInt(v->substr(0, x), w) || !ToInt(v->substr(x + 1), h) ||
          w < 64 || h < 64 || w > 8192 || h > 8192) {
        error = "--size takes WIDTHxHEIGHT, e.g. 540x960, not '" + *v + "'";
        return std::nullopt;
      }
      c.width = static_cast<int>(w);
      c.height = static_cast<int>(h);
    } else if (a.starts_with("--")) {
      // Tool options the app knows (course checker and friends) pass through.
      c.extra.push_back(a);
      // The parser cannot tell whether such an option takes a value, so it passes on a following
      // word without dashes: "--propose-links 4 --write" becomes three entries. In
      // "--check-courses --level 3" the level is still read by its own branch above and lands in
      // level, not in extra.
      if (i + 1 < args.size() && !args[i + 1].starts_with("--")) c.extra.push_back(args[++i]);
    } else {
      // Reached by bare words and by single-dash arguments other than -h.
      error = "unexpected argument '" + a + "' (try --help)";
      return std::nullopt;
    }
  }
  // Done after the loop so that --window wins wherever it stands, over the headless mode set by
  // --scenario and over an explicit --headless.
  if (c.window) c.headless = false;
  return c;
}

}  // namespace golf
