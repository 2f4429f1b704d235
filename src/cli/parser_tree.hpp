#pragma once

// The command tree built for the command-line parser, with the parser's objects of each command.

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_tree.hpp"

namespace korvi {

struct ParserCommand {
  const CommandSpec* definition = nullptr;
  std::string path;  // "korvi list iflows"
  CLI::App* app = nullptr;
  // The command's own arguments, then the global arguments that it inherits.
  std::vector<std::pair<const ArgSpec*, CLI::Option*>> args;
  std::vector<ParserCommand> subcommands;
  // The parser's own help command (commands with subcommands only) and its path words.
  CLI::App* help_command = nullptr;
  CLI::Option* help_path = nullptr;
};

struct ParserTree {
  CommandSpec definition;
  std::unique_ptr<CLI::App> app;
  ParserCommand root;
};

// The parser for the tree of `cli_command`.
[[nodiscard]] std::unique_ptr<ParserTree> build_parser_tree();

// The subcommand that the parser chose at `command` (not its help command); null for none.
[[nodiscard]] const ParserCommand* chosen_subcommand(const ParserCommand& command);

// The help text of `command`, as printed for `korvi ... --help`.
[[nodiscard]] std::string help_text(const ParserCommand& command);

// The help text of the help command of `command`.
[[nodiscard]] std::string help_command_text(const ParserCommand& command);

// The usage line of `command`.
[[nodiscard]] std::string usage_text(const ParserCommand& command);

}  // namespace korvi
