/*
 * Serialises an absolute http or https URL in one forward pass. The input is trimmed and rid of
 * tabs and line breaks, then the scheme is taken and checked and the slashes after it are skipped.
 * Authority, path, query and fragment are cut off in turn, the host going through parse_url_host
 * and the rest percent-encoded with their own sets. Every refusal throws Error with an "invalid
 * URL: " message.
 */
#include "http/url.hpp"

#include <fmt/format.h>

#include <optional>
#include <vector>

#include "base/error.hpp"
#include "base/text.hpp"
#include "http/url_host.hpp"

namespace korvi {
namespace {

[[noreturn]] void fail(std::string_view reason) {
  throw Error("invalid URL: " + std::string(reason));
}

// The percent-encode sets of the URL Standard beyond the C0 controls and bytes past "~".
constexpr std::string_view fragment_set = " \"<>`";
constexpr std::string_view query_set = " \"#<>'";
constexpr std::string_view path_set = " \"#<>?`{}";
constexpr std::string_view userinfo_set = " \"#<>?`{}/:;=@[\\]^|";

std::string percent_encode(std::string_view text, std::string_view set) {
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x20 or above 0x7E are encoded whatever the set. "%" is in no set, so existing
    // escapes pass through, while in a path "a b" becomes "a%20b".
    if (byte < 0x20 || byte > 0x7E || set.find(c) != std::string_view::npos) {
      encoded += fmt::format("%{:02X}", byte);
    } else {
      encoded += c;
    }
  }
  return encoded;
}

// The text without surrounding C0 controls and blanks, and without any tab or line break.
std::string clean(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  // Tabs and line breaks are dropped anywhere, after both ends have lost every byte up to 0x20.
  std::string cleaned;
  for (const char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
  }
  return cleaned;
}

bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The lower-cased scheme before the first ":"; the rest is left in `text`.
std::string take_scheme(std::string_view& text) {
  std::string scheme;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ':' && i > 0) {
      text.remove_prefix(i + 1);
      return scheme;
    }
    // Only a letter may open the scheme. Any other byte before a colon, or no colon at all, ends
    // in the relative-URL failure, as for "example.com/x".
    const bool allowed = is_ascii_alpha(c) ||
                         (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!allowed) break;
    scheme += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  }
  fail("relative URL without a base");
}

std::string userinfo_prefix(std::string_view userinfo) {
  const std::size_t colon = userinfo.find(':');
  std::string prefix = percent_encode(userinfo.substr(0, colon), userinfo_set);
  // A password is written only when it is not empty, so "user:" gives "user@" and ":" alone gives
  // nothing, not even "@".
  if (colon != std::string_view::npos && colon + 1 < userinfo.size()) {
    prefix += ":" + percent_encode(userinfo.substr(colon + 1), userinfo_set);
  }
  return prefix.empty() ? prefix : prefix + "@";
}

// ":port" when the port is given and not the scheme's default, else nothing.
std::string port_suffix(std::string_view port, std::string_view scheme) {
  if (port.empty()) return {};
  // Only ASCII digits pass, and the check after each digit keeps value from overflowing; "080"
  // reads as 80 and, for http, is dropped.
  if (port.find_first_not_of("0123456789") != std::string_view::npos) {
    fail("invalid port number");
  }
  unsigned long value = 0;
  for (const char c : port) {
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 65535) fail("invalid port number");
  }
  // Any scheme but https defaults to 80 here; "https" with "8443" gives ":8443".
  const unsigned long default_port = scheme == "https" ? 443 : 80;
  return value == default_port ? std::string() : ":" + std::to_string(value);
}

// The host and port part; a ":" inside brackets belongs to an IPv6 address.
std::string serialize_host_and_port(std::string_view text, std::string_view scheme) {
  bool inside_brackets = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') inside_brackets = true;
    if (text[i] == ']') inside_brackets = false;
    // A colon inside brackets belongs to an IPv6 address, so "[::1]:8080" splits after "]".
    // "host:1:2" gives the port "1:2", which fails as not all digits.
    if (text[i] == ':' && !inside_brackets) {
      if (i == 0) fail("empty host");
      return parse_url_host(text.substr(0, i)) + port_suffix(text.substr(i + 1), scheme);
    }
  }
  return parse_url_host(text);
}

std::string serialize_authority(std::string_view authority, std::string_view scheme) {
  // The last "@" ends the userinfo, so in "a@b@host" the userinfo "a@b" is written "a%40b".
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return serialize_host_and_port(authority, scheme);
  return userinfo_prefix(authority.substr(0, at)) +
         serialize_host_and_port(authority.substr(at + 1), scheme);
}

bool is_single_dot(std::string_view segment) {
  // Tested after encoding, so "%2E" and "%2e" also count as a dot.
  return segment == "." || equals_ignoring_ascii_case(segment, "%2e");
}

bool is_double_dot(std::string_view segment) {
  return segment == ".." || equals_ignoring_ascii_case(segment, ".%2e") ||
         equals_ignoring_ascii_case(segment, "%2e.") ||
         equals_ignoring_ascii_case(segment, "%2e%2e");
}

// The path with "/" and "\" as separators and dot segments resolved; at least "/".
std::string serialize_path(std::string_view path) {
  // One leading separator is dropped, and "/" and "\" both split segments. So "/a\b" gives "/a/b",
  // and an empty path gives "/".
  if (!path.empty() && (path.front() == '/' || path.front() == '\\')) path.remove_prefix(1);
  std::vector<std::string> segments;
  while (true) {
    const std::size_t end = path.find_first_of("/\\");
    const bool last = end == std::string_view::npos;
    const std::string segment = percent_encode(path.substr(0, end), path_set);
    if (is_double_dot(segment)) {
      // ".." removes the previous segment if there is one. When it is last, an empty segment keeps
      // the trailing slash, so "/a/b/.." gives "/a/".
      if (!segments.empty()) segments.pop_back();
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(segment);
    }
    if (last) break;
    path.remove_prefix(end + 1);
  }
  std::string text;
  for (const std::string& segment : segments) text += "/" + segment;
  return text;
}

}  // namespace

std::string serialize_url(std::string_view text) {
  const std::string cleaned = clean(text);
  std::string_view rest = cleaned;
  const std::string scheme = take_scheme(rest);
  if (scheme != "http" && scheme != "https") fail("the scheme is not http or https");

  while (!rest.empty() && (rest.front() == '/' || rest.front() == '\\')) rest.remove_prefix(1);
  // The slashes after the scheme were skipped however many there were, so "http:example.com" also
  // reaches the host. The authority runs to the first "/", "\", "?" or "#".
  const std::size_t authority_end = rest.find_first_of("/\\?#");
  std::string url = scheme + "://" + serialize_authority(rest.substr(0, authority_end), scheme);
  rest.remove_prefix(authority_end == std::string_view::npos ? rest.size() : authority_end);

  // The fragment is cut first, so a "?" after "#" stays in the fragment.
  const std::size_t fragment_start = rest.find('#');
  const std::string_view before_fragment = rest.substr(0, fragment_start);
  const std::size_t query_start = before_fragment.find('?');
  url += serialize_path(before_fragment.substr(0, query_start));
  if (query_start != std::string_view::npos) {
    url += "?" + percent_encode(before_fragment.substr(query_start + 1), query_set);
  }
  if (fragment_start != std::string_view::npos) {
    url += "#" + percent_encode(rest.substr(fragment_start + 1), fragment_set);
  }
  return url;
}

}  // namespace korvi
