#include "cli/option_values.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <string_view>

namespace korvi {
namespace {

// True when `word` is `name` or `name` followed by "=" and a value.
bool names(std::string_view word, std::string_view name) {
  return word.starts_with(name) && (word.size() == name.size() || word[name.size()] == '=');
}

// The names of the parser's -h and --help of `command`.
std::vector<std::string> help_names(const ParserCommand& command) {
  std::vector<std::string> found;
  const CLI::Option* help = command.app->get_help_ptr();
  if (help == nullptr) return found;
  for (const std::string& name : help->get_snames()) found.push_back("-" + name);
  for (const std::string& name : help->get_lnames()) found.push_back("--" + name);
  return found;
}

// The letters of the short flags of `command`, the help flag's among them.
std::string short_flag_letters(const ParserCommand& command) {
  std::string letters;
  const auto add = [&letters](const CLI::Option& flag) {
    for (const std::string& name : flag.get_snames()) letters += name;
  };
  for (const auto& [arg, option] : command.args) {
    if (arg->form == ArgForm::flag) add(*option);
  }
  if (const CLI::Option* help = command.app->get_help_ptr()) add(*help);
  return letters;
}

// True when `word` is "-" and letters that are each a short flag of `command` ("-fh"), which
// the parser reads as those flags one after another.
bool is_short_flag_cluster(const ParserCommand& command, std::string_view word) {
  return word.size() > 1 && word.front() == '-' &&
         word.find_first_not_of(short_flag_letters(command), 1) == std::string_view::npos;
}

// True when `word` names an option, a flag or the help flag of `command`, or is a cluster of
// its short flags.
bool is_option_word(const ParserCommand& command, std::string_view word) {
  const auto named = [word](const auto& entry) {
    return entry.first->form != ArgForm::positional && names(word, entry.first->name);
  };
  const std::vector<std::string> help = help_names(command);
  return std::any_of(command.args.begin(), command.args.end(), named) ||
         std::any_of(help.begin(), help.end(),
                     [word](const std::string& name) { return names(word, name); }) ||
         is_short_flag_cluster(command, word);
}

// The argument of `command` of this form whose name `word` is exactly; null for none.
const ArgSpec* arg_named(const ParserCommand& command, std::string_view word, ArgForm form) {
  for (const auto& [arg, option] : command.args) {
    if (arg->form == form && arg->name == word) return arg;
  }
  return nullptr;
}

// True when `word` gives a flag or the help flag of `command` a value ("--csv=yes").
bool is_flag_with_value(const ParserCommand& command, std::string_view word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = word.substr(0, equals);
  const std::vector<std::string> help = help_names(command);
  return arg_named(command, name, ArgForm::flag) != nullptr ||
         std::find(help.begin(), help.end(), name) != help.end();
}

const ParserCommand* subcommand_named(const ParserCommand& command, std::string_view word) {
  for (const ParserCommand& sub : command.subcommands) {
    if (sub.definition->name == word) return &sub;
  }
  return nullptr;
}

bool takes_positionals(const ParserCommand& command) {
  return std::any_of(command.definition->args.begin(), command.definition->args.end(),
                     [](const ArgSpec& arg) { return arg.form == ArgForm::positional; });
}

// Calls `visit` with the index of each word that stands where an option name may stand and the
// command at which it stands, until `visit` returns false. A subcommand name moves on to that
// subcommand and the word after an option that takes a value is skipped as its value. The walk
// ends at the help command, after which every word names a command, and at a "--" where the
// command takes positionals, after which every word is one; elsewhere the parser passes over
// "--".
void for_each_option_word(const std::vector<std::string>& args, const ParserCommand& root,
                          const std::function<bool(std::size_t, const ParserCommand&)>& visit) {
  const ParserCommand* command = &root;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "help" && command->help_command != nullptr) return;
    if (word == "--") {
      if (takes_positionals(*command)) return;
      continue;
    }
    if (!visit(i, *command)) return;
    if (arg_named(*command, word, ArgForm::option) != nullptr) {
      ++i;
    } else if (const ParserCommand* sub = subcommand_named(*command, word)) {
      command = sub;
    }
  }
}

}  // namespace

std::optional<UsageError> find_option_value_error(const std::vector<std::string>& args,
                                                  const ParserCommand& root) {
  std::optional<UsageError> error;
  for_each_option_word(args, root, [&](std::size_t i, const ParserCommand& command) {
    const std::string& word = args[i];
    if (const ArgSpec* option = arg_named(command, word, ArgForm::option)) {
      if (i + 1 == args.size() || args[i + 1] == "--" || is_option_word(command, args[i + 1])) {
        error =
            UsageError{&command, fmt::format("a value is required for '{}' but none was supplied",
                                             display_name(*option))};
      }
    } else if (is_flag_with_value(command, word)) {
      error = UsageError{&command, fmt::format("a flag takes no value: '{}'", word)};
    }
    return !error;
  });
  return error;
}

std::vector<std::string> split_empty_option_values(const std::vector<std::string>& args,
                                                   const ParserCommand& root) {
  std::vector<std::size_t> empty_values;
  for_each_option_word(args, root, [&](std::size_t i, const ParserCommand& command) {
    const std::string_view word = args[i];
    if (word.ends_with('=') &&
        arg_named(command, word.substr(0, word.size() - 1), ArgForm::option) != nullptr) {
      empty_values.push_back(i);
    }
    return true;
  });
  std::vector<std::string> words = args;
  for (auto i = empty_values.rbegin(); i != empty_values.rend(); ++i) {
    words[*i].pop_back();
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(*i) + 1, std::string());
  }
  return words;
}

}  // namespace korvi
