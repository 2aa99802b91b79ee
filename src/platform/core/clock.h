#pragma once
// Wall-clock date and time in the device's local time, to the second. All game
// timers read it through Clock, which the headless runner and tests can set.
//
// Text form (stored settings, files): "YYYY-MM-DD HH:MM:SS", independent of locale.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace eng {

struct DateTime {
  // Seconds since 1970-01-01 00:00:00 of the local calendar (not UTC).
  int64_t seconds = 0;

  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0);
  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;
  int dayOfYear() const;
  DateTime Date() const { return {seconds - ((seconds % 86400) + 86400) % 86400}; }

  DateTime AddSeconds(int64_t s) const { return {seconds + s}; }
  DateTime AddMinutes(int64_t m) const { return {seconds + m * 60}; }
  DateTime AddHours(int64_t h) const { return {seconds + h * 3600}; }
  DateTime AddDays(int64_t d) const { return {seconds + d * 86400}; }

  std::string ToString() const;                                   // "YYYY-MM-DD HH:MM:SS"
  static std::optional<DateTime> Parse(const std::string& text);  // strict form above

  auto operator<=>(const DateTime&) const = default;
};

// A span between two date-times, in seconds.
inline int64_t SecondsBetween(const DateTime& from, const DateTime& to) {
  return to.seconds - from.seconds;
}

class IClock {
 public:
  virtual ~IClock() = default;
  virtual DateTime Now() const = 0;
};

class Clock {
 public:
  static DateTime Now();
  // Replaces the clock; nullptr restores the system clock.
  static void Set(std::unique_ptr<IClock> clock);
  // A fixed clock that the runner advances with game time.
  static void SetFixed(DateTime at);
  static void Advance(double seconds);  // only for a fixed clock
  static bool IsFixed();
};

}  // namespace eng
