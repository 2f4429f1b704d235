#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/parser_exit.hpp"

namespace korvi {

// Carries out the one command named by `args` (the arguments after the program name).
// Returns the parser's exit when the parser ended the run, nothing when the command succeeded;
// throws Error when the command failed.
[[nodiscard]] std::optional<ParserExit> run(const std::vector<std::string>& args);

}  // namespace korvi
