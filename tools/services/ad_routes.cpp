/*
 * Checks the optional fields of a configured ad fill and copies them into an answer; the copy does
 * no range check, so it relies on the check having passed.
 */
#include "ad_routes.h"

namespace services {

using nlohmann::json;

bool CheckAdFillExtras(const json& fill, const std::string& where, std::string& error) {
  // The comma expression stores the message, then returns false; a missing field passes.
  if (fill.contains("failsToShow") && !fill["failsToShow"].is_boolean())
    return error = where + ".failsToShow must be true or false", false;
  if (fill.contains("durationSeconds")) {
    const json& d = fill["durationSeconds"];
    if (!d.is_number() || d.get<double>() < 0.5 || d.get<double>() > 60)
      return error = where + ".durationSeconds must be a number from 0.5 to 60", false;
  }
  return true;
}

json AdFillExtras(const json& fill) {
  json extras = json::object();
  if (fill.value("failsToShow", false)) extras["failsToShow"] = true;
  if (fill.contains("durationSeconds") && fill["durationSeconds"].is_number())
    extras["durationSeconds"] = fill["durationSeconds"];
  return extras;
}

}  // namespace services
