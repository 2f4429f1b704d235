#pragma once

#include <optional>
#include <string>
#include <vector>

#include "xml/document.hpp"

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

// The log of one message processing logs entry, from its first properties element; absent
// without a MessageGuid.
[[nodiscard]] std::optional<MessageLogEntry> parse_message_log_properties(
    const XmlNode& properties);

// The logs of every entry of a message processing logs reply, in document order.
[[nodiscard]] std::vector<MessageLogEntry> collect_message_log_entries(const XmlDocument& document);

}  // namespace korvi
