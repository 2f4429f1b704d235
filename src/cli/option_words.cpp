/*
 * Gathers the long option and flag names of the whole command tree into LongNames and scans
 * command-line words against them without following the command path. for_each_option_word visits
 * each word that may be an option name. It skips the word after a known value option and stops at
 * "--". split_empty_option_values and find_flag_with_value both scan this way. A name that is a
 * value option at any level is treated as one everywhere.
 */
#include "cli/option_words.hpp"

#include <functional>
#include <string_view>

namespace korvi {
namespace {

void collect_long_names(const CommandSpec& command, LongNames& names) {
  for (const ArgSpec& arg : command.args) {
    if (arg.form == ArgForm::option) names.value_options.insert(arg.name);
    // Only flags whose name begins with "--" are recorded; name_before_equals never yields any
    // other form.
    if (arg.form == ArgForm::flag && arg.name.starts_with("--")) names.flags.insert(arg.name);
  }
  for (const CommandSpec& sub : command.subcommands) collect_long_names(sub, names);
}

// Calls `visit` with each word that stands where an option name may stand: words that are the
// value of a preceding option and words after "--" are skipped.
void for_each_option_word(const std::vector<std::string>& args, const LongNames& names,
                          const std::function<void(std::size_t)>& visit) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") return;
    visit(i);
    // The next word is that option's value and is not visited; in "--out --x", "--x" is never
    // checked.
    if (names.value_options.contains(args[i])) ++i;
  }
}

// "--name" of "--name=value"; nothing for other words.
std::optional<std::string_view> name_before_equals(std::string_view word) {
  // Only long words qualify: "--csv=yes" gives "--csv", while "-c=yes" and "--csv" give nothing.
  if (!word.starts_with("--")) return std::nullopt;
  const std::size_t equals = word.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return word.substr(0, equals);
}

}  // namespace

LongNames long_names(const CommandSpec& root) {
  LongNames names;
  collect_long_names(root, names);
  return names;
}

std::vector<std::string> split_empty_option_values(const std::vector<std::string>& args,
                                                   const LongNames& names) {
  std::vector<std::string> words = args;
  std::vector<std::size_t> empty_values;
  for_each_option_word(args, names, [&](std::size_t i) {
    const std::optional<std::string_view> name = name_before_equals(args[i]);
    // The size test means nothing follows "=": "--out=" matches, "--out=a" does not.
    if (name && name->size() + 1 == args[i].size() && names.value_options.contains(*name)) {
      empty_values.push_back(i);
    }
  });
  // Going from the last index back keeps the earlier indices valid as each insert shifts later
  // words. For example, [--a=, x, --b=] becomes [--a, "", x, --b, ""].
  for (auto i = empty_values.rbegin(); i != empty_values.rend(); ++i) {
    words[*i].pop_back();
    words.insert(words.begin() + static_cast<std::ptrdiff_t>(*i) + 1, std::string());
  }
  return words;
}

std::optional<std::string> find_flag_with_value(const std::vector<std::string>& args,
                                                const LongNames& names) {
  std::optional<std::string> found;
  for_each_option_word(args, names, [&](std::size_t i) {
    const std::optional<std::string_view> name = name_before_equals(args[i]);
    // !found keeps the first match; the walk still visits the remaining words.
    if (!found && name && names.flags.contains(*name)) found = args[i];
  });
  return found;
}

}  // namespace korvi
