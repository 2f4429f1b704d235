#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/parser_tree.hpp"

namespace korvi {

// The message of a parser error as the user reads it: the words that were not expected in the
// order they were typed, and "the argument '--all' cannot be used more than once" for an option
// given twice; the parser's own message otherwise. `root` is the parsed tree that threw `error`.
[[nodiscard]] std::string parse_error_message(const CLI::ParseError& error,
                                              const ParserCommand& root);

}  // namespace korvi
