// The comparison of the streamed feed readers with the tree-based ones over one feed.

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvi::test {

// The readers compared, in the order of FeedComparison::records.
inline constexpr std::array<std::string_view, 5> kFeedReaderNames = {
    "collect_configuration_entries", "collect_message_log_entries",
    "collect_service_endpoint_entries", "collect_iflow_configuration_entries",
    "collect_resource_entries"};

// What both kinds of reader made of one feed.
struct FeedComparison {
  // The first reader whose results or error differ, with both results or both errors.
  std::optional<std::string> difference;
  // Whether the feed parsed to a document.
  bool well_formed = false;
  // The feed's "entry" elements, nested ones included; none when it did not parse.
  std::size_t entries = 0;
  // The records that each tree-based reader gave.
  std::array<std::size_t, kFeedReaderNames.size()> records{};
};

// Runs every streamed reader on `text` and every tree-based reader on its document.
[[nodiscard]] FeedComparison compare_feed_readers(std::string_view text);

// The description of the first difference between the streamed and the tree-based readers on
// `text`; nothing when all of them agree.
[[nodiscard]] std::optional<std::string> feed_readers_differ(std::string_view text);

// The counts of a run of comparisons.
struct FeedTally {
  std::size_t feeds = 0;
  std::size_t well_formed = 0;
  std::size_t entries = 0;
  // For each reader, the feeds on which it gave at least one record.
  std::array<std::size_t, kFeedReaderNames.size()> feeds_with_records{};
  std::size_t differences = 0;

  void add(const FeedComparison& comparison);
  // The counts, one per line.
  [[nodiscard]] std::string summary() const;
};

}  // namespace korvi::test
