/*
 * Tests TestTenant over real sockets. Each helper call opens a fresh connection, sends a raw
 * request, half-closes, and reads until the tenant closes, so every reply is read whole. The cases
 * cover queue order, repeating the last reply served, keys kept apart, the 404 for unknown keys
 * and the 400 for a malformed Content-Length.
 */
#include "loopback/test_tenant.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace korvi::test {
namespace {

// Sends `requests` on one connection to the tenant, half-closes it and returns all the tenant sent
// back until it closed its side.
std::string send_and_read(const TestTenant& tenant, std::string_view requests) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(tenant.port());
  EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(send(fd, requests.data(), requests.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(requests.size()));
  // After answering, the tenant's next read sees the end of input, so it closes its side and the
  // read loop below ends.
  shutdown(fd, SHUT_WR);
  std::string received;
  std::array<char, 4096> chunk{};
  ssize_t count;
  while ((count = recv(fd, chunk.data(), chunk.size(), 0)) > 0) {
    received.append(chunk.data(), static_cast<std::size_t>(count));
  }
  close(fd);
  return received;
}

std::string get_body(const TestTenant& tenant, const std::string& target) {
  const std::string reply = send_and_read(tenant, "GET " + target + " HTTP/1.1\r\nHost: t\r\n\r\n");
  // Everything after the first blank line is taken as the body; only plain Content-Length replies
  // are read here.
  return reply.substr(reply.find("\r\n\r\n") + 4);
}

CannedReply body(std::string text) { return {200, {}, std::move(text), {}}; }

TEST(TestTenantTest, ServesQueuedRepliesInOrderThenRepeatsTheLastServed) {
  TestTenant tenant;
  tenant.reply("GET", "/a", body("one"));
  tenant.reply("GET", "/a", body("two"));
  EXPECT_EQ(get_body(tenant, "/a"), "one");
  EXPECT_EQ(get_body(tenant, "/a"), "two");
  EXPECT_EQ(get_body(tenant, "/a"), "two");
  EXPECT_EQ(get_body(tenant, "/a"), "two");
}

TEST(TestTenantTest, AReplyAddedAfterTheQueueRanOutIsTheNextOneServed) {
  TestTenant tenant;
  tenant.reply("GET", "/a", body("one"));
  EXPECT_EQ(get_body(tenant, "/a"), "one");
  tenant.reply("GET", "/a", body("two"));
  EXPECT_EQ(get_body(tenant, "/a"), "two");
  EXPECT_EQ(get_body(tenant, "/a"), "two");
  tenant.reply("GET", "/a", body("three"));
  tenant.reply("GET", "/a", body("four"));
  EXPECT_EQ(get_body(tenant, "/a"), "three");
  EXPECT_EQ(get_body(tenant, "/a"), "four");
}

TEST(TestTenantTest, KeysQueueApartAndAnUnknownKeyGets404) {
  TestTenant tenant;
  tenant.reply("GET", "/a", body("a"));
  tenant.reply("POST", "/a", body("posted"));
  EXPECT_EQ(get_body(tenant, "/a"), "a");
  EXPECT_EQ(get_body(tenant, "/b"), "no canned reply for GET /b");
  EXPECT_EQ(get_body(tenant, "/a"), "a");
  // The 404 request is recorded too, so three requests show.
  EXPECT_EQ(tenant.requests().size(), 3u);
}

TEST(TestTenantTest, ABadContentLengthGets400AndTheTenantServesOn) {
  TestTenant tenant;
  tenant.reply("GET", "/a", body("a"));
  // A non-number, an empty value, a sign, trailing letters and a value too large for size_t each
  // get the 400 and a closed connection; the GET after them shows the tenant still answers.
  for (const std::string length : {"x", "", "-1", "12abc", "99999999999999999999999"}) {
    const std::string reply = send_and_read(
        tenant, "POST /a HTTP/1.1\r\nHost: t\r\nContent-Length: " + length + "\r\n\r\nbody");
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")), "HTTP/1.1 400 Canned") << length;
  }
  EXPECT_EQ(get_body(tenant, "/a"), "a");
}

}  // namespace
}  // namespace korvi::test
