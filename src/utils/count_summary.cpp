/*
 * Counts repeated names and writes them as a comma-joined summary, with a count only before names
 * seen more than once.
 */
#include "utils/count_summary.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace korvi {
namespace {

// The names with their counts, in order of first appearance.
std::vector<CountEntry> count_names(std::vector<std::string> names) {
  std::vector<CountEntry> entries;
  for (std::string& name : names) {
    const auto same_name = [&](const CountEntry& entry) { return entry.first == name; };
    // A linear search for each name keeps the order of first appearance, at a cost quadratic in
    // the number of distinct names.
    const auto found = std::find_if(entries.begin(), entries.end(), same_name);
    if (found != entries.end()) {
      ++found->second;
    } else {
      entries.emplace_back(std::move(name), 1);
    }
  }
  return entries;
}

}  // namespace

std::vector<std::string> format_count_entries(const std::vector<CountEntry>& entries) {
  std::vector<std::string> texts;
  for (const auto& [name, count] : entries) {
    // A count of 1, or 0, shows the bare name; ("SOAP", 2) becomes "2 SOAP".
    texts.push_back(count < 2 ? name : fmt::format("{} {}", count, name));
  }
  return texts;
}

std::string summarize_counts(std::vector<std::string> names) {
  return fmt::format("{}", fmt::join(format_count_entries(count_names(std::move(names))), ", "));
}

}  // namespace korvi
