#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The time from `start_ms` to `end_ms` as shown in a log line: "—" when negative, "0ms", "1.250s",
// "2m 05.000s" or "25h 01m 01s".
[[nodiscard]] std::string format_elapsed(std::int64_t start_ms, std::int64_t end_ms);

// A duration text such as "30s", "5m", "2h" or "7d" (trimmed of white space; an unsigned number,
// optionally after "+", then a lower-case unit) in whole seconds; nothing when the text is not
// one or the seconds do not fit 64 bits.
[[nodiscard]] std::optional<std::uint64_t> parse_since(std::string_view text);

}  // namespace korvi
