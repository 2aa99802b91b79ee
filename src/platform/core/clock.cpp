/*
 * Converts between calendar fields and one count of local seconds, and supplies the current time
 * from a replaceable clock. A DateTime holds only the count, so its accessors work the fields out
 * anew on each call. Clock's methods share one state, which starts with the system clock; after
 * SetFixed, time stands still until Advance moves it.
 */
#include "platform/core/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/core/reset_hooks.h"

namespace eng {

namespace {
// Days from civil date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last. For 2000-03-01 the era is 5 and yoe, doy and doe are 0, giving 5 * 146097 - 719468
  // = 11017.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}
struct Civil {
  int64_t y;
  unsigned m, d;
};
// Inverse of DaysFromCivil. Day 0 becomes 719468, which is era 4, yoe 369 and doy 306: 1 January,
// for which the return line moves the year from 1969 to 1970.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {y + (m <= 2), m, d};
}
// Rounds down for a positive b, so second -1 falls on day -1, where plain division would give day
// 0.
int64_t FloorDiv(int64_t a, int64_t b) { return (a >= 0 ? a : a - b + 1) / b; }

class SystemClock : public IClock {
 public:
  DateTime Now() const override {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec);
  }
};

class FixedClock : public IClock {
 public:
  explicit FixedClock(DateTime at) : at_(at) {}
  DateTime Now() const override { return {at_.seconds + static_cast<int64_t>(fraction_)}; }
  void Advance(double s) {
    fraction_ += s;
    // Whole seconds move into at_ and the rest is kept: three steps of 0.4 add one second and
    // leave about 0.2.
    const auto whole = static_cast<int64_t>(fraction_);
    at_.seconds += whole;
    fraction_ -= static_cast<double>(whole);
  }

 private:
  DateTime at_;
  double fraction_ = 0;
};

struct ClockState {
  std::unique_ptr<IClock> clock = std::make_unique<SystemClock>();
  // Points at the object in clock while that is a FixedClock, else null; clock keeps the
  // ownership.
  FixedClock* fixed = nullptr;
};
ClockState& State() {
  static ClockState s;
  return s;
}
ResetHook resetClock{"Clock", [] { Clock::Set(nullptr); }};
}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
  return {DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
          hour * 3600 + minute * 60 + second};
}
int DateTime::year() const { return static_cast<int>(CivilFromDays(FloorDiv(seconds, 86400)).y); }
int DateTime::month() const { return static_cast<int>(CivilFromDays(FloorDiv(seconds, 86400)).m); }
int DateTime::day() const { return static_cast<int>(CivilFromDays(FloorDiv(seconds, 86400)).d); }
// The second % 86400 keeps times before 1970 in range: second -1 becomes 86399, hour 23.
int DateTime::hour() const { return static_cast<int>(((seconds % 86400) + 86400) % 86400 / 3600); }
int DateTime::minute() const { return static_cast<int>(((seconds % 3600) + 3600) % 3600 / 60); }
int DateTime::second() const { return static_cast<int>(((seconds % 60) + 60) % 60); }
int DateTime::dayOfYear() const {
  const int64_t days = FloorDiv(seconds, 86400);
  return static_cast<int>(days - DaysFromCivil(year(), 1, 1)) + 1;
}

std::string DateTime::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year(), month(), day(), hour(),
                minute(), second());
  return buf;
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  if (text.size() != 19) return std::nullopt;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6)
    return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 ||
      s > 59)
    return std::nullopt;
  DateTime dt = FromParts(y, mo, d, h, mi, s);
  // FromParts lets a day past the month's end roll over, so 2023-02-31 comes back as 3 March and
  // the days differ.
  if (dt.day() != d) return std::nullopt;  // 31 February and friends
  return dt;
}

DateTime Clock::Now() { return State().clock->Now(); }

void Clock::Set(std::unique_ptr<IClock> clock) {
  ClockState& s = State();
  s.fixed = nullptr;
  s.clock = clock ? std::move(clock) : std::make_unique<SystemClock>();
}

void Clock::SetFixed(DateTime at) {
  auto fixed = std::make_unique<FixedClock>(at);
  FixedClock* raw = fixed.get();
  Set(std::move(fixed));
  // Set clears fixed, so the pointer has to be stored after that call.
  State().fixed = raw;
}

void Clock::Advance(double seconds) {
  if (State().fixed) State().fixed->Advance(seconds);
}

bool Clock::IsFixed() { return State().fixed != nullptr; }

}  // namespace eng
