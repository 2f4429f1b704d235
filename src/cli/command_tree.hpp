#pragma once

// The command tree of korvi: every command, argument, value name and help text, as data that the
// parser is built from.

#include <string>
#include <vector>

namespace korvi {

enum class ArgForm { positional, option, flag };

enum class ValueType { text, path, unsigned_integer, flag };

struct ArgSpec {
  std::string id;  // the key under which the parsed value is found
  ArgForm form = ArgForm::positional;
  std::string name;        // "--tail" or "-f" for options and flags; empty for positionals
  std::string value_name;  // for options and positionals
  bool required = false;
  ValueType type = ValueType::text;
  std::string environment_variable;  // fallback when absent from the command line; empty: none
  bool hidden = false;               // left out of every help
  bool global = false;  // also accepted after every command below, unless one defines the id
  std::string help;
};

struct CommandSpec {
  std::string name;
  std::string about;
  bool subcommand_required = false;
  // Without a subcommand and without any argument value, the command prints its own help on
  // standard error and the run ends as a usage error.
  bool help_when_bare = false;
  std::vector<ArgSpec> args;
  std::vector<CommandSpec> subcommands;
};

// How messages name `arg`: "<FILE>" or "[FILE]" for a positional, "--tail <TAIL>" for an
// option, the name of a flag.
[[nodiscard]] std::string display_name(const ArgSpec& arg);

// The complete root command `korvi`.
[[nodiscard]] CommandSpec cli_command();

// `root` with the top-level commands config, list, get, deploy and logs appended in this order.
[[nodiscard]] CommandSpec commands_augment_subcommands(CommandSpec root);

// `get` with its subcommand iflow appended.
[[nodiscard]] CommandSpec get_commands_augment_subcommands(CommandSpec get);

// `deploy` with its subcommands iflow and bulk appended.
[[nodiscard]] CommandSpec deploy_commands_augment_subcommands(CommandSpec deploy);

}  // namespace korvi
