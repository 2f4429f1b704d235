#include "http/charset.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "base/text.hpp"

namespace korvi {
namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

bool is_utf8_label(std::string_view label) {
  return equals_ignoring_ascii_case(label, "utf-8") || equals_ignoring_ascii_case(label, "utf8");
}

bool is_safe_label(std::string_view label) {
  if (label.empty()) return false;
  for (const char c : label) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == ':';
    if (!allowed) return false;
  }
  return true;
}

// An open iconv conversion to UTF-8, closed when it goes out of scope.
class Utf8Converter {
 public:
  explicit Utf8Converter(const std::string& label) : handle_(iconv_open("UTF-8", label.c_str())) {}
  ~Utf8Converter() {
    if (is_open()) iconv_close(handle_);
  }
  Utf8Converter(const Utf8Converter&) = delete;
  Utf8Converter& operator=(const Utf8Converter&) = delete;

  [[nodiscard]] bool is_open() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  [[nodiscard]] iconv_t get() const { return handle_; }

 private:
  iconv_t handle_;
};

// The start of the text through iconv, at least `wanted` bytes of it unless the whole is shorter,
// or nothing when iconv does not know the encoding. Each invalid byte becomes U+FFFD; a sequence
// cut at the end of the input becomes one U+FFFD.
std::optional<DecodedHead> decode_with_iconv(std::string_view bytes, const std::string& label,
                                             std::size_t wanted) {
  if (!is_safe_label(label)) return std::nullopt;
  const Utf8Converter converter(label);
  if (!converter.is_open()) return std::nullopt;
  std::string text;
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  std::array<char, 4096> buffer{};
  while (text.size() < wanted) {
    char* out = buffer.data();
    std::size_t out_left = buffer.size();
    const std::size_t result = in_left > 0
                                   ? iconv(converter.get(), &in, &in_left, &out, &out_left)
                                   : iconv(converter.get(), nullptr, nullptr, &out, &out_left);
    const int error = errno;
    text.append(buffer.data(), buffer.size() - out_left);
    if (result != static_cast<std::size_t>(-1)) {
      if (in_left == 0 && out == buffer.data()) break;
      continue;
    }
    if (error == E2BIG) continue;
    text += replacement_character;
    if (error == EINVAL || in_left == 0) break;
    ++in;
    --in_left;
  }
  return DecodedHead{std::move(text), in_left};
}

// The start of UTF-8 `bytes` as text, invalid sequences replaced: at least `wanted` bytes of it,
// cut where the next character starts. No sequence holds more than three continuation bytes, so
// a fourth one in a row starts a character of its own: a long run of them cannot widen the cut.
DecodedHead utf8_head(std::string_view bytes, std::size_t wanted) {
  std::size_t end = std::min(wanted, bytes.size());
  for (int step = 0; step < 3 && end < bytes.size() && is_utf8_continuation_byte(bytes[end]);
       ++step) {
    ++end;
  }
  return {replace_invalid_utf8(bytes.substr(0, end)), bytes.size() - end};
}

}  // namespace

std::optional<std::string> charset_of(std::string_view content_type) {
  std::size_t semicolon = content_type.find(';');
  while (semicolon != std::string_view::npos) {
    content_type.remove_prefix(semicolon + 1);
    semicolon = content_type.find(';');
    const std::string_view parameter = trim_white_space(content_type.substr(0, semicolon));
    const std::size_t equals = parameter.find('=');
    if (equals == std::string_view::npos) continue;
    if (!equals_ignoring_ascii_case(trim_white_space(parameter.substr(0, equals)), "charset"))
      continue;
    std::string_view value = trim_white_space(parameter.substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
  }
  return std::nullopt;
}

bool is_text_as_it_stands(std::string_view bytes, const std::optional<std::string>& charset) {
  if (bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE\xFF") ||
      bytes.starts_with("\xFF\xFE")) {
    return false;
  }
  return (!charset || is_utf8_label(*charset)) && is_valid_utf8(bytes);
}

DecodedHead decode_text_head(std::string_view bytes, const std::optional<std::string>& charset,
                             std::size_t wanted) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return utf8_head(bytes.substr(3), wanted);
  std::optional<DecodedHead> head;
  if (bytes.starts_with("\xFE\xFF")) {
    head = decode_with_iconv(bytes.substr(2), "UTF-16BE", wanted);
  } else if (bytes.starts_with("\xFF\xFE")) {
    head = decode_with_iconv(bytes.substr(2), "UTF-16LE", wanted);
  } else if (charset && !is_utf8_label(*charset)) {
    head = decode_with_iconv(bytes, *charset, wanted);
  }
  return head ? std::move(*head) : utf8_head(bytes, wanted);
}

std::string decode_text(std::string_view bytes, const std::optional<std::string>& charset) {
  return decode_text_head(bytes, charset, std::string_view::npos).text;
}

}  // namespace korvi
