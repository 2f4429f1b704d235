#pragma once

// The parser's result for one command level: the values found for its argument ids and the
// chosen subcommand with its own result.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace korvi {

using ArgValue = std::variant<std::string, std::filesystem::path, std::uint64_t, bool>;

struct ArgMatches {
  std::map<std::string, ArgValue, std::less<>> values;
  std::string subcommand_name;             // empty when no subcommand was chosen
  std::unique_ptr<ArgMatches> subcommand;  // null when no subcommand was chosen
};

// Takes the value of `id` out of `matches`; nothing when it holds none of type T.
template <typename T>
[[nodiscard]] std::optional<T> take_value(ArgMatches& matches, std::string_view id) {
  const auto found = matches.values.find(id);
  if (found == matches.values.end()) return std::nullopt;
  T* value = std::get_if<T>(&found->second);
  if (value == nullptr) return std::nullopt;
  std::optional<T> taken = std::move(*value);
  matches.values.erase(found);
  return taken;
}

}  // namespace korvi
