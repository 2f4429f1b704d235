#include "cli/parse_error_message.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace korvi {
namespace {

// The words that a command kept over, in the order they were typed.
struct UnexpectedWords {
  const ParserCommand* command;
  std::vector<std::string> words;
};

// The words left over at the shallowest command on the parsed path that has some, or at the help
// command chosen below it; nothing when no command kept any.
std::optional<UnexpectedWords> unexpected_words(const ParserCommand& root) {
  for (const ParserCommand* command = &root; command != nullptr;
       command = chosen_subcommand(*command)) {
    std::vector<std::string> words = command->app->remaining(false);
    if (words.empty() && command->help_command != nullptr && command->help_command->parsed()) {
      words = command->help_command->remaining(false);
    }
    if (!words.empty()) return UnexpectedWords{command, std::move(words)};
  }
  return std::nullopt;
}

// True when the only words `command` takes besides its options are the names of its subcommands.
bool takes_only_subcommands(const ParserCommand& command) {
  return !command.subcommands.empty() &&
         std::none_of(command.definition->args.begin(), command.definition->args.end(),
                      [](const ArgSpec& arg) { return arg.form == ArgForm::positional; });
}

std::string unexpected_words_message(const UnexpectedWords& unexpected) {
  const std::string& first = unexpected.words.front();
  if (takes_only_subcommands(*unexpected.command) && !first.starts_with('-')) {
    return fmt::format("unrecognized subcommand '{}'", first);
  }
  if (unexpected.words.size() == 1) return fmt::format("unexpected argument '{}'", first);
  std::vector<std::string> quoted;
  for (const std::string& word : unexpected.words) quoted.push_back("'" + word + "'");
  return fmt::format("unexpected arguments {}", fmt::join(quoted, ", "));
}

// The first argument on the parsed path that was given more than once; null for none.
const ArgSpec* argument_given_twice(const ParserCommand& root) {
  for (const ParserCommand* command = &root; command != nullptr;
       command = chosen_subcommand(*command)) {
    for (const auto& [arg, option] : command->args) {
      if (option->count() > 1) return arg;
    }
  }
  return nullptr;
}

}  // namespace

std::string parse_error_message(const CLI::ParseError& error, const ParserCommand& root) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    if (const auto unexpected = unexpected_words(root))
      return unexpected_words_message(*unexpected);
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    if (const ArgSpec* arg = argument_given_twice(root)) {
      return fmt::format("the argument '{}' cannot be used more than once", arg->name);
    }
  }
  return std::string(unexplained_parse_error);
}

}  // namespace korvi
