#pragma once

// A refused command line, with the command whose usage line is shown under its message.

#include <string>

#include "cli/parser_tree.hpp"

namespace korvi {

struct UsageError {
  const ParserCommand* command;
  std::string message;
};

}  // namespace korvi
