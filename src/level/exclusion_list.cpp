/*
 * A list is cut at its commas and each piece is parsed strictly as an int, so a malformed piece is
 * passed over without spoiling the rest.
 */
#include "level/exclusion_list.h"

#include <charconv>
#include <vector>

#include "platform/core/log.h"

namespace golf {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<int> ParseWholeNumber(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') {
    s.remove_prefix(1);
    // from_chars takes a minus but no plus, so the plus is removed by hand; this test keeps "+-4"
    // from then being read as -4.
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Leftover characters, as in "7a", and values too large for an int are refused alike.
  if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
  return value;
}

bool IsLevelInList(std::string_view key, const std::string& listText, int level) {
  const std::string_view list = Trim(listText);
  eng::Log::Info("ads", key, ": ", list);
  size_t start = 0;
  while (true) {
    const size_t comma = list.find(',', start);
    const std::string_view piece = list.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (const auto n = ParseWholeNumber(piece); n && *n == level) {
      eng::Log::Info("ads", "Level No Check: ", piece);
      return true;
    }
    if (comma == std::string_view::npos) return false;
    // After a trailing comma start equals the list's length, which substr accepts, giving an empty
    // last piece.
    start = comma + 1;
  }
}

}  // namespace golf
