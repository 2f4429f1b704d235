#pragma once

#include <string>
#include <variant>
#include <vector>

#include "base/environment.hpp"
#include "cli/command_values.hpp"
#include "cli/commands.hpp"
#include "cli/parser_exit.hpp"

namespace korvi {

// Checks `args` (the arguments after the program name) against the command tree, with the
// environment fallbacks taken from `environment`, and converts them into the command values.
// Returns the parser's exit instead when help was asked for (status 0) or the command line is
// wrong or incomplete (status 2).
[[nodiscard]] std::variant<Cli, ParserExit> parse_command_line(
    const std::vector<std::string>& args, const EnvironmentVariables& environment);

// The text of a conversion error as the parser prints it, against the root command's usage line.
[[nodiscard]] std::string format_cli_parse_error(const CliParseError& error);

}  // namespace korvi
