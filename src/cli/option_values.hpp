#pragma once

// The values of the options on the command line, read before the parser reads it, following the
// command path word by word as the parser does: an option's value is never one of its command's
// own option words, a flag gets none, and an empty value after "=" stays a value.

#include <optional>
#include <string>
#include <vector>

#include "cli/parser_tree.hpp"
#include "cli/usage_error.hpp"

namespace korvi {

// The first option of `args` (the words after the program name) that lacks its value, or flag
// that is given one with "=", against the command at which it stands. An option lacks its value
// as the last word and when the next word is "--", names an option or flag of its own command
// (long or short, with or without "=") or is a cluster of that command's short flags ("-fh");
// any other word, even one that begins with "-", is its value. Nothing when every option word is
// in order.
[[nodiscard]] std::optional<UsageError> find_option_value_error(
    const std::vector<std::string>& args, const ParserCommand& root);

// `args` with each "--name=" of an option that takes a value written as "--name" and an empty
// word, so that the parser keeps the empty value as that option's value.
[[nodiscard]] std::vector<std::string> split_empty_option_values(
    const std::vector<std::string>& args, const ParserCommand& root);

}  // namespace korvi
