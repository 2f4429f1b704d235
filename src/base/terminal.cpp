/*
 * Wraps isatty, and write in a loop retried on EINTR.
 */
#include "base/terminal.hpp"

#include <unistd.h>

#include <cerrno>

namespace korvi {

bool is_terminal(int descriptor) noexcept { return ::isatty(descriptor) == 1; }

void write_to_descriptor(int descriptor, std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t written = ::write(descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // Zero bytes written or an error other than EINTR gives up, leaving the rest of the text
    // unwritten.
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace korvi
