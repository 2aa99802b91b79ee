/*
 * Supplies the JSON that course pieces carry for looks and physics: a material is just a resource
 * path, while the surfaces are fixed numbers passed through one helper.
 */
#include "course/course_style.h"

namespace golf::style {

using nlohmann::json;

json Material(const std::string& slot) { return "Materials/Course/" + slot; }

namespace {
json Phys(float dynamicFriction, float staticFriction, float bounciness,
          const char* frictionCombine, const char* bounceCombine) {
  return json{{"dynamicFriction", dynamicFriction},
              {"staticFriction", staticFriction},
              {"bounciness", bounciness},
              {"frictionCombine", frictionCombine},
              {"bounceCombine", bounceCombine}};
}
}  // namespace

json Turf() { return Phys(0.6f, 0.6f, 0.f, "Average", "Minimum"); }
json Rail() { return Phys(0.2f, 0.2f, 0.7f, "Minimum", "Maximum"); }
json Bumper() { return Phys(0.1f, 0.1f, 0.9f, "Minimum", "Maximum"); }
json Stone() { return Phys(0.3f, 0.3f, 0.5f, "Minimum", "Maximum"); }
json Slick() { return Phys(0.15f, 0.15f, 0.f, "Minimum", "Minimum"); }
json Cup() { return Phys(0.9f, 0.9f, 0.f, "Maximum", "Minimum"); }
json Paddle() { return Phys(0.2f, 0.2f, 0.5f, "Minimum", "Maximum"); }

}  // namespace golf::style
