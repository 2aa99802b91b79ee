#include "platform/core/check.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void CheckFailed(const char* file, int line, const char* condition, const char* message) {
  // Straight to stderr, unbuffered: the log may be what is broken.
  std::fprintf(stderr, "%s:%d: check failed: %s\n  %s\n", file, line, condition, message);
  std::fflush(stderr);
  std::abort();
}

}  // namespace eng
