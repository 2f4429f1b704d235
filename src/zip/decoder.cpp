/*
 * Maps a ZIP compression method number to its decoder by a linear scan of a fixed table, and
 * decodes stored entries by copying the data. The copy is made only after checking that its length
 * equals the declared size.
 */
#include "zip/decoder.hpp"

#include <array>
#include <utility>

#include "zip/output.hpp"

namespace korvi {

std::optional<ZipDecodeFunction> find_zip_decoder(std::uint16_t method) noexcept {
  constexpr std::array<std::pair<std::uint16_t, ZipDecodeFunction>, 7> decoders = {{
      {0, decode_stored},
      {8, decode_deflate},
      {9, decode_deflate64},
      {12, decode_bzip2},
      {14, decode_zip_lzma},
      {93, decode_zstd},
      {95, decode_xz},
  }};
  for (const auto& [known, decode] : decoders) {
    if (known == method) return decode;
  }
  return std::nullopt;
}

std::string decode_stored(std::string_view data, std::uint64_t size) {
  if (data.size() > size) throw_longer_than_declared(size);
  if (data.size() < size) throw_shorter_than_declared(data.size(), size);
  return std::string(data);
}

}  // namespace korvi
