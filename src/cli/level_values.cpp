/*
 * Turns the parsed command tree into ArgMatches, walking down from the root through the chosen
 * subcommand at each level. read_arg_matches first looks along the path for a parsed help command
 * and throws EarlyExit with the requested help. Otherwise read_level reads each argument of a
 * level, either the typed value or the environment fallback. It then checks required positionals
 * and the subcommand rules, and recurses into the chosen subcommand. Global arguments collect in
 * one GlobalValues map shared by the recursion and are merged into the root's values only at the
 * end. Every problem is thrown as UsageError or EarlyExit.
 */
#include "cli/level_values.hpp"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <utility>

#include "base/exit_status.hpp"
#include "base/text.hpp"
#include "cli/unsigned_value.hpp"

namespace korvi {
namespace {

// A value found for an argument: typed on the command line or taken from the environment.
struct FoundValue {
  ArgValue value;
  // True only for a value typed on the command line. read_level lets a typed global replace an
  // earlier one, but an environment value only fills an empty slot.
  bool typed = false;
};

// The value of each global argument: the one typed at the deepest level wins over the ones above
// it, and any typed one over the environment fallback.
using GlobalValues = std::map<std::string, FoundValue, std::less<>>;

// Converts the first typed word by the argument's type. Text must be valid UTF-8, a path must be
// non-empty, and an unsigned integer must pass parse_unsigned_value. The flag case returns true.
ArgValue checked_value(const ParserCommand& command, const ArgSpec& arg, std::string text) {
  switch (arg.type) {
    case ValueType::text:
      if (!is_valid_utf8(text)) {
        throw UsageError{&command,
                         fmt::format("invalid value for '{}': not valid UTF-8", display_name(arg))};
      }
      return text;
    case ValueType::path:
      if (text.empty()) {
        throw UsageError{&command, fmt::format("invalid value '' for '{}': a path cannot be empty",
                                               display_name(arg))};
      }
      return std::filesystem::path(std::move(text));
    case ValueType::unsigned_integer: {
      const auto parsed = parse_unsigned_value(text);
      // parsed holds either the number or an UnsignedValueProblem; describe turns the problem into
      // the message's last part.
      if (const auto* problem = std::get_if<UnsignedValueProblem>(&parsed)) {
        throw UsageError{&command, fmt::format("invalid value '{}' for '{}': {}", text,
                                               display_name(arg), describe(*problem))};
      }
      return std::get<std::uint64_t>(parsed);
    }
    case ValueType::flag:
      break;
  }
  return true;
}

// Environment values are only checked for UTF-8 and returned as text. No path or integer
// conversion happens here, unlike checked_value.
ArgValue checked_environment_value(const ParserCommand& command, const ArgSpec& arg,
                                   const std::string& text) {
  if (!is_valid_utf8(text)) {
    throw UsageError{&command,
                     fmt::format("invalid value for '{}' from the environment variable {}: not "
                                 "valid UTF-8",
                                 display_name(arg), arg.environment_variable)};
  }
  return text;
}

// The value of one argument at `command`: typed, else from its environment fallback, else none
// (a flag is always false when absent).
std::optional<FoundValue> read_value(const ParserCommand& command, const ArgSpec& arg,
                                     const CLI::Option& option,
                                     const EnvironmentVariables& environment) {
  // A flag always yields a FoundValue marked typed. Its value is false when the flag was not
  // given, so the caller never sees an absent flag.
  if (arg.form == ArgForm::flag) return FoundValue{option.count() > 0, true};
  if (option.count() > 0) {
    // Only the first result is read. MultiOptionPolicy::Throw, set in the parser tree, makes a
    // repeated argument a parse error before this point.
    return FoundValue{checked_value(command, arg, option.results().front()), true};
  }
  if (arg.environment_variable.empty()) return std::nullopt;
  const auto variable = environment.find(arg.environment_variable);
  if (variable == environment.end()) return std::nullopt;
  return FoundValue{checked_environment_value(command, arg, variable->second), false};
}

// Collects every missing required argument, one indented line each, so a single error lists them
// all.
void check_required_positionals(const ParserCommand& command) {
  std::string missing;
  for (const auto& [arg, option] : command.args) {
    if (arg->required && option->count() == 0) missing += "\n  " + display_name(*arg);
  }
  if (!missing.empty()) {
    throw UsageError{&command, "the following required arguments were not provided:" + missing};
  }
}

// Subcommands in definition order with help appended last; subcommands a and b give "a, b, help".
std::string subcommand_names(const ParserCommand& command) {
  std::string names;
  for (const ParserCommand& sub : command.subcommands) names += sub.definition->name + ", ";
  return names + "help";
}

// The help that `korvi <path> help <words>` asks for.
[[noreturn]] void show_requested_help(const ParserCommand& command) {
  // Each help word descends into the matching subcommand. The word help, at a command that has a
  // help command, switches to that help command's own help. After that, any further word is
  // rejected, as is any unknown word. For example, "help list help" shows the help of list's help
  // command.
  const ParserCommand* target = &command;
  bool of_help_command = false;
  for (const std::string& word : command.help_path->results()) {
    const auto& subs = target->subcommands;
    const auto found = std::find_if(subs.begin(), subs.end(), [&word](const ParserCommand& sub) {
      return sub.definition->name == word;
    });
    if (found != subs.end() && !of_help_command) {
      target = &*found;
    } else if (word == "help" && target->help_command != nullptr && !of_help_command) {
      of_help_command = true;
    } else {
      throw UsageError{target, fmt::format("unrecognized subcommand '{}'", word)};
    }
  }
  const std::string help = of_help_command ? help_command_text(*target) : help_text(*target);
  // The help goes to standard output with success status. It is thrown so the caller unwinds from
  // any depth.
  throw EarlyExit{{exit_status::success, help, ""}};
}

void check_without_subcommand(const ParserCommand& command, bool has_value) {
  // A bare command with help_when_bare prints its help to standard error with usage status. The
  // subcommand-required check applies only when that case does not.
  if (command.definition->help_when_bare && !has_value) {
    throw EarlyExit{{exit_status::usage, "", help_text(command)}};
  }
  if (command.definition->subcommand_required) {
    throw UsageError{&command, fmt::format("'{}' requires a subcommand but one was not provided\n"
                                           "  [subcommands: {}]",
                                           command.path, subcommand_names(command))};
  }
}

ArgMatches read_level(const ParserCommand& command, const EnvironmentVariables& environment,
                      GlobalValues& globals) {
  ArgMatches matches;
  // Absent flags still yield a FoundValue, so only a non-flag value, typed or from the
  // environment, or a flag actually given counts here.
  bool has_value = false;
  for (const auto& [arg, option] : command.args) {
    auto value = read_value(command, *arg, *option, environment);
    if (!value) continue;
    has_value = has_value || arg->form != ArgForm::flag || option->count() > 0;
    // Local values go straight into this level's matches. A global goes to the shared map: a typed
    // value at a deeper level replaces one from above, and an environment value never replaces an
    // entry already there.
    if (!arg->global) {
      matches.values.emplace(arg->id, std::move(value->value));
    } else if (value->typed || !globals.contains(arg->id)) {
      globals[arg->id] = std::move(*value);
    }
  }
  // Runs after every value of this level is read, so a bad value is reported before a missing
  // positional.
  check_required_positionals(command);
  const ParserCommand* sub = chosen_subcommand(command);
  if (sub == nullptr) {
    check_without_subcommand(command, has_value);
    return matches;
  }
  matches.subcommand_name = sub->definition->name;
  // Recursion follows the single chosen subcommand; the parser tree allows at most one per level.
  matches.subcommand = std::make_unique<ArgMatches>(read_level(*sub, environment, globals));
  return matches;
}

}  // namespace

// Help asked for anywhere on the path is handled before any value is read, so a bad value or a
// missing argument elsewhere cannot block it.
ArgMatches read_arg_matches(const ParserCommand& root, const EnvironmentVariables& environment) {
  for (const ParserCommand* command = &root; command != nullptr;
       command = chosen_subcommand(*command)) {
    if (command->help_command != nullptr && command->help_command->parsed()) {
      show_requested_help(*command);
    }
  }
  GlobalValues globals;
  ArgMatches matches = read_level(root, environment, globals);
  // emplace keeps an existing entry, so a root-level local value with the same id is not replaced
  // by the global.
  for (auto& [id, global] : globals) matches.values.emplace(id, std::move(global.value));
  return matches;
}

}  // namespace korvi
