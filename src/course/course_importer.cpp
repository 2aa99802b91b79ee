// Course files load like templates: "Levels Prefabs/level (3).course.json" is the
// resource "Levels Prefabs/level (3)".

#include "course/course_builder.h"
#include "platform/core/resources.h"

namespace golf {
namespace {

struct RegisterCourseImporter {
  RegisterCourseImporter() {
    eng::Resources::RegisterImporter(
        "course.json", [](const std::filesystem::path& file, const std::string& resourcePath) {
          try {
            return ImportCourseFile(file.string(), resourcePath);
          } catch (const CourseError& e) {
            throw eng::TemplateError(resourcePath, e.what());
          }
        });
  }
} registerCourseImporter;

}  // namespace
}  // namespace golf
