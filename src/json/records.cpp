/*
 * Turns a reader failure into an Error whose message names the line and column where reading
 * stopped.
 */
#include "json/records.hpp"

namespace korvi::json_detail {

Error json_error(std::string_view text, const JsonFailure& failure) {
  const std::size_t end = std::min(failure.index.value_or(text.size()), text.size());
  std::size_t line = 1;
  std::size_t column = 0;
  for (char c : text.substr(0, end)) {
    if (c == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return Error(fmt::format("{} at line {} column {}", failure.message, line, column));
}

}  // namespace korvi::json_detail
