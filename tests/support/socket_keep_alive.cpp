/*
 * Finds this process's IPv4 sockets connected to a loopback port by walking /proc/self/fd and
 * reads their keep-alive options from the kernel.
 */
#include "support/socket_keep_alive.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <string>

namespace korvi::test {
namespace {

bool is_connected_to(int fd, std::uint16_t port) {
  struct stat status {};
  // fstat rules out files, pipes and the directory the walk itself holds open before getpeername
  // is tried.
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  sockaddr_in peer{};
  socklen_t length = sizeof peer;
  return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0 &&
         peer.sin_family == AF_INET && peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK) &&
         ntohs(peer.sin_port) == port;
}

int option(int fd, int level, int name) {
  // value starts at -1, which is what comes back if getsockopt leaves it unwritten.
  int value = -1;
  socklen_t length = sizeof value;
  getsockopt(fd, level, name, &value, &length);
  return value;
}

}  // namespace

std::vector<KeepAlive> keep_alive_of_sockets_to(std::uint16_t port) {
  std::vector<KeepAlive> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const std::string name = entry.path().filename().string();
    int fd = -1;
    // A name that is not a number leaves fd at -1 and is skipped.
    std::from_chars(name.data(), name.data() + name.size(), fd);
    if (fd < 0 || !is_connected_to(fd, port)) continue;
    found.push_back({option(fd, SOL_SOCKET, SO_KEEPALIVE) != 0,
                     option(fd, IPPROTO_TCP, TCP_KEEPIDLE),
                     option(fd, IPPROTO_TCP, TCP_KEEPINTVL)});
  }
  return found;
}

}  // namespace korvi::test
