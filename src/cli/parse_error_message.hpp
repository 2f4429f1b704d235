#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

#include "cli/parser_tree.hpp"

namespace korvi {

// The message of a parser error that none of the cases below explains.
inline constexpr std::string_view unexplained_parse_error = "the command line could not be read";

// The message of a parser error in the operator's words, told by the error's type and by what
// the parser kept: "unrecognized subcommand 'lst'" for a word where only a subcommand may stand,
// the unexpected words in the order they were typed otherwise, and "the argument '--all' cannot
// be used more than once" for an option given twice. `root` is the parsed tree that threw
// `error`.
[[nodiscard]] std::string parse_error_message(const CLI::ParseError& error,
                                              const ParserCommand& root);

}  // namespace korvi
