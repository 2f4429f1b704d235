/*
 * Copies environ into a name-to-value map, splitting each entry at its first equals sign.
 */
#include "base/environment.hpp"

#include <string_view>

extern char** environ;

namespace korvi {

EnvironmentVariables read_process_environment() {
  EnvironmentVariables variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text = *entry;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    // For a repeated name, emplace keeps the first value.
    variables.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return variables;
}

}  // namespace korvi
