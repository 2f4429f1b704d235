#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvi {

// Reads little-endian fields from a byte range, front to back. Reading past the end throws
// Error "{what} is truncated".
class ByteReader {
 public:
  ByteReader(std::string_view bytes, std::string what);

  [[nodiscard]] std::uint16_t u16();
  [[nodiscard]] std::uint32_t u32();
  [[nodiscard]] std::uint64_t u64();
  [[nodiscard]] std::string_view take(std::uint64_t count);
  void skip(std::uint64_t count) { static_cast<void>(take(count)); }
  [[nodiscard]] std::size_t remaining() const noexcept { return bytes_.size(); }

 private:
  std::string_view bytes_;
  std::string what_;
};

// The little-endian 32-bit value at `offset`; the caller has checked that four bytes are there.
[[nodiscard]] std::uint32_t load_u32(std::string_view bytes, std::size_t offset) noexcept;

}  // namespace korvi
