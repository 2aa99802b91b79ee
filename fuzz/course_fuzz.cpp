// Course files: any text is parsed, and whatever parses is built into a level
// template. Broken files must end in a CourseError, never a crash, a hang or
// unbounded memory.
#include <cstdint>

#include "course/course_builder.h"
#include "course/course_format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const golf::CourseDesc course = golf::ParseCourse(fuzz::Text(data, size), "fuzz.course.json");
    golf::BuildCourse(course, "Fuzz/course");
  } catch (const golf::CourseError&) {
  }
  return 0;
}
