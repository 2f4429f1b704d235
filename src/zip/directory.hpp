#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace korvi {

// One entry of a ZIP archive's central directory, with its ZIP64 values applied.
struct ZipDirectoryEntry {
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t local_header_offset = 0;
  std::string_view raw_name;  // a view into the archive
};

// The central directory of the archive held in `bytes`, in directory order. Throws Error when
// the end record cannot be found or the directory is damaged or spans several disks.
[[nodiscard]] std::vector<ZipDirectoryEntry> read_zip_directory(std::string_view bytes);

// The data of the first extra field with `id` in a header's extra block; nothing when there is
// none. Throws Error when the block is damaged.
[[nodiscard]] std::optional<std::string_view> find_zip_extra_field(std::string_view extra,
                                                                   std::uint16_t id);

inline constexpr std::uint16_t kZip64ExtraField = 0x0001;
inline constexpr std::uint32_t kZip32Saturated = 0xFFFFFFFF;

}  // namespace korvi
