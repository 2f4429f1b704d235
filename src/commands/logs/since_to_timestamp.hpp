#pragma once

#include <string>
#include <string_view>

#include "base/clock.hpp"

namespace korvi {

// The start time that a `--since` duration ("30s", "5m", "2h", "7d") reaches back to from now,
// as "%Y-%m-%dT%H:%M:%S" in UTC; a duration longer than the time since the epoch gives the
// epoch. Throws Error "invalid duration format. Use: 30s, 5m, 2h, 7d" for any other text and
// "invalid timestamp" when the start has no calendar date.
[[nodiscard]] std::string since_to_timestamp(std::string_view since, const Clock& clock);

}  // namespace korvi
