/*
 * Builds the OData query text for the logs endpoint. The filter parts come from the command
 * options. The first request's URL lists entries newest first, optionally capped. Each poll's URL
 * lists entries oldest first, from the newest start seen so far.
 */
#include "commands/logs/log_filters.hpp"

#include <fmt/format.h>

#include "base/error.hpp"
#include "commands/logs/since_to_timestamp.hpp"
#include "utils/civil_time.hpp"

namespace korvi {
namespace {

constexpr std::string_view logs_path = "/api/v1/MessageProcessingLogs";

std::string log_start_filter(std::string_view start) {
  return fmt::format("LogStart ge datetime'{}'", start);
}

// An empty list of parts joins to an empty string.
std::string joined(const std::vector<std::string>& parts) {
  return fmt::format("{}", fmt::join(parts, " and "));
}

}  // namespace

std::vector<std::string> log_filter_parts(const commands::Logs& values, const Clock& clock) {
  std::vector<std::string> parts;
  if (values.iflow_id)
    parts.push_back(fmt::format("IntegrationFlowName eq '{}'", *values.iflow_id));
  // The check comes before since_to_timestamp runs, so when both options are given this error is
  // reported rather than one about a bad duration.
  if (values.since && values.since_time) {
    throw Error("--since and --since-time are mutually exclusive");
  }
  if (values.since) parts.push_back(log_start_filter(since_to_timestamp(*values.since, clock)));
  if (values.since_time) parts.push_back(log_start_filter(*values.since_time));
  return parts;
}

std::string first_logs_url(std::string_view base_url, const std::vector<std::string>& parts,
                           std::optional<std::uint64_t> tail) {
  std::string url = fmt::format("{}{}?$orderby=LogStart desc", base_url, logs_path);
  if (!parts.empty()) url += "&$filter=" + joined(parts);
  if (tail) url += fmt::format("&$top={}", *tail);
  return url;
}

std::string poll_logs_url(std::string_view base_url, std::vector<std::string> parts,
                          std::int64_t newest_start_ms) {
  // Zero means no start is known yet. For example, 1700000000123 gives "LogStart ge
  // datetime'2023-11-14T22:13:20'", with the milliseconds dropped.
  if (newest_start_ms > 0) {
    parts.push_back(
        log_start_filter(format_utc(newest_start_ms, "%Y-%m-%dT%H:%M:%S").value_or("")));
  }
  return fmt::format("{}{}?$orderby=LogStart asc&$filter={}", base_url, logs_path, joined(parts));
}

}  // namespace korvi
