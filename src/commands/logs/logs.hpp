#pragma once

#include <string>

#include "base/clock.hpp"
#include "base/waiter.hpp"
#include "cli/commands.hpp"
#include "commands/logs/logs_target.hpp"
#include "http/client.hpp"
#include "records/config_file.hpp"

namespace korvi {

// `logs`: creates the client, fixes the target (the sandbox with an API key, else the profile
// with its token) and shows the logs as show_logs does. Throws the token's or the profile
// lookup's error unchanged, or what show_logs throws; with `-f` it does not return.
void run_logs(const commands::Logs& values, const ConfigFile& store,
              const std::string& profile_name, const Clock& clock, Waiter& waiter);

// Checks the filter options, prints the lines of the entries that `target` gives, oldest first
// ("No logs found." when there are none), and with `-f` prints the follow notice on standard
// error and follows the logs without end (follow_logs). Throws the filter's error before any
// request, or the error of the first fetch.
void show_logs(HttpClient& client, const LogsTarget& target, const commands::Logs& values,
               const Clock& clock, Waiter& waiter);

}  // namespace korvi
