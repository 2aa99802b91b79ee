#pragma once
// Application services: the persistent data directory, the development-build
// flag, quitting, and opening a web address in the system browser.

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/event.h"

namespace eng {

class Application {
 public:
  // $XDG_DATA_HOME/minigolf, else ~/.local/share/minigolf; set by --data-dir.
  static const std::filesystem::path& persistentDataPath();
  static void SetPersistentDataPath(std::filesystem::path path);
  // Where files that can always be made again are kept, shared by every run of the
  // game on this machine whatever its data directory ($MINIGOLF_CACHE_DIR, else
  // $XDG_CACHE_HOME/minigolf, else ~/.cache/minigolf). SetCachePath overrides it
  // (an empty path goes back to the default).
  static const std::filesystem::path& cachePath();
  static void SetCachePath(std::filesystem::path path);

  static bool isDevelopmentBuild();
  static void SetDevelopmentBuild(bool dev);

  static bool isHeadless();
  static void SetHeadless(bool headless);

  // Asks the main loop to stop after this frame; quitting is raised first.
  static void Quit();
  static bool quitRequested();
  static Event<>& quitting();

  // Opens http and https addresses in the system browser (no shell involved).
  // Anything else is refused and logged. Returns whether a browser was started.
  static bool OpenURL(const std::string& url);
  // Tests and the headless runner replace the launcher to observe the call.
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);

  // The game goes to the background (window minimised: paused = true) and comes back
  // to the foreground, and the window loses or gains the keyboard focus, as a phone
  // reports an app leaving and returning. Raised on the main thread, on changes only.
  static bool isPaused();
  static void SetPaused(bool paused);
  static Event<bool>& pauseChanged();
  static bool isFocused();
  static void SetFocused(bool focused);
  static Event<bool>& focusChanged();

  static inline int targetFrameRate = 60;
  // Who the program is; the game sets these before it opens a window or reads data.
  static inline std::string productName = "Game";  // the window's title
  static inline std::string dataFolder = "game";   // under the XDG data home
  static inline std::string version = "1.0.0";
  static inline std::string identifier = "org.example.game";

  static void ResetForTests();
};

}  // namespace eng
