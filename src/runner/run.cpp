#include "runner/run.hpp"

#include <variant>

#include "base/environment.hpp"
#include "base/error.hpp"
#include "cli/parse_command_line.hpp"

namespace korvi {

std::optional<ParserExit> run(const std::vector<std::string>& args) {
  std::variant<Cli, ParserExit> parsed = parse_command_line(args, read_process_environment());
  if (auto* exit = std::get_if<ParserExit>(&parsed)) return std::move(*exit);
  throw Error("this command is not available yet");
}

}  // namespace korvi
