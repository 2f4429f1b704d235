/*
 * Turns timestamp texts into epoch milliseconds and date texts into display strings by trying each
 * accepted form in turn. For parsing, the "/Date(n)/" form comes first, then RFC 3339, then a
 * plain date-time read as UTC. For display, a bare integer comes first, then RFC 3339, and any
 * other text is kept as it is.
 */
#include "utils/timestamp.hpp"

#include "base/decimal.hpp"
#include "base/text.hpp"
#include "utils/civil_time.hpp"
#include "utils/date_time_parse.hpp"

namespace korvi {
namespace {

constexpr std::string_view odata_date_start = "/Date(";
constexpr std::string_view odata_date_end = ")/";

bool is_odata_date(std::string_view text) noexcept {
  // The length test keeps the two remove calls in parse_timestamp_ms within the text.
  return text.size() >= odata_date_start.size() + odata_date_end.size() &&
         text.starts_with(odata_date_start) && text.ends_with(odata_date_end);
}

}  // namespace

std::optional<std::int64_t> parse_timestamp_ms(std::string_view text) {
  text = trim_white_space(text);
  if (is_odata_date(text)) {
    text.remove_prefix(odata_date_start.size());
    text.remove_suffix(odata_date_end.size());
    return parse_signed_decimal(text);
  }
  // The zoned form is tried first. Only when it fails does the text fall back to the zone-less
  // form taken as UTC.
  if (const auto instant = parse_rfc3339_ms(text)) return instant;
  return parse_plain_date_time_ms(text);
}

std::string format_date(std::string_view text) {
  if (const auto epoch_ms = parse_signed_decimal(text)) {
    // format_date does not trim its text. When format_utc gives nothing for the integer, the text
    // goes on to the RFC 3339 attempt and is then returned unchanged.
    if (auto date = format_utc(*epoch_ms, "%m-%d-%Y")) return *std::move(date);
  }
  if (const auto instant = parse_rfc3339_ms(text)) {
    if (auto date_time = format_utc(*instant, "%Y-%m-%d %H:%M:%S UTC"))
      return *std::move(date_time);
  }
  return std::string(text);
}

}  // namespace korvi
