/*
 * Shapes the help text of CLI11: HelpFormatter overrides the Formatter hooks so that positionals
 * show their option text, and builds the usage line through usage_line from the app's options,
 * positionals and subcommands, with subcommand_required_ choosing the brackets.
 */
#include "cli/help_formatter.hpp"

namespace korvi {

// A command with an option, a positional whose option text is <FILE> and a required subcommand
// gets "Usage: PATH [OPTIONS] <FILE> <COMMAND>".
std::string usage_line(const CLI::App& app, std::string_view path, bool subcommand_required) {
  std::string usage = "Usage: ";
  usage += path;
  if (!app.get_options([](const CLI::Option* option) { return option->nonpositional(); }).empty()) {
    usage += " [OPTIONS]";
  }
  for (const CLI::Option* positional :
       app.get_options([](const CLI::Option* option) { return option->get_positional(); })) {
    usage += " " + positional->get_option_text();
  }
  if (!app.get_subcommands({}).empty()) {
    usage += subcommand_required ? " <COMMAND>" : " [COMMAND]";
  }
  return usage + "\n";
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
  return usage_line(*app, name, subcommand_required_);
}

// Positionals carry their bracketed value name as their option text.
std::string HelpFormatter::make_option_name(const CLI::Option* option, bool is_positional) const {
  if (is_positional) return option->get_option_text();
  return CLI::Formatter::make_option_name(option, is_positional);
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
  // Positionals get no option opts, as their text is already shown as their name.
  if (option->get_positional()) return {};
  return CLI::Formatter::make_option_opts(option);
}

std::string HelpFormatter::make_option_usage(const CLI::Option* option) const {
  return option->get_option_text();
}

}  // namespace korvi
