#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// Calendar arithmetic in UTC on the proleptic Gregorian calendar, over 64-bit day counts.

// A calendar date and time of day in UTC.
struct UtcDateTime {
  std::int64_t year;
  unsigned month;  // 1 to 12
  unsigned day;    // 1 to 31
  unsigned hour;
  unsigned minute;
  unsigned second;
  unsigned millisecond;
};

// The instants, in milliseconds since the Unix epoch, that have a calendar date: from
// -262144-12-31T00:00:00.000 to 262142-12-31T23:59:59.999.
inline constexpr std::int64_t earliest_dated_ms = -8334601315200000;
inline constexpr std::int64_t latest_dated_ms = 8210266876799999;

// The number of days from 1970-01-01 to the given date (negative before it).
[[nodiscard]] std::int64_t days_from_civil(std::int64_t year, unsigned month,
                                           unsigned day) noexcept;

// The number of days in `month` of `year`.
[[nodiscard]] unsigned days_in_month(std::int64_t year, unsigned month) noexcept;

// The UTC date and time of `epoch_ms`; nothing outside earliest_dated_ms..latest_dated_ms.
[[nodiscard]] std::optional<UtcDateTime> utc_date_time_from_ms(std::int64_t epoch_ms) noexcept;

// `epoch_ms` written in UTC by `pattern`, where %Y is the year (four digits at least, after a
// "-" before year 0), %m, %d, %H, %M and %S are two-digit fields, %% is "%" and every other
// character stands for itself; nothing when the instant has no calendar date.
[[nodiscard]] std::optional<std::string> format_utc(std::int64_t epoch_ms,
                                                    std::string_view pattern);

// `epoch_seconds` written as format_utc writes the instant of that many whole seconds; nothing
// when the instant has no calendar date.
[[nodiscard]] std::optional<std::string> format_utc_seconds(std::uint64_t epoch_seconds,
                                                            std::string_view pattern);

}  // namespace korvi
