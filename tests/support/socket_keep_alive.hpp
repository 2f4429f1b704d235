#pragma once

#include <cstdint>
#include <vector>

namespace korvi::test {

// The TCP keep-alive settings of one socket.
struct KeepAlive {
  bool enabled = false;
  int idle_seconds = 0;
  int interval_seconds = 0;

  friend bool operator==(const KeepAlive&, const KeepAlive&) = default;
};

// The keep-alive settings of each socket of this process that is connected to 127.0.0.1:`port`,
// as the kernel holds them.
[[nodiscard]] std::vector<KeepAlive> keep_alive_of_sockets_to(std::uint16_t port);

}  // namespace korvi::test
