#include "http/secret_mask.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "base/quoting.hpp"
#include "http/form_encoding.hpp"

namespace korvi {
namespace {

constexpr std::string_view kMask = "***";
constexpr std::string_view kFormField = "client_secret=";
constexpr std::string_view kJsonField = "\"client_secret\"";
constexpr std::string_view kWhiteSpace = " \t\r\n\f\v";

// `encoded` with the hex digits of its percent-escapes in lower case.
std::string with_lower_case_escapes(std::string encoded) {
  for (std::size_t at = encoded.find('%'); at != std::string::npos; at = encoded.find('%', at)) {
    for (std::size_t digit = at + 1; digit < std::min(at + 3, encoded.size()); ++digit) {
      encoded[digit] = static_cast<char>(std::tolower(static_cast<unsigned char>(encoded[digit])));
    }
    at += 3;
  }
  return encoded;
}

// How a JSON writer escapes the bytes that quote_text leaves to it: backspace and form feed as
// \b and \f, the other control characters as \u00XX.
std::optional<std::string> json_escape(unsigned char byte) {
  if (byte == '\b') return "\\b";
  if (byte == '\f') return "\\f";
  if (byte < 0x20) return fmt::format("\\u{:04x}", byte);
  return std::nullopt;
}

// As json_escape, and "/" as "\/", as some writers escape it.
std::optional<std::string> json_escape_with_slash(unsigned char byte) {
  return byte == '/' ? "\\/" : json_escape(byte);
}

// `text` as the inside of a JSON string that `escape` writes.
std::string json_escaped(std::string_view text, ByteEscape escape) {
  const std::string quoted = quote_text(text, escape);
  return quoted.substr(1, quoted.size() - 2);
}

// Every form of the secrets long enough to be hidden wherever they stand, the longest first.
std::vector<std::string> hidden_forms(const SentSecrets& secrets) {
  std::vector<std::string> forms;
  for (const std::string_view secret : {secrets.client_secret, secrets.credential}) {
    if (secret.size() < shortest_hidden_anywhere) continue;
    const std::string encoded = encode_form_component(secret);
    for (std::string form :
         {std::string(secret), encoded, with_lower_case_escapes(encoded),
          json_escaped(secret, json_escape), json_escaped(secret, json_escape_with_slash)}) {
      if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
        forms.push_back(std::move(form));
      }
    }
  }
  std::stable_sort(forms.begin(), forms.end(),
                   [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return forms;
}

// Where the value of a form field that starts at `at` ends.
std::size_t form_value_end(std::string_view text, std::size_t at) {
  const std::size_t end = text.find_first_of(std::string(kWhiteSpace) + "&", at);
  return end == std::string_view::npos ? text.size() : end;
}

// Where the inside of a JSON string that starts at `at` ends: its closing quote, or the end.
std::size_t json_string_end(std::string_view text, std::size_t at) {
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
  return std::min(at, text.size());
}

// Where the inside of the string value of a JSON field whose name ends at `at` starts, when
// a colon and a string follow the name.
std::optional<std::size_t> json_value_start(std::string_view text, std::size_t at) {
  at = text.find_first_not_of(kWhiteSpace, at);
  if (at == std::string_view::npos || text[at] != ':') return std::nullopt;
  at = text.find_first_not_of(kWhiteSpace, at + 1);
  if (at == std::string_view::npos || text[at] != '"') return std::nullopt;
  return at + 1;
}

// The text that hide_secrets writes, built from the front.
class HiddenText {
 public:
  HiddenText(std::string_view text, const SentSecrets& secrets)
      : text_(text), forms_(hidden_forms(secrets)) {}

  std::string build() {
    while (at_ < text_.size()) {
      if (!hide_field_value() && !hide_form()) shown_ += text_[at_++];
    }
    return std::move(shown_);
  }

 private:
  // Copies a client_secret field's name at the current place and hides its value.
  bool hide_field_value() {
    const std::string_view rest = text_.substr(at_);
    if (rest.starts_with(kFormField)) {
      copy_then_hide(kFormField.size(), form_value_end(text_, at_ + kFormField.size()));
      return true;
    }
    if (!rest.starts_with(kJsonField)) return false;
    const std::optional<std::size_t> start = json_value_start(text_, at_ + kJsonField.size());
    if (!start) return false;
    copy_then_hide(*start - at_, json_string_end(text_, *start));
    return true;
  }

  // Hides the longest form of a secret that stands at the current place.
  bool hide_form() {
    for (const std::string& form : forms_) {
      if (text_.substr(at_).starts_with(form)) {
        shown_ += kMask;
        at_ += form.size();
        return true;
      }
    }
    return false;
  }

  // Copies `length` bytes, then writes the mask for what follows them up to `value_end`, when
  // that is not empty.
  void copy_then_hide(std::size_t length, std::size_t value_end) {
    shown_ += text_.substr(at_, length);
    at_ += length;
    if (value_end > at_) shown_ += kMask;
    at_ = std::max(at_, value_end);
  }

  std::string_view text_;
  std::vector<std::string> forms_;
  std::size_t at_ = 0;
  std::string shown_;
};

}  // namespace

std::string hide_secrets(std::string_view text, const SentSecrets& secrets) {
  return HiddenText(text, secrets).build();
}

std::size_t longest_hidden_form(const SentSecrets& secrets) {
  const std::vector<std::string> forms = hidden_forms(secrets);
  return forms.empty() ? 0 : forms.front().size();
}

}  // namespace korvi
