#include "cli/parse_error_message.hpp"

#include <fmt/format.h>

#include <optional>
#include <regex>
#include <vector>

namespace korvi {
namespace {

// The words left over at the shallowest command on the parsed path that has some, in the order
// they were typed; nothing when no command kept any.
std::optional<std::vector<std::string>> unexpected_words(const ParserCommand& root) {
  for (const ParserCommand* command = &root; command != nullptr;
       command = chosen_subcommand(*command)) {
    std::vector<std::string> words = command->app->remaining(false);
    if (!words.empty()) return words;
  }
  return std::nullopt;
}

std::string unexpected_words_message(const std::vector<std::string>& words) {
  return fmt::format("The following {} not expected: {}",
                     words.size() > 1 ? "arguments were" : "argument was", fmt::join(words, " "));
}

}  // namespace

std::string parse_error_message(const CLI::ParseError& error, const ParserCommand& root) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    if (const auto words = unexpected_words(root)) return unexpected_words_message(*words);
  }
  static const std::regex given_twice("(.+): At Most 1 required but received [0-9]+");
  std::cmatch match;
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr &&
      std::regex_match(error.what(), match, given_twice)) {
    return fmt::format("the argument '{}' cannot be used more than once", match[1].str());
  }
  return error.what();
}

}  // namespace korvi
