#pragma once
// Level lists of the remote configuration ("4,7,12"): the levels for which an
// advertisement placement is switched off.

#include <optional>
#include <string>
#include <string_view>

namespace golf {

// A whole decimal number, with optional sign and blanks around it; nothing otherwise.
std::optional<int> ParseWholeNumber(std::string_view text);

// Whether `level` is listed in `listText`, read from the remote value `key`. Writes the
// list and any match to the developer log. Pieces that are not whole numbers (an empty
// list included) match nothing.
bool IsLevelInList(std::string_view key, const std::string& listText, int level);

}  // namespace golf
