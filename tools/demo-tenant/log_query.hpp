#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "demo_catalogue.hpp"

namespace korvi::demo {

// What a message processing log request asks for: its $orderby, $filter and $top.
struct LogQuery {
  bool oldest_first = false;             // "LogStart asc"; "LogStart desc" is newest first
  std::optional<std::string> flow;       // IntegrationFlowName eq '…'
  std::optional<std::int64_t> since_ms;  // LogStart ge datetime'…'
  std::optional<std::size_t> top;
};

// `text` with its %XX escapes decoded; a "%" without two hex digits stays as it is.
[[nodiscard]] std::string percent_decoded(std::string_view text);

// The query of a MessageProcessingLogs request (the text after "?", percent-encoded), or the
// reason why the service would refuse it.
[[nodiscard]] std::variant<LogQuery, std::string> parse_log_query(std::string_view query);

// The entries of `logs` (oldest first) that `query` selects, in the order it asks for.
[[nodiscard]] std::vector<const DemoLogEntry*> select_logs(const std::vector<DemoLogEntry>& logs,
                                                           const LogQuery& query);

}  // namespace korvi::demo
