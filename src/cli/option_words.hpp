#pragma once

// Rules on the words of the command line that the parser library does not keep by itself.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/command_tree.hpp"

namespace korvi {

// The long names of the whole tree: options that take a value and flags.
struct LongNames {
  std::set<std::string, std::less<>> value_options;
  std::set<std::string, std::less<>> flags;
};

[[nodiscard]] LongNames long_names(const CommandSpec& root);

// `args` with each "--name=" of an option that takes a value written as "--name" and an empty
// word, so that an empty value stays that option's value.
[[nodiscard]] std::vector<std::string> split_empty_option_values(
    const std::vector<std::string>& args, const LongNames& names);

// The first word that gives a flag a value ("--csv=yes"), if any.
[[nodiscard]] std::optional<std::string> find_flag_with_value(const std::vector<std::string>& args,
                                                              const LongNames& names);

}  // namespace korvi
