/*
 * Carries out the logs command. It resolves the target, fetches the first reply with filters built
 * from the options and prints it oldest first. In follow mode it then seeds the follow state from
 * that same reply and hands over to the endless poll loop, using the same filter parts.
 */
#include "commands/logs/logs.hpp"

#include <fmt/format.h>

#include <vector>

#include "base/console.hpp"
#include "commands/logs/fetch_message_logs.hpp"
#include "commands/logs/follow_logs.hpp"
#include "commands/logs/log_filters.hpp"
#include "commands/logs/log_line.hpp"

namespace korvi {
namespace {

// The service sends the newest entry first; the lines go out oldest first.
void print_first_reply(const std::vector<MessageLogEntry>& entries) {
  if (entries.empty()) {
    write_stdout("No logs found.\n");
    return;
  }
  std::string lines;
  // Walking the entries in reverse turns the service's newest-first order into oldest first. The
  // lines are gathered into one string and written in a single call.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
    lines += format_log_line(*entry) + "\n";
  }
  write_stdout(lines);
}

std::string follow_notice(const std::optional<std::string>& iflow_id) {
  return fmt::format("--- Following logs{} (polling every 60s, Ctrl+C to stop) ---\n",
                     iflow_id ? fmt::format(" for '{}'", *iflow_id) : "");
}

}  // namespace

void run_logs(const commands::Logs& values, const ConfigFile& store,
              const std::string& profile_name, const Clock& clock, Waiter& waiter) {
  HttpClient client;
  const LogsTarget target = logs_target(values.api_key, store, profile_name, clock);
  show_logs(client, target, values, clock, waiter);
}

void show_logs(HttpClient& client, const LogsTarget& target, const commands::Logs& values,
               const Clock& clock, Waiter& waiter) {
  const std::vector<std::string> parts = log_filter_parts(values, clock);
  const std::vector<MessageLogEntry> entries = fetch_message_processing_logs(
      client, first_logs_url(target.base_url, parts, values.tail), target);
  print_first_reply(entries);
  if (!values.follow) return;
  // The state must come from the reply that was just printed, so the first poll does not print
  // those entries again.
  FollowState state = follow_state_of(entries);
  write_stderr(follow_notice(values.iflow_id));
  follow_logs(client, target, parts, std::move(state), clock, waiter);
}

}  // namespace korvi
