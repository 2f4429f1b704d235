#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "tenant/message_log_entries.hpp"

namespace korvi {

// The message GUIDs that follow mode has already shown.
using SeenMessageGuids = std::unordered_set<std::string>;

// Adds a copy of the `guid` of every entry to `seen`; a GUID already there stays once.
void collect_message_guids(SeenMessageGuids& seen, const std::vector<MessageLogEntry>& entries);

}  // namespace korvi
