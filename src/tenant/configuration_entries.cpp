/*
 * Reads configuration parameters from the reply text as a stream, through collect_feed_rows with a
 * shape of only the two property names.
 */
#include "tenant/configuration_entries.hpp"

#include <utility>

#include "tenant/feed_entries.hpp"

namespace korvi {

std::vector<ConfigurationParameter> collect_configuration_entries(std::string text) {
  // Indices into entry.properties, in the order the shape lists the names.
  enum Field : std::size_t { key, value };
  static const FeedShape shape{{"ParameterKey", "ParameterValue"}, {}, {}};
  return collect_feed_rows(std::move(text), shape,
                           [](FeedEntry& entry) -> std::optional<ConfigurationParameter> {
                             ConfigurationParameter parameter{std::move(entry.properties[key]),
                                                              std::move(entry.properties[value])};
                             // An entry whose ParameterKey and ParameterValue are both missing or
                             // blank is dropped, as its slots keep their empty strings.
                             if (parameter.key.empty() && parameter.value.empty())
                               return std::nullopt;
                             return parameter;
                           });
}

}  // namespace korvi
