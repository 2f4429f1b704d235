#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvi {

// The instant of an RFC 3339 date-time such as "2023-11-14T23:13:20.5+01:00" ("T" and "Z" also
// in lower case), in milliseconds since the Unix epoch with the fraction truncated to whole
// milliseconds; nothing when the whole `text` is not one.
[[nodiscard]] std::optional<std::int64_t> parse_rfc3339_ms(std::string_view text) noexcept;

// The instant of a date-time without zone, "YYYY-MM-DDTHH:MM:SS" with an optional fraction of a
// second after a dot, taken as UTC and truncated as above; nothing when the whole `text` is not
// one.
[[nodiscard]] std::optional<std::int64_t> parse_plain_date_time_ms(std::string_view text) noexcept;

}  // namespace korvi
