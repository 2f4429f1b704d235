#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/clock.hpp"
#include "base/waiter.hpp"
#include "commands/logs/logs_target.hpp"
#include "commands/logs/message_guids.hpp"
#include "http/client.hpp"
#include "tenant/message_log_entries.hpp"

namespace korvi {

// What follow mode knows of the entries shown so far: the latest start among them in
// milliseconds since the epoch (0 when none is known) and their GUIDs.
struct FollowState {
  std::int64_t newest_start_ms = 0;
  SeenMessageGuids seen;
};

// The state after the first reply: its latest parsable start and all its GUIDs.
[[nodiscard]] FollowState follow_state_of(const std::vector<MessageLogEntry>& first_reply);

// Without end: waits 60 seconds on `waiter`, asks `target` for the entries of `filter_parts`
// from the newest start's second on, and prints on standard output the line of each entry whose
// GUID it has not seen. A failed poll prints "follow request error: " and the outermost message
// (terminal-safe) on standard error, a poll without new entries "[time] polled — no new entries"
// with the UTC time of `clock`; neither ends the loop. Ends only by what `waiter` or writing
// standard output throws.
[[noreturn]] void follow_logs(HttpClient& client, const LogsTarget& target,
                              const std::vector<std::string>& filter_parts, FollowState state,
                              const Clock& clock, Waiter& waiter);

}  // namespace korvi
