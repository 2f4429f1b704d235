/*
 * Checks serialize_url, which parses an absolute http or https URL and writes it back in standard
 * form, or throws an Error whose message starts "invalid URL: " and carries no causes.
 */
#include "http/url.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"

namespace korvi {
namespace {

TEST(SerializeUrl, WritesTheStandardForm) {
  // The cases cover a lower-cased scheme and host, a dropped default or empty port, stripped outer
  // blanks and controls with inner tabs and newlines removed, backslashes taken as slashes,
  // resolved dot segments even when percent-encoded, a decoded and punycoded host, IPv4 written in
  // hex or as one number, and compressed IPv6.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"http://example.com", "http://example.com/"},
      {"HTTPS://Example.COM:443/a b", "https://example.com/a%20b"},
      {"http://h:8080/x?q=a b'c\"<>#f g'", "http://h:8080/x?q=a%20b%27c%22%3C%3E#f%20g'"},
      {"http://h:0080/", "http://h/"},
      {"http://h:/", "http://h/"},
      {"  http://h/\t\nx \x01", "http://h/x"},
      {"http:\\\\h\\a\\b", "http://h/a/b"},
      {"http:h/a", "http://h/a"},
      {"http://h/a/./b/../c", "http://h/a/c"},
      {"http://h/a/%2e%2E/c/.", "http://h/c/"},
      {"http://h/..", "http://h/"},
      {"http://h/{x}|`^%zz", "http://h/%7Bx%7D|%60^%zz"},
      {"http://h/caf\xC3\xA9?\xC3\xA9=\x7F", "http://h/caf%C3%A9?%C3%A9=%7F"},
      {"http://h?a#b", "http://h/?a#b"},
      {"http://h/p?", "http://h/p?"},
      {"http://user:p@ss@h/", "http://user:p%40ss@h/"},
      {"http://:secret@h/", "http://:secret@h/"},
      {"http://%41.com/", "http://a.com/"},
      {"http://EXAMPLE.com./", "http://example.com./"},
      {"http://b\xC3\xBC"
       "cher.DE/",
       "http://xn--bcher-kva.de/"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://2130706433/", "http://127.0.0.1/"},
      {"http://1.2.3.4./", "http://1.2.3.4/"},
      {"http://[0:0::1]:80/", "http://[::1]/"},
      {"http://[1:0:0:2::3:0]/", "http://[1::2:0:0:3:0]/"},
      {"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
      {"http://[1:2:3:4:5:6:7:8]/", "http://[1:2:3:4:5:6:7:8]/"},
  };
  for (const auto& [text, serialised] : cases) EXPECT_EQ(serialize_url(text), serialised) << text;
}

TEST(SerializeUrl, RefusesWhatIsNotAnAbsoluteHttpUrl) {
  // Refusals cover no scheme, a scheme other than http or https ("localhost:" is read as a
  // scheme), an empty host, bad ports, and bad domain, IPv4, IPv6 and international names.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "relative URL without a base"},
      {"example.com/token", "relative URL without a base"},
      {"/oauth/token", "relative URL without a base"},
      {"localhost:8080/x", "the scheme is not http or https"},
      {"ftp://h/", "the scheme is not http or https"},
      {"http://", "empty host"},
      {"http://:80/", "empty host"},
      {"http://user@/", "empty host"},
      {"http://h:65536/", "invalid port number"},
      {"http://h:8a/", "invalid port number"},
      {"http://a b/", "invalid domain character"},
      {"http://h%2F/", "invalid domain character"},
      {"http://1.2.3.256/", "invalid IPv4 address"},
      {"http://1.2.3.4.5/", "invalid IPv4 address"},
      {"http://[::1/", "invalid IPv6 address"},
      {"http://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address"},
      {"http://[::1::2]/", "invalid IPv6 address"},
      {"http://%FF/", "invalid international domain name"},
  };
  for (const auto& [text, reason] : cases) {
    try {
      const std::string serialised = serialize_url(text);
      ADD_FAILURE() << text << " gave " << serialised;
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), "invalid URL: " + reason) << text;
      // Each reason is part of the message itself, never a separate cause.
      EXPECT_TRUE(error.causes().empty()) << text;
    }
  }
}

}  // namespace
}  // namespace korvi
