#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvi {

// One message processing log; `guid` is never empty and every text present is non-empty.
struct MessageLogEntry {
  std::string guid;
  std::optional<std::string> iflow_name;
  std::optional<std::string> status;
  std::optional<std::string> log_start;
  std::optional<std::string> log_end;

  [[nodiscard]] bool operator==(const MessageLogEntry&) const = default;
};

// The logs of every entry of a message processing logs reply, in document order, from its first
// properties element; entries without a MessageGuid are passed over. Throws Error when the reply
// is no well-formed document.
[[nodiscard]] std::vector<MessageLogEntry> collect_message_log_entries(std::string text);

}  // namespace korvi
