/*
 * Builds a section header (a title, a count and a rule of box-drawing characters, wrapped in bold
 * bright-cyan escape codes) and writes it to standard output.
 */
#include "utils/section_header.hpp"

#include <fmt/format.h>

#include "base/console.hpp"

namespace korvi {

std::string format_section_header(std::string_view title, std::size_t count,
                                  std::size_t rule_length) {
  std::string rule;
  for (std::size_t index = 0; index < rule_length; ++index) rule.append("─");
  return fmt::format("\n\x1b[1m\x1b[96m── {} ({}) {}\x1b[39m\x1b[0m\n", title, count, rule);
}

void print_section_header(std::string_view title, std::size_t count, std::size_t rule_length) {
  write_stdout(format_section_header(title, count, rule_length));
}

}  // namespace korvi
