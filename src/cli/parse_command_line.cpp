/*
 * Runs the whole command-line parse and turns every outcome into either the command values or a
 * ParserExit. A fresh parser tree is built and the option words are checked before the parser sees
 * them. Empty "--name=" values are split into their own word, then CLI11 parses. read_arg_matches
 * and cli_from_arg_matches turn the parsed tree into values. Each error type thrown along the way
 * is caught here and becomes a usage message on standard error or a help exit.
 */
#include "cli/parse_command_line.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/exit_status.hpp"
#include "cli/level_values.hpp"
#include "cli/option_values.hpp"
#include "cli/parse_error_message.hpp"
#include "cli/parser_tree.hpp"

namespace korvi {
namespace {

// The usage exit's text is "error: " and the message, then the command's usage text, then a hint
// to run with --help.
ParserExit usage_error(const ParserCommand& command, std::string_view message) {
  return {exit_status::usage, "",
          fmt::format("error: {}\n{}Run with --help for more information.\n", message,
                      usage_text(command))};
}

// The deepest command that the parser had reached.
const ParserCommand& deepest_command(const ParserCommand& root) {
  const ParserCommand* command = &root;
  while (const ParserCommand* sub = chosen_subcommand(*command)) command = sub;
  return *command;
}

// The help of the shallowest command on the parsed path whose -h or --help was given.
std::string help_asked_for(const ParserCommand& root) {
  const ParserCommand* command = &root;
  // Descends while this level's -h/--help was not given; a parsed help command on the way wins. If
  // no subcommand follows, the deepest command's help is used.
  while (command->app->get_help_ptr()->count() == 0) {
    if (command->help_command != nullptr && command->help_command->parsed()) {
      return help_command_text(*command);
    }
    const ParserCommand* sub = chosen_subcommand(*command);
    if (sub == nullptr) break;
    command = sub;
  }
  return help_text(*command);
}

}  // namespace

std::variant<Cli, ParserExit> parse_command_line(const std::vector<std::string>& args,
                                                 const EnvironmentVariables& environment) {
  // Each call builds its own tree; the parse leaves counts and parsed state in it that the later
  // steps read.
  const std::unique_ptr<ParserTree> tree = build_parser_tree();
  if (const auto error = find_option_value_error(args, tree->root)) {
    return usage_error(*error->command, error->message);
  }
  std::vector<std::string> words = split_empty_option_values(args, tree->root);
  // CLI::App::parse given a vector takes its words last-first, so the list is reversed.
  std::reverse(words.begin(), words.end());
  try {
    tree->app->parse(words);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp comes from a -h/--help; help_asked_for picks whose help to print.
    return ParserExit{exit_status::success, help_asked_for(tree->root), ""};
  } catch (const CLI::ParseError& error) {
    // Other parser errors are reported against the deepest command reached, with a message told by
    // parse_error_message.
    return usage_error(deepest_command(tree->root), parse_error_message(error, tree->root));
  }
  try {
    // UsageError and EarlyExit come from read_arg_matches; CliParseError comes from the conversion
    // into command values.
    return cli_from_arg_matches(read_arg_matches(tree->root, environment));
  } catch (const UsageError& error) {
    return usage_error(*error.command, error.message);
  } catch (const EarlyExit& exit) {
    return exit.exit;
  } catch (const CliParseError& error) {
    return ParserExit{exit_status::usage, "", format_cli_parse_error(error)};
  }
}

// Builds a separate tree only for the root's usage text and keeps just the standard error text of
// that exit.
std::string format_cli_parse_error(const CliParseError& error) {
  const std::unique_ptr<ParserTree> tree = build_parser_tree();
  return usage_error(tree->root, error.message).err;
}

}  // namespace korvi
