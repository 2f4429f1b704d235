#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvi {

// The largest content an entry may declare, and the most memory any decoder may ask for: the
// largest real flow documents are about 1 MB, and a hostile archive must not decode to gigabytes.
inline constexpr std::uint64_t zip_entry_size_limit = std::uint64_t{256} << 20;

// Decodes the compressed data of one entry into its content of exactly `size` bytes. Throws Error
// when the data is damaged, ends early or decodes to more or fewer bytes.
using ZipDecodeFunction = std::string (*)(std::string_view data, std::uint64_t size);

// The decoder of a ZIP compression method (0, 8, 9, 12, 14, 93, 95); nothing for any other.
[[nodiscard]] std::optional<ZipDecodeFunction> find_zip_decoder(std::uint16_t method) noexcept;

// The decoders, one per method.
[[nodiscard]] std::string decode_stored(std::string_view data, std::uint64_t size);
[[nodiscard]] std::string decode_deflate(std::string_view data, std::uint64_t size);
[[nodiscard]] std::string decode_deflate64(std::string_view data, std::uint64_t size);
[[nodiscard]] std::string decode_bzip2(std::string_view data, std::uint64_t size);
[[nodiscard]] std::string decode_zip_lzma(std::string_view data, std::uint64_t size);
[[nodiscard]] std::string decode_zstd(std::string_view data, std::uint64_t size);
[[nodiscard]] std::string decode_xz(std::string_view data, std::uint64_t size);

}  // namespace korvi
