#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvi::test {

// One entry of an archive made for a test: well-formed unless an optional field writes something
// else in place of the true value.
struct TestZipEntry {
  std::string name = {};
  std::string content = {};
  // Methods 0, 8, 12, 14, 93 and 95 compress `content`; any other stores it as it is.
  std::uint16_t method = 0;
  std::uint16_t flags = 0;  // general-purpose flags, written in both headers
  // Local header without checksum and sizes, which follow the data in a descriptor.
  bool data_descriptor = false;
  std::optional<std::uint32_t> crc32 = {};
  std::optional<std::uint64_t> size = {};      // the declared uncompressed size
  std::optional<std::string> local_name = {};  // the name in the local header
  std::optional<std::string> data = {};        // the compressed data
};

struct TestZipOptions {
  bool zip64 = false;  // ZIP64 fields for every size and offset, and the ZIP64 end records
  std::string comment;
};

// An archive of `entries` in this order.
[[nodiscard]] std::string make_test_zip(const std::vector<TestZipEntry>& entries,
                                        const TestZipOptions& options = {});

// `content` compressed as ZIP method `method` (0, 8, 12, 14, 93, 95) holds it.
[[nodiscard]] std::string compress_for_zip(std::uint16_t method, std::string_view content);

}  // namespace korvi::test
