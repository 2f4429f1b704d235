/*
 * Turns the query string of a message processing log request into a `LogQuery`, then picks the log
 * entries that query selects. `parse_log_query` splits the text at "&" and percent-decodes each
 * name and value. It hands each pair to `read_option`, which fills the shared `LogQuery` or
 * returns the text of a refusal. `$filter` is split further at " and " by `read_filter`.
 * `select_logs` walks the oldest-first entries forwards or backwards, keeps the matches and stops
 * once `top` of them are kept.
 */
#include "log_query.hpp"

#include <charconv>

#include "utils/date_time_parse.hpp"

namespace korvi::demo {
namespace {

// Returns -1 for a character that is not a hex digit, so callers test for ">= 0" before using the
// value.
[[nodiscard]] int hex_value(char character) {
  if (character >= '0' && character <= '9') return character - '0';
  if (character >= 'a' && character <= 'f') return character - 'a' + 10;
  if (character >= 'A' && character <= 'F') return character - 'A' + 10;
  return -1;
}

// The text between `prefix` and a final "'" of `part`, if `part` has that form.
[[nodiscard]] std::optional<std::string_view> quoted_after(std::string_view part,
                                                           std::string_view prefix) {
  // The size test refuses a part that is only the prefix, because then the final "'" would be the
  // prefix's own quote.
  if (!part.starts_with(prefix) || part.size() < prefix.size() + 1 || !part.ends_with('\'')) {
    return std::nullopt;
  }
  // For example, "IntegrationFlowName eq 'F1'" gives "F1"; quotes inside the text are kept as they
  // are.
  return part.substr(prefix.size(), part.size() - prefix.size() - 1);
}

// Reads one part of a $filter into `query`; false when it is not a form the demo answers.
[[nodiscard]] bool read_filter_part(std::string_view part, LogQuery& query) {
  if (const auto name = quoted_after(part, "IntegrationFlowName eq '")) {
    query.flow = std::string(*name);
    return true;
  }
  // A datetime that does not parse leaves `since_ms` empty, which refuses the whole filter.
  if (const auto time = quoted_after(part, "LogStart ge datetime'")) {
    query.since_ms = parse_plain_date_time_ms(*time);
    return query.since_ms.has_value();
  }
  return false;
}

// Parts must be joined by exactly " and ", in lower case with single spaces. An empty filter sets
// nothing and is accepted.
[[nodiscard]] bool read_filter(std::string_view filter, LogQuery& query) {
  constexpr std::string_view conjunction = " and ";
  while (!filter.empty()) {
    const std::size_t end = filter.find(conjunction);
    if (!read_filter_part(filter.substr(0, end), query)) return false;
    if (end == std::string_view::npos) break;
    filter.remove_prefix(end + conjunction.size());
  }
  return true;
}

// A later option overwrites what an earlier one of the same name set. `$format` and `$inlinecount`
// are accepted with any value and change nothing.
[[nodiscard]] std::optional<std::string> read_option(std::string_view name, std::string_view value,
                                                     LogQuery& query) {
  if (name == "$orderby") {
    if (value != "LogStart desc" && value != "LogStart asc") return "unsupported $orderby";
    query.oldest_first = value == "LogStart asc";
  } else if (name == "$filter") {
    if (!read_filter(value, query)) return "unsupported $filter";
  } else if (name == "$top") {
    std::size_t top = 0;
    // `from_chars` into an unsigned type takes no sign, so "-1", "" and "10x" are all refused. "0"
    // is accepted and selects no entries.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), top);
    if (error != std::errc{} || end != value.data() + value.size()) return "invalid $top";
    query.top = top;
  } else if (name != "$format" && name != "$inlinecount") {
    return "unsupported query option " + std::string(name);
  }
  return std::nullopt;
}

}  // namespace

std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (text[index] == '%' && index + 2 < text.size() && hex_value(text[index + 1]) >= 0 &&
        hex_value(text[index + 2]) >= 0) {
      // For example, "%24top" becomes "$top". A "%" with fewer than two hex digits after it is
      // copied as it is.
      out += static_cast<char>(hex_value(text[index + 1]) * 16 + hex_value(text[index + 2]));
      index += 2;
    } else {
      out += text[index];
    }
  }
  return out;
}

// An option without "=" gets an empty value. An empty option, as between "&&", has an empty name
// and is refused. The first refusal is returned and the options after it are not read.
std::variant<LogQuery, std::string> parse_log_query(std::string_view query) {
  LogQuery result;
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view option = query.substr(0, end);
    const std::size_t equals = option.find('=');
    const std::string name = percent_decoded(option.substr(0, equals));
    const std::string value =
        equals == std::string_view::npos ? "" : percent_decoded(option.substr(equals + 1));
    if (auto refusal = read_option(name, value, result)) return *refusal;
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return result;
}

// The pointers point into `logs` and stay valid only while `logs` is alive and unchanged.
std::vector<const DemoLogEntry*> select_logs(const std::vector<DemoLogEntry>& logs,
                                             const LogQuery& query) {
  std::vector<const DemoLogEntry*> selected;
  const auto take = [&](const DemoLogEntry& entry) {
    // Returning false ends the loop below. The `top` check comes before the match test, so with
    // `top` 2 the walk stops at the entry after the second match, and with `top` 0 nothing is
    // kept.
    if (query.top && selected.size() >= *query.top) return false;
    if ((!query.flow || entry.flow->id == *query.flow) &&
        (!query.since_ms || entry.start_ms >= *query.since_ms)) {
      selected.push_back(&entry);
    }
    return true;
  };
  // `logs` is oldest first, so the reverse walk gives newest first, which is the default.
  if (query.oldest_first) {
    for (auto entry = logs.begin(); entry != logs.end() && take(*entry); ++entry) {
    }
  } else {
    for (auto entry = logs.rbegin(); entry != logs.rend() && take(*entry); ++entry) {
    }
  }
  return selected;
}

}  // namespace korvi::demo
