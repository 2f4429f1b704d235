/*
 * Turns a service endpoints feed into ServiceEndpointRow rows through collect_feed_rows.
 */
#include "tenant/service_endpoint_entries.hpp"

#include <utility>

#include "tenant/feed_entries.hpp"

namespace korvi {

std::vector<ServiceEndpointRow> collect_service_endpoint_entries(std::string text) {
  enum Field : std::size_t { name, version, protocol };
  // With `version` as the required property, only a properties element that has a Version child
  // counts; "Url" is read from anywhere in the entry.
  static const FeedShape shape{{"Name", "Version", "Protocol"}, version, "Url"};
  return collect_feed_rows(
      std::move(text), shape, [](FeedEntry& entry) -> std::optional<ServiceEndpointRow> {
        std::vector<std::string>& texts = entry.properties;
        // Every entry that reaches here gives a row, even when some of its texts are empty.
        return ServiceEndpointRow{std::move(texts[name]), std::move(texts[version]),
                                  std::move(texts[protocol]), std::move(entry.element)};
      });
}

}  // namespace korvi
