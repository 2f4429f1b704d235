/*
 * Converts between millisecond instants and proleptic Gregorian UTC dates, and writes them by a
 * small pattern. Day counts are mapped onto 400-year eras that begin on 1 March, so every era has
 * the same 146097 days and the leap day ends a year. Floor division keeps instants before 1970 on
 * the right day.
 */
#include "utils/civil_time.hpp"

#include <fmt/format.h>

#include <iterator>

namespace korvi {
namespace {

constexpr std::int64_t ms_per_day = 86'400'000;
constexpr std::int64_t days_per_era = 146'097;  // 400 Gregorian years
// Days from 0000-03-01, the start of era 0, to 1970-01-01.
constexpr std::int64_t epoch_day_in_eras = 719'468;

// Floor division, also for negative dividends.
std::int64_t floor_div(std::int64_t dividend, std::int64_t divisor) noexcept {
  const std::int64_t quotient = dividend / divisor;
  // Example: floor_div(-1, 86400000) has truncated quotient 0 and remainder -1 with differing
  // signs, so it gives -1, the day before 1970-01-01.
  return (dividend % divisor != 0 && (dividend < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// The date `days` days after 1970-01-01. Years run from March so that the leap day ends them.
CivilDate civil_from_days(std::int64_t days) noexcept {
  // Example for days 0: shifted 719468 lies in era 4 at day_of_era 135080, giving year_of_era 369,
  // day_of_year 306 counted from March, march_month 10, day 1, month 1 and year 369 + 1600 + 1 =
  // 1970.
  const std::int64_t shifted = days + epoch_day_in_eras;
  const std::int64_t era = floor_div(shifted, days_per_era);
  // Floor division keeps day_of_era within 0 to 146096, so the unsigned cast loses nothing.
  const auto day_of_era = static_cast<unsigned>(shifted - era * days_per_era);
  const unsigned year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned march_month = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * march_month + 2) / 5 + 1;
  const unsigned month = march_month < 10 ? march_month + 3 : march_month - 9;
  // January and February belong to the March year that began the calendar year before, hence the
  // added one.
  const std::int64_t year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2);
  return {year, month, day};
}

void append_year(std::string& text, std::int64_t year) {
  if (year < 0) {
    // A negative year gets "-" before at least four digits, so -5 gives "-0005".
    fmt::format_to(std::back_inserter(text), "-{:04}", -year);
  } else {
    fmt::format_to(std::back_inserter(text), "{:04}", year);
  }
}

// A month, day, hour, minute or second, always below 100, as two digits.
void append_two_digits(std::string& text, unsigned value) {
  text.push_back(static_cast<char>('0' + value / 10));
  text.push_back(static_cast<char>('0' + value % 10));
}

// Appends the text of one pattern field: %Y, %m, %d, %H, %M, %S or %%; false, appending nothing,
// for any other letter.
bool append_field(std::string& text, char letter, const UtcDateTime& time) {
  switch (letter) {
    case 'Y':
      append_year(text, time.year);
      return true;
    case 'm':
      append_two_digits(text, time.month);
      return true;
    case 'd':
      append_two_digits(text, time.day);
      return true;
    case 'H':
      append_two_digits(text, time.hour);
      return true;
    case 'M':
      append_two_digits(text, time.minute);
      return true;
    case 'S':
      append_two_digits(text, time.second);
      return true;
    case '%':
      text.push_back('%');
      return true;
    default:
      return false;
  }
}

}  // namespace

std::int64_t days_from_civil(std::int64_t year, unsigned month, unsigned day) noexcept {
  // Mirrors civil_from_days: 1970-01-01 gives march_year 1969, era 4, year_of_era 369, day_of_year
  // 306, day_of_era 135080, and 4 × 146097 + 135080 − 719468 = 0.
  const std::int64_t march_year = month <= 2 ? year - 1 : year;
  const std::int64_t era = floor_div(march_year, 400);
  const auto year_of_era = static_cast<unsigned>(march_year - era * 400);
  const unsigned march_month = month > 2 ? month - 3 : month + 9;
  const unsigned day_of_year = (153 * march_month + 2) / 5 + day - 1;
  const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * days_per_era + static_cast<std::int64_t>(day_of_era) - epoch_day_in_eras;
}

unsigned days_in_month(std::int64_t year, unsigned month) noexcept {
  if (month != 2) return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
  // 1900 gives 28 and 2000 gives 29; the tests also hold for negative years, since only a zero
  // remainder counts.
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return leap ? 29 : 28;
}

std::optional<UtcDateTime> utc_date_time_from_ms(std::int64_t epoch_ms) noexcept {
  if (epoch_ms < earliest_dated_ms || epoch_ms > latest_dated_ms) return std::nullopt;
  const std::int64_t days = floor_div(epoch_ms, ms_per_day);
  // For epoch_ms -1, days is -1 and ms_of_day is 86399999, which yields 1969-12-31 23:59:59.999.
  const auto ms_of_day = static_cast<unsigned>(epoch_ms - days * ms_per_day);
  const CivilDate date = civil_from_days(days);
  return UtcDateTime{date.year,
                     date.month,
                     date.day,
                     ms_of_day / 3'600'000,
                     ms_of_day / 60'000 % 60,
                     ms_of_day / 1000 % 60,
                     ms_of_day % 1000};
}

std::optional<std::string> format_utc(std::int64_t epoch_ms, std::string_view pattern) {
  const std::optional<UtcDateTime> time = utc_date_time_from_ms(epoch_ms);
  if (!time) return std::nullopt;
  std::string text;
  for (std::size_t index = 0; index < pattern.size(); ++index) {
    // A "%" that comes before a letter append_field does not know, or that ends the pattern, is
    // copied as it is, so "%q" stays "%q".
    if (pattern[index] == '%' && index + 1 < pattern.size() &&
        append_field(text, pattern[index + 1], *time)) {
      ++index;
    } else {
      text.push_back(pattern[index]);
    }
  }
  return text;
}

std::optional<std::string> format_utc_seconds(std::uint64_t epoch_seconds,
                                              std::string_view pattern) {
  // Checking before multiplying keeps seconds × 1000 within latest_dated_ms, so the product cannot
  // overflow and the cast cannot wrap a large unsigned value.
  if (epoch_seconds > static_cast<std::uint64_t>(latest_dated_ms / 1000)) return std::nullopt;
  return format_utc(static_cast<std::int64_t>(epoch_seconds) * 1000, pattern);
}

}  // namespace korvi
