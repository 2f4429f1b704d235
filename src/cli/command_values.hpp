#pragma once

// Conversion of the parser's result into the command values.

#include <string>

#include "cli/arg_matches.hpp"
#include "cli/commands.hpp"

namespace korvi {

// A parser's result that the conversion cannot turn into command values.
struct CliParseError {
  std::string message;
};

// The whole command line from the root level's result. Throws CliParseError.
[[nodiscard]] Cli cli_from_arg_matches(ArgMatches matches);

// The subcommand of `get` from its level's result. Throws CliParseError.
[[nodiscard]] GetCommands get_commands_from_arg_matches(ArgMatches& matches);

// The subcommand of `deploy` from its level's result. Throws CliParseError.
[[nodiscard]] DeployCommands deploy_commands_from_arg_matches(ArgMatches& matches);

}  // namespace korvi
