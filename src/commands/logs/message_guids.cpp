/*
 * Adds the GUIDs of log entries to the set that follow mode uses to skip repeats.
 */
#include "commands/logs/message_guids.hpp"

namespace korvi {

void collect_message_guids(SeenMessageGuids& seen, const std::vector<MessageLogEntry>& entries) {
  for (const MessageLogEntry& entry : entries) seen.insert(entry.guid);
}

}  // namespace korvi
