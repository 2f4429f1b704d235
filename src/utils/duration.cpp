/*
 * Formats the span between two millisecond instants as log text, and turns short duration texts
 * into seconds. format_elapsed picks one of four shapes by the size of the span. parse_since
 * splits off the last character as the unit and multiplies the number before it by the seconds
 * from unit_seconds, after an overflow check.
 */
#include "utils/duration.hpp"

#include <fmt/format.h>

#include <limits>

#include "base/decimal.hpp"
#include "base/text.hpp"

namespace korvi {
namespace {

constexpr std::uint64_t ms_per_hour = 3'600'000;
constexpr std::uint64_t ms_per_minute = 60'000;

// The seconds of one unit of a duration text; nothing for a character that is no unit.
std::optional<std::uint64_t> unit_seconds(char unit) noexcept {
  switch (unit) {
    case 's':
      return 1;
    case 'm':
      return 60;
    case 'h':
      return 3'600;
    case 'd':
      return 86'400;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string format_elapsed(std::int64_t start_ms, std::int64_t end_ms) {
  if (end_ms < start_ms) return "—";
  // Both values are cast to unsigned before subtracting. Because end_ms >= start_ms, the modular
  // difference is the exact distance, even where the signed subtraction would overflow (for
  // example end_ms INT64_MAX and start_ms -1).
  const std::uint64_t elapsed =
      static_cast<std::uint64_t>(end_ms) - static_cast<std::uint64_t>(start_ms);
  if (elapsed >= ms_per_hour) {
    // The milliseconds are dropped in this shape. For example, 3 723 500 ms gives 1h, then 3723500
    // / 60000 % 60 = 2 and 3723 % 60 = 3, which makes "1h 02m 03s".
    return fmt::format("{}h {:02}m {:02}s", elapsed / ms_per_hour, elapsed / ms_per_minute % 60,
                       elapsed / 1000 % 60);
  }
  if (elapsed >= ms_per_minute) {
    // Minutes here are not wrapped, since the span is under an hour. For example, 125 000 ms gives
    // "2m 05.000s".
    return fmt::format("{}m {:02}.{:03}s", elapsed / ms_per_minute, elapsed / 1000 % 60,
                       elapsed % 1000);
  }
  if (elapsed == 0) return "0ms";
  return fmt::format("{}.{:03}s", elapsed / 1000, elapsed % 1000);
}

std::optional<std::uint64_t> parse_since(std::string_view text) {
  text = trim_white_space(text);
  if (text.size() < 2) return std::nullopt;
  const auto seconds_per_unit = unit_seconds(text.back());
  const auto count = parse_unsigned_decimal(text.substr(0, text.size() - 1));
  if (!seconds_per_unit || !count) return std::nullopt;
  // The check is made before multiplying, so a count that would wrap past 64 bits, such as 2^62
  // with unit 'd', is rejected.
  if (*count > std::numeric_limits<std::uint64_t>::max() / *seconds_per_unit) return std::nullopt;
  return *count * *seconds_per_unit;
}

}  // namespace korvi
