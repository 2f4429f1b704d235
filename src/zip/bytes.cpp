/*
 * Reads little-endian integers and byte runs from the front of a view, checking each read against
 * what is left so that short input throws instead of reading past the end.
 */
#include "zip/bytes.hpp"

#include <utility>

#include "base/error.hpp"

namespace korvi {

ByteReader::ByteReader(std::string_view bytes, std::string what)
    : bytes_(bytes), what_(std::move(what)) {}

std::string_view ByteReader::take(std::uint64_t count) {
  // The taken bytes are removed from the front, so each call continues where the last one stopped.
  if (count > bytes_.size()) throw Error(what_ + " is truncated");
  const std::string_view taken = bytes_.substr(0, count);
  bytes_.remove_prefix(count);
  return taken;
}

std::uint16_t ByteReader::u16() {
  const std::string_view field = take(2);
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(field[0]) |
                                    static_cast<std::uint8_t>(field[1]) << 8);
}

std::uint32_t ByteReader::u32() { return load_u32(take(4), 0); }

std::uint64_t ByteReader::u64() {
  const std::uint64_t low = u32();
  const std::uint64_t high = u32();
  return low | high << 32;
}

std::uint32_t load_u32(std::string_view bytes, std::size_t offset) noexcept {
  std::uint32_t value = 0;
  // The loop walks the four bytes from last to first, shifting the earlier result up each time, so
  // bytes 01 02 03 04 give 0x04030201.
  for (std::size_t index = 4; index-- > 0;) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[offset + index]);
  }
  return value;
}

}  // namespace korvi
