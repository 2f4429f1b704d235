/*
 * Runs the follow mode of logs. The state built by follow_state_of from the first reply is carried
 * through every poll. Each poll asks for the entries from the newest known start onward, prints
 * those whose GUID is new and moves the newest start forward. A failed poll is reported and
 * skipped; it never ends the loop.
 */
#include "commands/logs/follow_logs.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "base/console.hpp"
#include "base/error.hpp"
#include "base/text.hpp"
#include "commands/logs/fetch_message_logs.hpp"
#include "commands/logs/log_filters.hpp"
#include "commands/logs/log_line.hpp"
#include "utils/civil_time.hpp"
#include "utils/timestamp.hpp"

namespace korvi {
namespace {

constexpr std::chrono::seconds poll_interval{60};

// An entry without a start, or with one that does not parse, gives nothing here. Callers count
// that as 0, so such an entry never moves the newest start.
std::optional<std::int64_t> start_ms_of(const MessageLogEntry& entry) {
  return entry.log_start ? parse_timestamp_ms(*entry.log_start) : std::nullopt;
}

// Prints the entries not seen yet, in reply order, and moves the newest start on; returns how
// many it printed.
std::size_t print_new_entries(const std::vector<MessageLogEntry>& entries, FollowState& state) {
  std::size_t printed = 0;
  for (const MessageLogEntry& entry : entries) {
    // The poll filter uses "ge" on the newest start's whole second, so entries from that second
    // come back again; the seen set keeps them from printing twice.
    if (!state.seen.insert(entry.guid).second) continue;
    write_stdout(format_log_line(entry) + "\n");
    ++printed;
    state.newest_start_ms = std::max(state.newest_start_ms, start_ms_of(entry).value_or(0));
  }
  return printed;
}

void poll(HttpClient& client, const LogsTarget& target, const std::vector<std::string>& parts,
          FollowState& state, const Clock& clock) {
  std::vector<MessageLogEntry> entries;
  try {
    entries = fetch_message_processing_logs(
        client, poll_logs_url(target.base_url, parts, state.newest_start_ms), target);
  } catch (const Error& error) {
    write_stderr(fmt::format("follow request error: {}\n",
                             terminal_safe(error.message(), TerminalLines::one)));
    return;
  }
  if (print_new_entries(entries, state) == 0) {
    write_stderr(
        fmt::format("[{}] polled \xE2\x80\x94 no new entries\n",
                    format_utc_seconds(clock.now_seconds(), "%Y-%m-%d %H:%M:%S").value_or("")));
  }
}

}  // namespace

FollowState follow_state_of(const std::vector<MessageLogEntry>& first_reply) {
  FollowState state;
  for (const MessageLogEntry& entry : first_reply) {
    state.newest_start_ms = std::max(state.newest_start_ms, start_ms_of(entry).value_or(0));
  }
  collect_message_guids(state.seen, first_reply);
  return state;
}

void follow_logs(HttpClient& client, const LogsTarget& target,
                 const std::vector<std::string>& filter_parts, FollowState state,
                 const Clock& clock, Waiter& waiter) {
  for (;;) {
    waiter.wait(poll_interval);
    poll(client, target, filter_parts, state, clock);
  }
}

}  // namespace korvi
