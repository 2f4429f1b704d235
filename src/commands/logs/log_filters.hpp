#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.hpp"
#include "cli/commands.hpp"

namespace korvi {

// The filter parts of `logs`, in order: the flow name, then the start time of `--since` (from
// now on `clock`) or of `--since-time` (unchanged). Throws Error "--since and --since-time are
// mutually exclusive" when both are given, or the error of since_to_timestamp.
[[nodiscard]] std::vector<std::string> log_filter_parts(const commands::Logs& values,
                                                        const Clock& clock);

// The URL text of the first request: entries newest first, the parts joined as `$filter` when
// there are any, then `tail` as `$top`. Nothing is percent-encoded here.
[[nodiscard]] std::string first_logs_url(std::string_view base_url,
                                         const std::vector<std::string>& parts,
                                         std::optional<std::uint64_t> tail);

// The URL text of a poll: entries oldest first, the parts and, when `newest_start_ms` is above
// 0, a start filter at its whole second in UTC (empty when it has no calendar date). `$filter`
// is there also when it is empty.
[[nodiscard]] std::string poll_logs_url(std::string_view base_url, std::vector<std::string> parts,
                                        std::int64_t newest_start_ms);

}  // namespace korvi
