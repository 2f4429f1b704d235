#include "tenant/message_log_entries.hpp"

#include "tenant/atom_rows.hpp"

namespace korvi {

std::optional<MessageLogEntry> parse_message_log_properties(const XmlNode& properties) {
  std::optional<std::string> guid = child_text_opt(properties, "MessageGuid");
  if (!guid) return std::nullopt;
  return MessageLogEntry{std::move(*guid), child_text_opt(properties, "IntegrationFlowName"),
                         child_text_opt(properties, "Status"),
                         child_text_opt(properties, "LogStart"),
                         child_text_opt(properties, "LogEnd")};
}

std::vector<MessageLogEntry> collect_message_log_entries(const XmlDocument& document) {
  return collect_entry_properties(document, parse_message_log_properties);
}

}  // namespace korvi
