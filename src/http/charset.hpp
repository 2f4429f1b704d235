#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The value of the charset parameter of a Content-Type header value, without quotes.
[[nodiscard]] std::optional<std::string> charset_of(std::string_view content_type);

// `bytes` as UTF-8 text: a byte order mark decides the encoding first, then `charset`, and UTF-8
// when neither names one that is known. Sequences that are not valid in the encoding become
// U+FFFD; the mark is dropped.
[[nodiscard]] std::string decode_text(std::string_view bytes,
                                      const std::optional<std::string>& charset);

// The start of the text of some bytes, and how many of the bytes follow the part it comes from.
struct DecodedHead {
  std::string text;
  std::size_t bytes_left = 0;
};

// The start of decode_text(bytes, charset): at least `wanted` bytes of its text, ending where a
// character of the bytes ends, or all of it when it is shorter; only that start is decoded.
[[nodiscard]] DecodedHead decode_text_head(std::string_view bytes,
                                           const std::optional<std::string>& charset,
                                           std::size_t wanted);

// True when decode_text gives `bytes` back unchanged: valid UTF-8 without a byte order mark, with
// no charset or a UTF-8 one.
[[nodiscard]] bool is_text_as_it_stands(std::string_view bytes,
                                        const std::optional<std::string>& charset);

}  // namespace korvi
