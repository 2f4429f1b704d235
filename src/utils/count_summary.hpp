#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace korvi {

// A name and how often it occurred.
using CountEntry = std::pair<std::string, std::size_t>;

// Each entry as its name alone when it occurred once, else as "{count} {name}".
[[nodiscard]] std::vector<std::string> format_count_entries(const std::vector<CountEntry>& entries);

// The distinct `names` in order of first appearance, counted and joined by ", " (as in
// "2 SOAP, SFTP"); names are compared exactly. No names give the empty text.
[[nodiscard]] std::string summarize_counts(std::vector<std::string> names);

}  // namespace korvi
