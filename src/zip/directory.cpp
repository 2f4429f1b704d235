/*
 * Reads the central directory of a ZIP archive held whole in memory. find_end_record scans
 * backwards for the end record, and read_extent switches to the ZIP64 record when its locator sits
 * directly before the end record. read_zip_directory checks that the directory lies before that
 * record, then parses the entries in order, taking saturated 32-bit fields from each entry's ZIP64
 * extra field. Archives on several disks are rejected. Entry names are views into `bytes`, which
 * must outlive the entries.
 */
#include "zip/directory.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/error.hpp"
#include "zip/bytes.hpp"

namespace korvi {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64EndSignature = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
// Fixed sizes of the end record, the ZIP64 locator and a central header without its name, extra
// field and comment.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kCentralFixedSize = 46;
// The comment length is 16 bits, which bounds how far back the end record can sit.
constexpr std::size_t kLongestComment = 0xFFFF;
// A 16-bit disk number with all bits set means the real value moved to ZIP64.
constexpr std::uint16_t kZip16Saturated = 0xFFFF;

// Where the central directory lies and how many entries it holds.
struct DirectoryExtent {
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
  std::uint64_t entry_count = 0;
  // Used as the upper bound that the directory must end before.
  std::uint64_t end = 0;  // where the record that describes it begins
};

// The offset of the end-of-central-directory record: the last one whose comment reaches exactly
// to the end of the archive.
std::size_t find_end_record(std::string_view bytes) {
  // For a 100-byte archive, offsets 78 down to 0 are tried. For a large one, size-22 down to
  // size-22-65535 are tried. The first match from the end is the last one in the archive.
  if (bytes.size() >= kEndSize) {
    const std::size_t lowest =
        bytes.size() - kEndSize - std::min(bytes.size() - kEndSize, kLongestComment);
    // Starting one past and decrementing in the test visits `lowest` itself without wrapping when
    // it is 0.
    for (std::size_t offset = bytes.size() - kEndSize + 1; offset-- > lowest;) {
      if (load_u32(bytes, offset) != kEndSignature) continue;
      const std::size_t comment_size = static_cast<std::uint8_t>(bytes[offset + 20]) |
                                       static_cast<std::uint8_t>(bytes[offset + 21]) << 8;
      if (offset + kEndSize + comment_size == bytes.size()) return offset;
    }
  }
  throw Error("not a ZIP archive: no end of central directory record");
}

void require_single_disk(bool single) {
  if (!single) throw Error("archives that span several disks are not supported");
}

// The locator holds the disk of the ZIP64 record, that record's offset and the disk count. The
// record must start before the locator and is read only from the bytes in between.
DirectoryExtent read_zip64_extent(std::string_view bytes, std::size_t locator_offset) {
  ByteReader locator(bytes.substr(locator_offset, kZip64LocatorSize), "ZIP64 locator");
  locator.skip(4);
  const std::uint32_t disk = locator.u32();
  const std::uint64_t record_offset = locator.u64();
  require_single_disk(disk == 0 && locator.u32() <= 1);
  if (record_offset > locator_offset) throw Error("ZIP64 end record lies outside the archive");
  ByteReader record(bytes.substr(record_offset, locator_offset - record_offset),
                    "ZIP64 end record");
  if (record.u32() != kZip64EndSignature) throw Error("ZIP64 end record is missing");
  // Skips the ZIP64 end record's own size and the two version fields.
  record.skip(12);  // record size, versions
  const std::uint32_t this_disk = record.u32();
  const std::uint32_t directory_disk = record.u32();
  const std::uint64_t entries_here = record.u64();
  DirectoryExtent extent;
  extent.entry_count = record.u64();
  // On a single disk, the entries on this disk must equal the total.
  require_single_disk(this_disk == 0 && directory_disk == 0 && entries_here == extent.entry_count);
  extent.size = record.u64();
  extent.offset = record.u64();
  extent.end = record_offset;
  return extent;
}

DirectoryExtent read_extent(std::string_view bytes) {
  const std::size_t end_offset = find_end_record(bytes);
  // ZIP64 is used only when its locator immediately precedes the end record; otherwise the 16- and
  // 32-bit fields are taken as they stand.
  if (end_offset >= kZip64LocatorSize &&
      load_u32(bytes, end_offset - kZip64LocatorSize) == kZip64LocatorSignature) {
    return read_zip64_extent(bytes, end_offset - kZip64LocatorSize);
  }
  ByteReader record(bytes.substr(end_offset), "end of central directory record");
  record.skip(4);
  const std::uint16_t this_disk = record.u16();
  const std::uint16_t directory_disk = record.u16();
  const std::uint16_t entries_here = record.u16();
  DirectoryExtent extent;
  extent.entry_count = record.u16();
  require_single_disk(this_disk == 0 && directory_disk == 0 && entries_here == extent.entry_count);
  extent.size = record.u32();
  extent.offset = record.u32();
  extent.end = end_offset;
  return extent;
}

// Replaces the saturated 32-bit fields of `entry` by the values of its ZIP64 extra field, which
// holds them in this order, each only when saturated.
void apply_zip64_extra(ZipDirectoryEntry& entry, std::string_view extra, bool saturated_size,
                       bool saturated_compressed, bool saturated_offset) {
  // An entry with no saturated field needs no ZIP64 field.
  if (!saturated_size && !saturated_compressed && !saturated_offset) return;
  const std::optional<std::string_view> field = find_zip_extra_field(extra, kZip64ExtraField);
  if (!field) throw Error("central directory entry lacks its ZIP64 field");
  ByteReader reader(*field, "ZIP64 field");
  if (saturated_size) entry.size = reader.u64();
  if (saturated_compressed) entry.compressed_size = reader.u64();
  if (saturated_offset) entry.local_header_offset = reader.u64();
}

// Reads the 46 fixed bytes, then the name, the extra field and the comment, leaving `directory` at
// the next entry.
ZipDirectoryEntry read_entry(ByteReader& directory) {
  if (directory.u32() != kCentralSignature) throw Error("central directory entry is damaged");
  directory.skip(4);  // versions
  ZipDirectoryEntry entry;
  entry.flags = directory.u16();
  entry.method = directory.u16();
  directory.skip(4);  // time and date
  entry.crc32 = directory.u32();
  entry.compressed_size = directory.u32();
  entry.size = directory.u32();
  const std::uint16_t name_size = directory.u16();
  const std::uint16_t extra_size = directory.u16();
  const std::uint16_t comment_size = directory.u16();
  const std::uint16_t disk = directory.u16();
  directory.skip(6);  // attributes
  entry.local_header_offset = directory.u32();
  entry.raw_name = directory.take(name_size);
  const std::string_view extra = directory.take(extra_size);
  directory.skip(comment_size);
  apply_zip64_extra(entry, extra, entry.size == kZip32Saturated,
                    entry.compressed_size == kZip32Saturated,
                    entry.local_header_offset == kZip32Saturated);
  // A saturated disk number is accepted as it stands.
  require_single_disk(disk == 0 || disk == kZip16Saturated);
  return entry;
}

}  // namespace

std::vector<ZipDirectoryEntry> read_zip_directory(std::string_view bytes) {
  const DirectoryExtent extent = read_extent(bytes);
  // Checks the offset first so that end minus offset cannot wrap. For example, end 1000, offset
  // 900 and size 150 fail because 150 > 100.
  if (extent.offset > extent.end || extent.size > extent.end - extent.offset) {
    throw Error("central directory lies outside the archive");
  }
  // Every entry takes at least 46 bytes, so a directory of 460 bytes holds at most 10. This bounds
  // the reserve below.
  if (extent.entry_count > extent.size / kCentralFixedSize) {
    throw Error(fmt::format("central directory is too small for {} entries", extent.entry_count));
  }
  ByteReader directory(bytes.substr(extent.offset, extent.size), "central directory");
  std::vector<ZipDirectoryEntry> entries;
  entries.reserve(extent.entry_count);
  for (std::uint64_t index = 0; index < extent.entry_count; ++index) {
    entries.push_back(read_entry(directory));
  }
  return entries;
}

// Each field is a 2-byte id and a 2-byte length, followed by its data. Fewer than 4 trailing bytes
// are ignored.
std::optional<std::string_view> find_zip_extra_field(std::string_view extra, std::uint16_t id) {
  ByteReader reader(extra, "extra field");
  while (reader.remaining() >= 4) {
    const std::uint16_t field_id = reader.u16();
    const std::string_view data = reader.take(reader.u16());
    if (field_id == id) return data;
  }
  return std::nullopt;
}

}  // namespace korvi
