#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvi {

// The one error type: a message and the chain of its causes, nearest first.
// Thrown as an exception; a layer that adds context throws a new Error over the one it caught.
class Error : public std::exception {
 public:
  explicit Error(std::string message);
  // An error whose first cause is `cause`, followed by the causes of `cause`.
  Error(std::string message, const Error& cause);

  [[nodiscard]] const std::string& message() const noexcept { return message_; }
  [[nodiscard]] const std::vector<std::string>& causes() const noexcept { return causes_; }
  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  std::vector<std::string> causes_;
};

// Runs `action`; an Error it throws is rethrown as the cause of a new Error with `message`.
template <typename Action>
decltype(auto) with_context(const std::string& message, Action&& action) {
  try {
    return action();
  } catch (const Error& cause) {
    throw Error(message, cause);
  }
}

// As with_context, with the message `prefix` followed by `identifier`, built only when `action`
// fails.
template <typename Action>
decltype(auto) with_context_naming(std::string_view prefix, std::string_view identifier,
                                   Action&& action) {
  try {
    return action();
  } catch (const Error& cause) {
    std::string message(prefix);
    message += identifier;
    throw Error(std::move(message), cause);
  }
}

}  // namespace korvi
