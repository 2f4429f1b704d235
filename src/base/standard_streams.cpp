#include "base/standard_streams.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/error.hpp"

namespace korvi {

void open_closed_standard_streams() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is taken, which is this one: the lower ones are open by now.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != descriptor) {
      const int cause = errno;
      if (opened >= 0) close(opened);
      throw Error("cannot open /dev/null on a closed standard stream",
                  Error(opened >= 0 ? "another descriptor was taken" : std::strerror(cause)));
    }
  }
}

}  // namespace korvi
