/*
 * Turns a message processing logs feed into MessageLogEntry rows through collect_feed_rows,
 * reading five properties from each entry.
 */
#include "tenant/message_log_entries.hpp"

#include <utility>

#include "tenant/feed_entries.hpp"

namespace korvi {

std::vector<MessageLogEntry> collect_message_log_entries(std::string text) {
  // The enumerators index entry.properties and must follow the order of the names in the shape;
  // reordering one without the other mixes up the fields.
  enum Field : std::size_t { guid, iflow_name, status, log_start, log_end };
  static const FeedShape shape{
      {"MessageGuid", "IntegrationFlowName", "Status", "LogStart", "LogEnd"}, {}, {}};
  return collect_feed_rows(
      std::move(text), shape, [](FeedEntry& entry) -> std::optional<MessageLogEntry> {
        std::vector<std::string>& texts = entry.properties;
        // An entry without a guid gives no row; in the others, blank fields become nullopt through
        // non_empty.
        if (texts[guid].empty()) return std::nullopt;
        return MessageLogEntry{std::move(texts[guid]), non_empty(std::move(texts[iflow_name])),
                               non_empty(std::move(texts[status])),
                               non_empty(std::move(texts[log_start])),
                               non_empty(std::move(texts[log_end]))};
      });
}

}  // namespace korvi
