/*
 * Maps the entries of a Configurations or Resources feed to table rows. Each collector gives the
 * feed reader a shape that lists the property names to pick, and the row is built by indexing the
 * entry's property texts by position.
 */
#include "commands/get/section_rows.hpp"

#include <optional>
#include <utility>

#include "tenant/feed_entries.hpp"

namespace korvi {

std::vector<IflowParameterRow> collect_iflow_configuration_entries(std::string text) {
  // The enumerators must keep the order of the names in the shape below, or the columns are
  // swapped.
  enum Field : std::size_t { key, value, data_type };
  static const FeedShape shape{{"ParameterKey", "ParameterValue", "DataType"}, {}, {}};
  return collect_feed_rows(
      std::move(text), shape, [](FeedEntry& entry) -> std::optional<IflowParameterRow> {
        std::vector<std::string>& texts = entry.properties;
        return IflowParameterRow{std::move(texts[key]), std::move(texts[value]),
                                 std::move(texts[data_type])};
      });
}

std::vector<IflowResourceRow> collect_resource_entries(std::string text) {
  enum Field : std::size_t { name, resource_type };
  static const FeedShape shape{{"Name", "ResourceType"}, {}, {}};
  return collect_feed_rows(
      std::move(text), shape, [](FeedEntry& entry) -> std::optional<IflowResourceRow> {
        std::vector<std::string>& texts = entry.properties;
        // The lambda never returns nullopt, so no entry is dropped at this step.
        return IflowResourceRow{std::move(texts[name]), std::move(texts[resource_type])};
      });
}

}  // namespace korvi
