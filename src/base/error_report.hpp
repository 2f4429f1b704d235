#pragma once

#include <string>

#include "base/error.hpp"

namespace korvi {

// The final report of a failed command: "Error: " and the message, then the causes under
// "Caused by:" (indented by four blanks when there is one, numbered when there are several),
// ending in one line feed. Control characters in the texts are shown as U+FFFD.
[[nodiscard]] std::string format_error_report(const Error& error);

// The final report of the exception being handled, to be called inside a catch block: that of
// format_error_report for an Error, "Error: out of memory" for std::bad_alloc, "Error: " and the
// text of any other standard exception, "Error: unknown exception" for anything else.
[[nodiscard]] std::string format_current_exception_report();

}  // namespace korvi
