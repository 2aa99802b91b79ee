#pragma once
// Programmer-error checks that stay on outside shipping builds.
//
//   MG_CHECK(index < childCount(), "GetChild index out of range: iterate up to childCount()");
//
// A failed check prints where it failed, the condition and the message (which says
// the fix), then aborts. Checks are compiled in when MG_CHECKS is 1: development
// builds and the test suite (every build type but Release and MinSizeRel; CMake's
// MINIGOLF_CHECKS switch). In a shipping build the condition is not evaluated.

namespace eng {

[[noreturn]] void CheckFailed(const char* file, int line, const char* condition,
                              const char* message);

}  // namespace eng

#ifndef MG_CHECKS
#define MG_CHECKS 1
#endif

#if MG_CHECKS
#define MG_CHECK(condition, message)                               \
  do {                                                             \
    if (!(condition)) [[unlikely]]                                 \
      ::eng::CheckFailed(__FILE__, __LINE__, #condition, message); \
  } while (false)
#else
#define MG_CHECK(condition, message) \
  do {                               \
  } while (false)
#endif
