#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zip/decoder.hpp"
#include "zip/directory.hpp"

namespace korvi {

// One entry of an archive, opened for reading: its name and its decoder ready.
class ZipEntry {
 public:
  ZipEntry(std::string name, std::string_view data, ZipDecodeFunction decode, std::uint32_t crc32,
           std::uint64_t size);

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  // The whole content, its size and CRC-32 checked against the directory. Throws Error when the
  // data cannot be decoded or does not match.
  [[nodiscard]] std::string read() const;

 private:
  std::string name_;
  std::string_view data_;
  ZipDecodeFunction decode_;
  std::uint32_t crc32_;
  std::uint64_t size_;
};

// A ZIP archive read from a byte buffer that outlives it, by its central directory.
class ZipArchive {
 public:
  // Reads the central directory of `bytes`; throws Error when it is not a readable archive.
  explicit ZipArchive(std::string_view bytes);

  [[nodiscard]] std::size_t entry_count() const noexcept { return entries_.size(); }
  // Opens entry `index` (below entry_count()): reads its local header and checks it against the
  // directory, and picks its decoder. Throws Error for an encrypted entry, an unsupported method,
  // a declared size beyond zip_entry_size_limit, a damaged header or a name that is not text.
  [[nodiscard]] ZipEntry open_entry(std::size_t index) const;

 private:
  std::string_view bytes_;
  std::vector<ZipDirectoryEntry> entries_;
};

}  // namespace korvi
