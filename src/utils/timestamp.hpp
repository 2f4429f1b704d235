#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The instant of a timestamp text, in milliseconds since the Unix epoch: the text, trimmed of
// white space, is "/Date(" a signed integer ")/", an RFC 3339 date-time, or a date-time without
// zone ("YYYY-MM-DDTHH:MM:SS" with an optional fraction) taken as UTC. Nothing otherwise.
[[nodiscard]] std::optional<std::int64_t> parse_timestamp_ms(std::string_view text);

// A date text as shown: a signed integer is read as milliseconds since the epoch and shown as its
// UTC date "%m-%d-%Y", an RFC 3339 date-time is shown in UTC as "%Y-%m-%d %H:%M:%S UTC", and any
// other text (also an integer without a calendar date) is shown unchanged.
[[nodiscard]] std::string format_date(std::string_view text);

}  // namespace korvi
