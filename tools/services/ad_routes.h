#pragma once
// The ad fills' extra answers, beyond filled or refused: a creative that fails when
// shown ("failsToShow": true, for the game's retry on the fallback network) and how
// long the ad runs before it may be closed ("durationSeconds", 0.5 to 60).

#include <nlohmann/json.hpp>
#include <string>

namespace services {

// Checks the extra fields of one configured fill; false with the reason when wrong.
bool CheckAdFillExtras(const nlohmann::json& fill, const std::string& where, std::string& error);

// The extra fields to add to a filled answer for this configured fill.
nlohmann::json AdFillExtras(const nlohmann::json& fill);

}  // namespace services
