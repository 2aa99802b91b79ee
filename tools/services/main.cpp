// minigolf-services: the game's services server on the loopback interface.
//
//   minigolf-services --config FILE [--port N] [--port-file FILE] [--data-dir DIR]
//                     [--control] [--max-body BYTES]
//
// Port 0 (the default) picks a free port; the chosen one is printed and, with
// --port-file, written to that file once the server accepts connections.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "services_server.h"

namespace {

const char* kUsage =
    "usage: minigolf-services --config FILE [options]\n"
    "  --config FILE      the server's configuration (see docs/services.md)\n"
    "  --port N           loopback port to listen on; 0 picks a free one (default 0)\n"
    "  --port-file FILE   write the port to FILE once listening\n"
    "  --data-dir DIR     where received events and reports are kept (default services-data)\n"
    "  --control          serve the /v1/control endpoints that tests use\n"
    "  --max-body BYTES   largest request body accepted (default 65536)\n";

// Accepts a whole decimal number within lo to hi. The empty test is needed because strtol leaves
// end on the terminator for "", which would otherwise pass as 0; "80x" fails as end stops at the
// x. errno is cleared first since strtol sets it on overflow but never resets it. out is written
// even when the result is false.
bool ParseInt(const std::string& s, long lo, long hi, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && *end == '\0' && errno == 0 && out >= lo && out <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string configFile, portFile, dataDir = "services-data";
  long port = 0, maxBody = 64 * 1024;
  bool control = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and advances the loop's own i, so the next pass starts
    // beyond the value. Whatever follows counts as the value, even text beginning with dashes. The
    // pointer stays valid because args is not changed after it is built.
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "minigolf-services: %s needs a value\n", name);
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--config") {
      auto v = value("--config");
      if (!v) return 2;
      configFile = *v;
    } else if (a == "--port") {
      auto v = value("--port");
      if (!v || !ParseInt(*v, 0, 65535, port)) {
        std::fprintf(stderr, "minigolf-services: --port takes a number from 0 to 65535\n");
        return 2;
      }
    } else if (a == "--port-file") {
      auto v = value("--port-file");
      if (!v) return 2;
      portFile = *v;
    } else if (a == "--data-dir") {
      auto v = value("--data-dir");
      if (!v) return 2;
      dataDir = *v;
    } else if (a == "--max-body") {
      auto v = value("--max-body");
      if (!v || !ParseInt(*v, 1024, 64L * 1024 * 1024, maxBody)) {
        std::fprintf(stderr, "minigolf-services: --max-body takes 1024 to 67108864 bytes\n");
        return 2;
      }
    } else if (a == "--control") {
      control = true;
    } else {
      std::fprintf(stderr, "minigolf-services: unknown option '%s'\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (configFile.empty()) {
    std::fprintf(stderr, "minigolf-services: --config FILE is required\n%s", kUsage);
    return 2;
  }
  std::string error;
  // From here failures exit with 1; mistakes on the command line exit with 2.
  auto config = services::ServicesServer::LoadConfig(configFile, error);
  if (!config) {
    std::fprintf(stderr, "minigolf-services: %s\n", error.c_str());
    return 1;
  }

  // SIGINT and SIGTERM are taken by a waiting thread, which stops the server.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before the server starts: new threads inherit this mask, and a thread with SIGTERM
  // unblocked could take it and end the process without reaching Stop().
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the peer has closed then fails with an error instead of killing the
  // process.
  signal(SIGPIPE, SIG_IGN);

  services::ServicesServer server(
      std::move(*config),
      {.dataDir = dataDir, .control = control, .maxBodyBytes = static_cast<size_t>(maxBody)});
  // With port 0 the result is the port actually picked, so bound, not port, goes into the port
  // file.
  const int bound = server.Start(static_cast<int>(port));
  if (bound < 0) {
    std::fprintf(stderr, "minigolf-services: cannot listen on 127.0.0.1:%ld\n", port);
    return 1;
  }
  std::printf("minigolf-services listening on %s (data in %s)\n", server.url().c_str(),
              dataDir.c_str());
  // Output to a pipe is fully buffered, so without this a parent process would not see the line
  // while main waits below.
  std::fflush(stdout);
  if (!portFile.empty()) {
    // Written under a temporary name and renamed, so a reader polling for the file never sees it
    // half written. The inner braces close the stream, which flushes it, before the rename.
    const std::string tmp = portFile + ".tmp";
    { std::ofstream(tmp) << bound << '\n'; }
    std::rename(tmp.c_str(), portFile.c_str());
  }
  int sig = 0;
  // A signal that arrived since the mask was set is still pending and ends this wait at once.
  sigwait(&stopSignals, &sig);
  server.Stop();
  std::printf("minigolf-services stopped\n");
  return 0;
}
