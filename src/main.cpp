// Process entry: sets up the runtime, runs the one command and turns its result into the exit
// status and, for a failed command, the final error report.
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "base/console.hpp"
#include "base/error.hpp"
#include "base/error_report.hpp"
#include "base/exit_status.hpp"
#include "base/runtime.hpp"
#include "runner/run.hpp"

namespace {

int run_command(const std::vector<std::string>& args) {
  try {
    const std::optional<korvi::ParserExit> parser_exit = korvi::run(args);
    if (!parser_exit) return korvi::exit_status::success;
    korvi::write_stderr(parser_exit->err);
    try {
      korvi::write_stdout(parser_exit->out);
    } catch (const korvi::Error&) {
      // Help that cannot be written, or that nobody reads any more, changes nothing about the
      // status.
    } catch (const korvi::StdoutReaderGone&) {
    }
    return parser_exit->status;
  } catch (const korvi::StdoutReaderGone&) {
    return korvi::exit_status::command_failed;
  } catch (...) {
    korvi::write_stderr(korvi::format_current_exception_report());
    return korvi::exit_status::command_failed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A reader of standard output that went away ends a command quietly with status 1, not through
  // a signal (see write_stdout).
  std::signal(SIGPIPE, SIG_IGN);

  std::optional<korvi::Runtime> runtime;
  try {
    runtime.emplace();
  } catch (const korvi::Error& error) {
    korvi::write_stderr("Failed building the Runtime: " + error.message() + "\n");
    return korvi::exit_status::runtime_failed;
  }
  const int status = run_command(std::vector<std::string>(argv + 1, argv + argc));
  runtime.reset();
  return status;
}
