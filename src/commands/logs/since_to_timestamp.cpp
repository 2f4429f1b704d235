/*
 * Turns a --since duration into the UTC start time it reaches back to from the clock's now.
 */
#include "commands/logs/since_to_timestamp.hpp"

#include <cstdint>
#include <optional>

#include "base/error.hpp"
#include "utils/civil_time.hpp"
#include "utils/duration.hpp"

namespace korvi {

std::string since_to_timestamp(std::string_view since, const Clock& clock) {
  const std::optional<std::uint64_t> duration = parse_since(since);
  if (!duration) throw Error("invalid duration format. Use: 30s, 5m, 2h, 7d");
  const std::uint64_t now = clock.now_seconds();
  // The value is clamped so the unsigned subtraction cannot wrap. For example, a duration of 300
  // at now 1000 gives 700, and 1200 gives 0.
  const std::uint64_t start = now > *duration ? now - *duration : 0;
  std::optional<std::string> text = format_utc_seconds(start, "%Y-%m-%dT%H:%M:%S");
  if (!text) throw Error("invalid timestamp");
  return std::move(*text);
}

}  // namespace korvi
