#pragma once

#include <cstdint>
#include <string>

namespace korvi::test {

// A loopback TCP port that refuses every connection: a socket bound to it that never listens.
// The port stays taken while the object lives, so no other test can start listening on it.
class ClosedPort {
 public:
  ClosedPort();
  ~ClosedPort();
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  // "http://127.0.0.1:{port}"
  [[nodiscard]] std::string url() const;

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace korvi::test
