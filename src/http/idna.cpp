/*
 * Turns a UTF-8 domain into ASCII in three stages. utf8proc maps the whole domain with
 * compatibility composition and case folding, and the result is split on dots. Each label holding
 * a code point of 0x80 or above is Punycode-encoded behind "xn--", while ASCII labels are copied
 * as they stand. A failed mapping or an overflow in the encoder fails the whole domain.
 */
#include "http/idna.hpp"

#include <utf8proc.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "base/text.hpp"

namespace korvi {
namespace {

constexpr std::uint32_t base = 36;
constexpr std::uint32_t t_min = 1;
constexpr std::uint32_t t_max = 26;
constexpr std::uint32_t skew = 38;
constexpr std::uint32_t damp = 700;
constexpr std::uint32_t initial_bias = 72;
constexpr std::uint32_t initial_n = 128;
constexpr std::uint32_t replacement_character = 0xFFFD;

std::optional<std::string> normalise(std::string_view domain) {
  utf8proc_uint8_t* mapped = nullptr;
  const auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE |
                                                      UTF8PROC_COMPAT | UTF8PROC_CASEFOLD);
  const utf8proc_ssize_t length =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(domain.data()),
                   static_cast<utf8proc_ssize_t>(domain.size()), &mapped, options);
  if (length < 0) return std::nullopt;
  std::string result(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
  // utf8proc allocates the mapped text with malloc, so it is released with free once copied.
  std::free(mapped);
  return result;
}

std::vector<std::uint32_t> code_points(std::string_view text) {
  std::vector<std::uint32_t> points;
  while (!text.empty()) {
    const Utf8Character character = decode_utf8_character(text);
    points.push_back(character.code_point.value_or(replacement_character));
    text.remove_prefix(character.length);
  }
  return points;
}

char digit(std::uint32_t value) {
  // Values 0 to 25 become "a" to "z" and 26 to 35 become "0" to "9"; 27 gives "1".
  return static_cast<char>(value < 26 ? 'a' + value : '0' + value - 26);
}

std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
  delta = first ? delta / damp : delta / 2;
  delta += delta / points;
  std::uint32_t k = 0;
  // Delta is divided by 35 until it is at most 455, adding 36 to k each time. For example, delta
  // 745 on the first insertion with one point gives 745/700 = 1, plus 1/1 makes 2, and 36·2/40 =
  // 1.
  while (delta > ((base - t_min) * t_max) / 2) {
    delta /= base - t_min;
    k += base;
  }
  return k + (base - t_min + 1) * delta / (delta + skew);
}

void append_variable_length(std::string& output, std::uint32_t q, std::uint32_t bias) {
  for (std::uint32_t k = base;; k += base) {
    // The threshold is k minus bias, clamped to 1..26; with the initial bias 72 it stays 1 until k
    // passes 72.
    const std::uint32_t t = k <= bias ? t_min : (k >= bias + t_max ? t_max : k - bias);
    if (q < t) break;
    output += digit(t + (q - t) % (base - t));
    q = (q - t) / (base - t);
  }
  output += digit(q);
}

// RFC 3492 encoding of one label; nothing when the arithmetic would overflow.
std::optional<std::string> punycode(const std::vector<std::uint32_t>& input) {
  std::string output;
  for (const std::uint32_t point : input) {
    if (point < 0x80) output += static_cast<char>(point);
  }
  const auto basic_count = static_cast<std::uint32_t>(output.size());
  if (basic_count > 0) output += '-';
  std::uint32_t n = initial_n;
  std::uint32_t delta = 0;
  std::uint32_t bias = initial_bias;
  constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
  for (std::uint32_t handled = basic_count; handled < input.size(); ++delta, ++n) {
    std::uint32_t m = max;
    for (const std::uint32_t point : input) {
      if (point >= n && point < m) m = point;
    }
    // Rejects a step whose delta would pass 2^32 − 1, checked before the multiplication is done.
    if (m - n > (max - delta) / (handled + 1)) return std::nullopt;
    delta += (m - n) * (handled + 1);
    n = m;
    for (const std::uint32_t point : input) {
      // Each code point below n advances delta by one; a wrap to zero is overflow.
      if (point < n && ++delta == 0) return std::nullopt;
      if (point != n) continue;
      append_variable_length(output, delta, bias);
      // Only the first non-basic insertion is damped, because handled equals basic_count only
      // then.
      bias = adapt(delta, handled + 1, handled == basic_count);
      delta = 0;
      ++handled;
    }
  }
  return output;
}

std::optional<std::string> label_to_ascii(std::string_view label) {
  const std::vector<std::uint32_t> points = code_points(label);
  bool ascii = true;
  for (const std::uint32_t point : points) ascii = ascii && point < 0x80;
  // A label with no code point past ASCII is copied unchanged, whether or not it is empty.
  if (ascii) return std::string(label);
  const std::optional<std::string> encoded = punycode(points);
  if (!encoded) return std::nullopt;
  return "xn--" + *encoded;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view domain) {
  const std::optional<std::string> normalised = normalise(domain);
  if (!normalised) return std::nullopt;
  std::string result;
  std::string_view rest = *normalised;
  while (true) {
    // On the last label find gives npos and substr takes the rest, so "a..b" keeps an empty middle
    // label.
    const std::size_t dot = rest.find('.');
    const std::optional<std::string> label = label_to_ascii(rest.substr(0, dot));
    if (!label) return std::nullopt;
    result += *label;
    if (dot == std::string_view::npos) return result;
    result += '.';
    rest.remove_prefix(dot + 1);
  }
}

}  // namespace korvi
