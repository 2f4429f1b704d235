/*
 * Runs each streamed feed reader on raw text and its tree-based counterpart on the parsed
 * document. Both are reduced to an Outcome, either lists of optional field strings or an error
 * text with its causes, so that == can compare them. compare_feed_readers fills a FeedComparison
 * for one feed, and FeedTally sums many comparisons into a summary.
 */
#include "feed_differential.hpp"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "base/quoting.hpp"
#include "commands/get/section_rows.hpp"
#include "tenant/configuration_entries.hpp"
#include "tenant/message_log_entries.hpp"
#include "tenant/service_endpoint_entries.hpp"
#include "tree_feed_readers.hpp"
#include "xml/document.hpp"

namespace korvi::test {
namespace {

using Fields = std::vector<std::optional<std::string>>;

// What one reader gave: its records, field by field, or its error with its causes.
struct Outcome {
  // nullopt when the reader threw; error then holds its message and causes.
  std::optional<std::vector<Fields>> records;
  std::string error;

  // Defaulted equality counts both records and error text, so two readers agree only if they fail
  // with the same message and causes.
  [[nodiscard]] bool operator==(const Outcome&) const = default;
};

Fields fields_of(const ConfigurationParameter& parameter) {
  return {parameter.key, parameter.value};
}

Fields fields_of(const MessageLogEntry& log) {
  return {log.guid, log.iflow_name, log.status, log.log_start, log.log_end};
}

// Rows other than the two structs above expose fields(), whose elements must convert to optional
// strings.
template <typename Row>
Fields fields_of(const Row& row) {
  const auto fields = row.fields();
  return Fields(fields.begin(), fields.end());
}

std::string error_text(const Error& error) {
  std::string text = error.message();
  for (const std::string& cause : error.causes()) text += "\ncaused by: " + cause;
  return text;
}

// Only korvi::Error is caught; any other exception leaves the comparison.
template <typename Read>
Outcome outcome_of(Read&& read) {
  try {
    std::vector<Fields> records;
    for (const auto& record : read()) records.push_back(fields_of(record));
    return {std::move(records), {}};
  } catch (const Error& error) {
    return {std::nullopt, error_text(error)};
  }
}

// Control bytes and DEL print as \xNN, so a newline shows as \x0a; nullopt leaves every other byte
// to quote_text.
std::optional<std::string> debug_escape(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return fmt::format("\\x{:02x}", byte);
  return std::nullopt;
}

std::string describe(const Outcome& outcome) {
  if (!outcome.records) return "error " + quote_text(outcome.error, debug_escape);
  std::string text = fmt::format("{} records", outcome.records->size());
  for (const Fields& record : *outcome.records) {
    text += "\n    {";
    for (std::size_t field = 0; field < record.size(); ++field) {
      if (field > 0) text += ", ";
      text += record[field] ? quote_text(*record[field], debug_escape) : "none";
    }
    text += '}';
  }
  return text;
}

// One reader in both forms.
struct Reader {
  Outcome (*streamed)(std::string_view text);
  Outcome (*tree)(const XmlDocument& document);
};

// The lambdas capture nothing, so each converts to a function pointer of Reader; the streamed side
// gets a std::string built from the view.
template <auto Streamed, auto Tree>
constexpr Reader reader() {
  return {
      [](std::string_view text) { return outcome_of([&] { return Streamed(std::string(text)); }); },
      [](const XmlDocument& document) { return outcome_of([&] { return Tree(document); }); }};
}

// In the order of kFeedReaderNames.
constexpr std::array<Reader, kFeedReaderNames.size()> kReaders = {
    reader<&korvi::collect_configuration_entries, &tree_feed::collect_configuration_entries>(),
    reader<&korvi::collect_message_log_entries, &tree_feed::collect_message_log_entries>(),
    reader<&korvi::collect_service_endpoint_entries,
           &tree_feed::collect_service_endpoint_entries>(),
    reader<&korvi::collect_iflow_configuration_entries,
           &tree_feed::collect_iflow_configuration_entries>(),
    reader<&korvi::collect_resource_entries, &tree_feed::collect_resource_entries>()};

// The document of `text`, or the error of its parse.
struct Parsed {
  std::optional<XmlDocument> document;
  std::string error;
};

Parsed parse(std::string_view text) {
  try {
    return {XmlDocument::parse_text(text), {}};
  } catch (const Error& error) {
    return {std::nullopt, error_text(error)};
  }
}

}  // namespace

// When the text does not parse, each tree-based side takes the parse error as its outcome, so the
// streamed reader agrees only by failing with the same text.
FeedComparison compare_feed_readers(std::string_view text) {
  FeedComparison comparison;
  const Parsed parsed = parse(text);
  comparison.well_formed = parsed.document.has_value();
  if (parsed.document) comparison.entries = tree_feed::entry_elements(*parsed.document).size();
  for (std::size_t index = 0; index < kReaders.size(); ++index) {
    const Outcome streamed = kReaders[index].streamed(text);
    const Outcome tree = parsed.document ? kReaders[index].tree(*parsed.document)
                                         : Outcome{std::nullopt, parsed.error};
    // Counts come from the tree-based side only, and only when it gave records.
    if (tree.records) comparison.records[index] = tree.records->size();
    // Only the first difference is kept, yet every reader still runs so that records fills for the
    // tally.
    if (streamed != tree && !comparison.difference) {
      comparison.difference =
          fmt::format("{} differs\n  streamed: {}\n  tree-based: {}", kFeedReaderNames[index],
                      describe(streamed), describe(tree));
    }
  }
  return comparison;
}

std::optional<std::string> feed_readers_differ(std::string_view text) {
  return compare_feed_readers(text).difference;
}

// feeds_with_records counts the feeds on which a reader gave at least one record, not the records
// themselves.
void FeedTally::add(const FeedComparison& comparison) {
  ++feeds;
  if (comparison.well_formed) ++well_formed;
  entries += comparison.entries;
  for (std::size_t index = 0; index < comparison.records.size(); ++index) {
    if (comparison.records[index] > 0) ++feeds_with_records[index];
  }
  if (comparison.difference) ++differences;
}

std::string FeedTally::summary() const {
  // Percent of all feeds, 0 when none ran; 150 well-formed of 200 feeds gives 75.0%.
  const auto share = [this](std::size_t count) {
    return feeds == 0 ? 0.0 : 100.0 * static_cast<double>(count) / static_cast<double>(feeds);
  };
  std::string text =
      fmt::format("feeds: {}\nwell-formed: {} ({:.1f}%)\nerrors: {} ({:.1f}%)\n", feeds,
                  well_formed, share(well_formed), feeds - well_formed, share(feeds - well_formed));
  // Entries are averaged over well-formed feeds only, as an unparsed feed counts none: 600 over
  // 150 gives 4.00.
  text += fmt::format(
      "entries: {} ({:.2f} a well-formed feed)\n", entries,
      well_formed == 0 ? 0.0 : static_cast<double>(entries) / static_cast<double>(well_formed));
  for (std::size_t index = 0; index < kFeedReaderNames.size(); ++index) {
    text += fmt::format("feeds with records of {}: {} ({:.1f}%)\n", kFeedReaderNames[index],
                        feeds_with_records[index], share(feeds_with_records[index]));
  }
  text += fmt::format("differences: {}\n", differences);
  return text;
}

}  // namespace korvi::test
