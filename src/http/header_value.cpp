/*
 * Scans every byte and refuses the C0 controls other than tab, and DEL; bytes from 0x80 up pass.
 */
#include "http/header_value.hpp"

#include <algorithm>

namespace korvi {

bool is_valid_header_value(std::string_view value) noexcept {
  return std::none_of(value.begin(), value.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
  });
}

}  // namespace korvi
