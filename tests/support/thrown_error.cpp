/*
 * Runs action and turns a thrown korvi Error into its message plus one caused-by line per cause.
 */
#include "support/thrown_error.hpp"

#include "base/error.hpp"

namespace korvi::test {

std::string thrown_error(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    std::string text = error.message();
    for (const std::string& cause : error.causes()) text += "\ncaused by: " + cause;
    return text;
  }
  return "no error";
}

}  // namespace korvi::test
