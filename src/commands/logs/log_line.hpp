#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tenant/message_log_entries.hpp"

namespace korvi {

// One console line of a message processing log, without line feed: start time in UTC, status
// in its colour within square brackets, message GUID, duration and flow name, widths counted in
// characters. A start that does not parse is shown as given; a missing one, an unknown duration
// and a missing flow name as "—", a missing status as "UNKNOWN". The tenant's texts are shown
// terminal-safe (controls as U+FFFD). It cannot fail.
[[nodiscard]] std::string format_log_line(std::string_view guid,
                                          const std::optional<std::string>& iflow_name,
                                          const std::optional<std::string>& status,
                                          const std::optional<std::string>& log_start,
                                          const std::optional<std::string>& log_end);

// The line of one entry, as above.
[[nodiscard]] std::string format_log_line(const MessageLogEntry& entry);

}  // namespace korvi
