#pragma once

#include <cstddef>
#include <string>

namespace korvi::test {

// A text of `size` bytes in which each byte differs from its neighbours, so that a byte lost,
// repeated, zeroed or moved where the text is cut into pieces shows.
inline std::string numbered_text(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 23);
  return text;
}

}  // namespace korvi::test
