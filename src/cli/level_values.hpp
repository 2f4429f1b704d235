#pragma once

// Reads and checks the parsed values of the chosen command path, level by level, with the
// environment fallbacks, and applies the rules that the parser library lacks: help when bare,
// subcommand required, the help command, required positionals, UTF-8 texts, non-empty paths and
// unsigned integers.

#include <string>

#include "base/environment.hpp"
#include "cli/arg_matches.hpp"
#include "cli/parser_exit.hpp"
#include "cli/parser_tree.hpp"
#include "cli/usage_error.hpp"

namespace korvi {

// The parser ends the run without a usage error message: help asked for or shown when bare.
struct EarlyExit {
  ParserExit exit;
};

// The values of the root and of every chosen subcommand below it, after a successful parse of
// `root`'s parser. Throws UsageError or EarlyExit.
[[nodiscard]] ArgMatches read_arg_matches(const ParserCommand& root,
                                          const EnvironmentVariables& environment);

}  // namespace korvi
