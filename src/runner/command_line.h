#pragma once
// The game's command line: play options, headless runs, services and the course tools.

#include <optional>
#include <string>
#include <vector>

namespace golf {

struct CommandLine {
  bool help = false;
  bool headless = false;
  bool dev = false;
  bool gles = false;
  bool fullscreen = false;
  bool window = false;   // --window: play a scenario in a window (screenshots)
  std::string scenario;  // --scenario FILE
  std::optional<uint64_t> seed;
  std::string clock;       // --clock "YYYY-MM-DD HH:MM:SS"
  std::string dataDir;     // --data-dir DIR
  int frames = -1;         // --frames N: stop after N frames
  std::string screenshot;  // --screenshot FILE (PNG of the last frame)
  std::string demo;        // --demo NAME
  int level = -1;          // --level N (one-based)
  int mode = -1;           // --mode M (0, 1, 2)
  int match = -1;          // --match N: a match on course N (0-based)
  int luckyShot = -1;      // --lucky-shot N: lucky-shot course N (one-based)
  int miniGame = -1;       // --mini-game N: mini-game course N (one-based)
  int width = 540, height = 960;
  int quality = -1;                // --quality low|medium|high (0, 1, 2); -1 chooses by device
  int maxFps = -1;                 // --max-fps N (0: no cap); -1 keeps the default
  bool showFps = false;            // --fps
  std::string frameLog;            // --frame-log FILE
  std::string services;            // --services URL|none: the services server's address
  std::string servicesConfig;      // --services-config FILE: a private server for this run
  std::vector<std::string> extra;  // tool options handled by the app (--check-courses ...)

  // Parses argv; on a mistake returns nullopt and writes the reason to error.
  static std::optional<CommandLine> Parse(const std::vector<std::string>& args, std::string& error);
  static std::string Usage();
};

}  // namespace golf
