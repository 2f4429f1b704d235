#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvi {

// "\n", then "── {title} ({count}) " and `rule_length` times "─" in bold bright cyan, then "\n".
[[nodiscard]] std::string format_section_header(std::string_view title, std::size_t count,
                                                std::size_t rule_length);

// Writes the section header of format_section_header to standard output; throws Error when
// standard output cannot be written.
void print_section_header(std::string_view title, std::size_t count, std::size_t rule_length);

}  // namespace korvi
