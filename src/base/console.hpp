#pragma once

#include <string_view>

namespace korvi {

// Writes `text` to standard output and flushes it. Throws Error when standard output cannot be
// written, for example when its reader went away, so that a command ends instead of writing on.
void write_stdout(std::string_view text);

// Writes `text` to standard error and flushes it; failures are ignored.
void write_stderr(std::string_view text) noexcept;

}  // namespace korvi
