// commands/logs/: logs and its follow mode: target, filters, log lines, seen message ids.

#include "commands/logs/log_line.hpp"

#include <fmt/format.h>

#include <cstdint>

#include "base/text.hpp"
#include "utils/civil_time.hpp"
#include "utils/duration.hpp"
#include "utils/timestamp.hpp"

namespace korvi {
namespace {

constexpr std::string_view missing = "\xE2\x80\x94";  // "—"
constexpr std::string_view default_colour = "\x1b[39m";

// Blanks that fill `text` up to `width` characters; none when it is as wide or wider.
std::string padding(std::string_view text, std::size_t width) {
  const std::size_t count = code_point_count(text);
  return std::string(count < width ? width - count : 0, ' ');
}

// The start in UTC, from `start_ms`, the start read from `log_start` when it parses.
std::string start_column(const std::optional<std::string>& log_start,
                         std::optional<std::int64_t> start_ms) {
  if (!log_start) return std::string(missing);
  const std::optional<std::string> time =
      start_ms ? format_utc(*start_ms, "%Y-%m-%d %H:%M:%S") : std::nullopt;
  return time ? *time : terminal_safe(*log_start, TerminalLines::one);
}

// The time from `start_ms`, the parsed start, to the end that `log_end` gives.
std::string duration_column(std::optional<std::int64_t> start_ms,
                            const std::optional<std::string>& log_end) {
  if (!start_ms || !log_end) return std::string(missing);
  const std::optional<std::int64_t> end_ms = parse_timestamp_ms(*log_end);
  if (!end_ms) return std::string(missing);
  return format_elapsed(*start_ms, *end_ms);
}

std::string_view status_colour(std::string_view status) {
  if (status == "COMPLETED") return "\x1b[32m";
  if (status == "FAILED" || status == "DISCARDED") return "\x1b[31m";
  if (status == "RETRY" || status == "PROCESSING") return "\x1b[33m";
  return "\x1b[37m";
}

// The status word in its colour, padded to 9 characters before the colour ends.
std::string status_column(const std::optional<std::string>& status) {
  const std::string word = status ? terminal_safe(*status, TerminalLines::one) : "UNKNOWN";
  return fmt::format("{}{}{}{}", status_colour(status.value_or("UNKNOWN")), word, padding(word, 9),
                     default_colour);
}

}  // namespace

std::string format_log_line(std::string_view guid, const std::optional<std::string>& iflow_name,
                            const std::optional<std::string>& status,
                            const std::optional<std::string>& log_start,
                            const std::optional<std::string>& log_end) {
  const std::optional<std::int64_t> start_ms =
      log_start ? parse_timestamp_ms(*log_start) : std::nullopt;
  const std::string duration = duration_column(start_ms, log_end);
  const std::string flow =
      iflow_name ? terminal_safe(*iflow_name, TerminalLines::one) : std::string(missing);
  return fmt::format("{} [{}] {} {}{} {}{}", start_column(log_start, start_ms),
                     status_column(status), terminal_safe(guid, TerminalLines::one),
                     padding(duration, 10), duration, flow, padding(flow, 30));
}

std::string format_log_line(const MessageLogEntry& entry) {
  return format_log_line(entry.guid, entry.iflow_name, entry.status, entry.log_start,
                         entry.log_end);
}

}  // namespace korvi
