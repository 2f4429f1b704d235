/*
 * Turns an Error, or the exception currently being handled, into the final report text, one cause
 * per line after the heading.
 */
#include "base/error_report.hpp"

#include <fmt/format.h>

#include <exception>
#include <new>
#include <string_view>

#include "base/text.hpp"

namespace korvi {
namespace {

// Appends `message` after `prefix`, indenting its further lines by `indent`.
void append_cause(std::string& report, std::string_view prefix, std::string_view indent,
                  std::string_view message) {
  report += '\n';
  report += prefix;
  // Line feeds survive terminal_safe, so each further line of a cause gets the indent to line up
  // under its first.
  for (char c : terminal_safe(message, TerminalLines::several)) {
    report += c;
    if (c == '\n') report += indent;
  }
}

}  // namespace

std::string format_error_report(const Error& error) {
  std::string report = "Error: " + terminal_safe(error.message(), TerminalLines::several);
  const auto& causes = error.causes();
  if (!causes.empty()) {
    report += "\n\nCaused by:";
    if (causes.size() == 1) {
      append_cause(report, "    ", "    ", causes.front());
    } else {
      for (std::size_t index = 0; index < causes.size(); ++index) {
        // The index is right-aligned in five columns: cause 0 gets the prefix "    0: ", seven
        // characters, matching the seven-blank indent.
        append_cause(report, fmt::format("{:>5}: ", index), "       ", causes[index]);
      }
    }
  }
  report += '\n';
  return report;
}

std::string format_current_exception_report() {
  try {
    // Rethrows the exception being handled; outside a catch block this calls std::terminate.
    throw;
  } catch (const Error& error) {
    return format_error_report(error);
  } catch (const std::bad_alloc&) {
    return "Error: out of memory\n";
  } catch (const std::exception& exception) {
    return format_error_report(Error(exception.what()));
  } catch (...) {
    return "Error: unknown exception\n";
  }
}

}  // namespace korvi
