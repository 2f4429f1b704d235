#pragma once

#include <string_view>

namespace korvi {

// Thrown by write_stdout when the reader of standard output went away (a closed pipe). It is no
// Error: the reader chose to stop, so the command ends at once and quietly, with status 1.
struct StdoutReaderGone {};

// Writes `text` to standard output and flushes it. Throws StdoutReaderGone when the reader went
// away, and Error when standard output cannot be written otherwise (a full disk), so that a
// command ends instead of writing on.
void write_stdout(std::string_view text);

// Writes `text` to standard error and flushes it; failures are ignored.
void write_stderr(std::string_view text) noexcept;

}  // namespace korvi
