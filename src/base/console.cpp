/*
 * Writes to the standard streams; failures on stdout are reported, those on stderr ignored.
 */
#include "base/console.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/error.hpp"

namespace korvi {

void write_stdout(std::string_view text) {
  // errno is cleared first so that a failure that sets none reads as a short write; the stream's
  // error flag is cleared before throwing.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) != 0 || !written) {
    const int cause = errno;
    std::clearerr(stdout);
    if (cause == EPIPE) throw StdoutReaderGone{};
    throw Error("failed to write to standard output",
                Error(cause != 0 ? std::strerror(cause) : "short write"));
  }
}

void write_stderr(std::string_view text) noexcept {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace korvi
