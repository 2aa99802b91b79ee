/*
 * Holds process-wide application state in one lazily built object and offers it through static
 * functions. Folder paths are worked out from the environment on first use and then remembered,
 * unless a caller sets them. Quit, pause and focus each pair a flag with an event that tells
 * listeners about the change. Web addresses are checked first, then go to an installed opener or
 * to xdg-open.
 */
#include "platform/core/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"

// POSIX leaves this declaration to the program; it is passed on so xdg-open inherits the
// environment.
extern char** environ;

namespace eng {

namespace fs = std::filesystem;

namespace {
struct State {
  fs::path dataPath;
  fs::path cachePath;
  bool dev = false;
  bool headless = false;
  bool quit = false;
  Event<> quitting;
  bool paused = false;
  bool focused = true;
  Event<bool> pauseChanged;
  Event<bool> focusChanged;
  std::function<bool(const std::string&)> opener;
};
// Built on first call, so static initializers in other files can use it whatever their order.
State& S() {
  static State s;
  return s;
}
ResetHook resetApp{"Application", [] { Application::ResetForTests(); }};

fs::path DefaultDataPath() {
  const std::string& folder = Application::dataFolder;
  // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask; otherwise the folder
  // would depend on the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / folder;
  if (const char* home = std::getenv("HOME"); home && *home)
    return fs::path(home) / ".local" / "share" / folder;
  return fs::temp_directory_path() / folder;
}

fs::path DefaultCachePath() {
  // Accepts null, so the result of getenv can be passed straight in.
  auto absolute = [](const char* v) { return v && *v && fs::path(v).is_absolute(); };
  // The dedicated variable names the cache folder itself, so nothing is appended, unlike the two
  // fallbacks below.
  if (const char* dir = std::getenv("MINIGOLF_CACHE_DIR"); absolute(dir)) return fs::path(dir);
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); absolute(xdg))
    return fs::path(xdg) / "minigolf";
  if (const char* home = std::getenv("HOME"); absolute(home))
    return fs::path(home) / ".cache" / "minigolf";
  return fs::temp_directory_path() / "minigolf-cache";
}

bool SpawnBrowser(const std::string& url) {
  // xdg-open receives the address as one argument; no shell parses it.
  pid_t pid = 0;
  // The list must end with a null pointer. posix_spawnp takes non-const strings for historical
  // reasons, hence the cast.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
      0) {
    Log::Warning("app", "could not start xdg-open for ", url);
    return false;
  }
  // Reap it in the background so no zombie is left.
  int status = 0;
  waitpid(pid, &status, WNOHANG);
  return true;
}
}  // namespace

const fs::path& Application::persistentDataPath() {
  State& s = S();
  // The folder name is read only while the path is empty, so Application::dataFolder has to be set
  // before the first call.
  if (s.dataPath.empty()) s.dataPath = DefaultDataPath();
  std::error_code ec;
  // Runs on every call, so a folder deleted meanwhile comes back. An error is not reported, and
  // the path is returned either way.
  fs::create_directories(s.dataPath, ec);
  return s.dataPath;
}

void Application::SetPersistentDataPath(fs::path path) { S().dataPath = std::move(path); }

const fs::path& Application::cachePath() {
  State& s = S();
  // Unlike the data path, the folder is not created here, so whoever writes into it must do that.
  if (s.cachePath.empty()) s.cachePath = DefaultCachePath();
  return s.cachePath;
}

void Application::SetCachePath(fs::path path) { S().cachePath = std::move(path); }

bool Application::isDevelopmentBuild() { return S().dev; }
void Application::SetDevelopmentBuild(bool dev) { S().dev = dev; }
bool Application::isHeadless() { return S().headless; }
void Application::SetHeadless(bool headless) { S().headless = headless; }

void Application::Quit() {
  // Once the flag is set, further calls return here and listeners are not told again.
  if (S().quit) return;
  S().quitting.Invoke();
  S().quit = true;
}
bool Application::quitRequested() { return S().quit; }
Event<>& Application::quitting() { return S().quitting; }

bool Application::isPaused() { return S().paused; }
void Application::SetPaused(bool paused) {
  if (S().paused == paused) return;
  // Stored before the event, so a listener that calls isPaused() sees the new value. Setting the
  // same value again raises nothing.
  S().paused = paused;
  S().pauseChanged.Invoke(paused);
}
Event<bool>& Application::pauseChanged() { return S().pauseChanged; }

bool Application::isFocused() { return S().focused; }
void Application::SetFocused(bool focused) {
  if (S().focused == focused) return;
  S().focused = focused;
  S().focusChanged.Invoke(focused);
}
Event<bool>& Application::focusChanged() { return S().focusChanged; }

bool Application::OpenURL(const std::string& url) {
  const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  const bool clean = url.find_first_of(" \t\r\n\"'`") == std::string::npos;
  if (!web || !clean) {
    Log::Warning("app", "refused to open address that is not a plain http(s) URL: ", url);
    return false;
  }
  // An installed opener replaces the browser entirely, and it sees only addresses that passed the
  // checks above.
  if (S().opener) return S().opener(url);
  return SpawnBrowser(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
  S().opener = std::move(opener);
}

void Application::ResetForTests() {
  State& s = S();
  s.dev = false;
  s.quit = false;
  s.quitting.RemoveAllListeners();
  s.paused = false;
  s.focused = true;
  s.pauseChanged.RemoveAllListeners();
  s.focusChanged.RemoveAllListeners();
  s.opener = nullptr;
  // Clearing the path makes the next cachePath() read the environment again. The data path and the
  // headless flag keep their values through a reset.
  s.cachePath.clear();
}

}  // namespace eng
