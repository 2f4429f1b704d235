/*
 * Opens entries of a ZIP archive. The constructor reads the central directory once. open_entry
 * then checks one entry's local header against its directory record, and checks its flags, method,
 * declared size and data bounds, before handing out a ZipEntry. A ZipEntry keeps a view of the
 * compressed bytes inside the archive buffer together with the decoder for its method. Only read()
 * decodes those bytes and compares the CRC-32 of the result with the directory's, so the buffer
 * must outlive the archive and every entry taken from it.
 */
#include "zip/archive.hpp"

#include <fmt/format.h>
#include <zlib.h>

#include <optional>
#include <utility>

#include "base/error.hpp"
#include "zip/bytes.hpp"
#include "zip/names.hpp"

namespace korvi {
namespace {

constexpr std::uint32_t kLocalSignature = 0x04034b50;
// Bits of the general-purpose flag field, which is shared by local and directory headers.
constexpr std::uint16_t kEncryptedFlag = 0x0001;
constexpr std::uint16_t kDataDescriptorFlag = 0x0008;
constexpr std::uint16_t kStrongEncryptionFlag = 0x0040;
constexpr std::uint16_t kUtf8Flag = 0x0800;

// A local header: the fields that must agree with the directory, and where the data begins.
struct LocalHeader {
  ZipDirectoryEntry fields;
  std::uint64_t data_offset = 0;
};

LocalHeader read_local_header(std::string_view bytes, std::uint64_t offset) {
  // An offset equal to the archive's size passes this check and then fails as a truncated local
  // header.
  if (offset > bytes.size()) throw Error("local header lies outside the archive");
  ByteReader reader(bytes.substr(offset), "local header");
  if (reader.u32() != kLocalSignature) throw Error("local header is missing");
  reader.skip(2);  // version
  ZipDirectoryEntry fields;
  fields.flags = reader.u16();
  fields.method = reader.u16();
  reader.skip(4);  // time and date
  fields.crc32 = reader.u32();
  fields.compressed_size = reader.u32();
  fields.size = reader.u32();
  const std::uint16_t name_size = reader.u16();
  const std::uint16_t extra_size = reader.u16();
  fields.raw_name = reader.take(name_size);
  const std::string_view extra = reader.take(extra_size);
  // If either 32-bit field holds the saturated value, both real sizes are taken from the ZIP64
  // extra field, the uncompressed size first and then the compressed size.
  if (fields.size == kZip32Saturated || fields.compressed_size == kZip32Saturated) {
    const std::optional<std::string_view> field = find_zip_extra_field(extra, kZip64ExtraField);
    if (!field) throw Error("local header lacks its ZIP64 field");
    ByteReader zip64(*field, "ZIP64 field of the local header");
    fields.size = zip64.u64();
    fields.compressed_size = zip64.u64();
  }
  // The reader started at `offset`, so total size minus what is left gives the absolute data
  // offset: size 1000, offset 100 and a 40-byte header leave 860, giving 140.
  return LocalHeader{fields, bytes.size() - reader.remaining()};
}

bool agrees(const ZipDirectoryEntry& local, const ZipDirectoryEntry& entry) {
  // With a data descriptor, the local header's CRC-32 and sizes are not compared, because the
  // format stores them after the data.
  const bool sizes_agree = (local.flags & kDataDescriptorFlag) != 0 ||
                           (local.crc32 == entry.crc32 && local.size == entry.size &&
                            local.compressed_size == entry.compressed_size);
  // The XOR of the two flag fields keeps only the bits that differ, so the encryption bit must be
  // the same in both headers.
  return sizes_agree && local.method == entry.method && local.raw_name == entry.raw_name &&
         ((local.flags ^ entry.flags) & kEncryptedFlag) == 0;
}

std::string entry_name(const ZipDirectoryEntry& entry, std::size_t index) {
  std::optional<std::string> name = decode_zip_name(entry.raw_name, (entry.flags & kUtf8Flag) != 0);
  if (!name) throw Error(fmt::format("name of entry {} is not valid UTF-8", index));
  return std::move(*name);
}

}  // namespace

ZipEntry::ZipEntry(std::string name, std::string_view data, ZipDecodeFunction decode,
                   std::uint32_t crc32, std::uint64_t size)
    : name_(std::move(name)), data_(data), decode_(decode), crc32_(crc32), size_(size) {}

std::string ZipEntry::read() const {
  // The decoder is given the directory's uncompressed size, and the CRC-32 is computed from zero
  // over the whole decoded content.
  std::string content = decode_(data_, size_);
  const auto computed = static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(content.data()), content.size()));
  if (computed != crc32_) {
    throw Error(fmt::format("CRC-32 mismatch: the directory says {:08x}, the content has {:08x}",
                            crc32_, computed));
  }
  return content;
}

ZipArchive::ZipArchive(std::string_view bytes)
    : bytes_(bytes), entries_(read_zip_directory(bytes)) {}

ZipEntry ZipArchive::open_entry(std::size_t index) const {
  // An index past the end makes at() throw std::out_of_range rather than Error.
  const ZipDirectoryEntry& entry = entries_.at(index);
  // The name is decoded first so that every later error can quote it, which means a name that is
  // not UTF-8 fails before the local header is read.
  std::string name = entry_name(entry, index);
  const auto fail = [&](std::string_view problem) -> Error {
    return Error(fmt::format("entry \"{}\" {}", name, problem));
  };
  const LocalHeader local = with_context(fmt::format("entry \"{}\" is damaged", name), [&] {
    return read_local_header(bytes_, entry.local_header_offset);
  });
  if (!agrees(local.fields, entry))
    throw fail("has a local header that does not match the directory");
  if ((entry.flags & (kEncryptedFlag | kStrongEncryptionFlag)) != 0) throw fail("is encrypted");
  const std::optional<ZipDecodeFunction> decode = find_zip_decoder(entry.method);
  if (!decode) throw fail(fmt::format("uses the unsupported compression method {}", entry.method));
  if (entry.size > zip_entry_size_limit) {
    throw fail(fmt::format("declares {} bytes, more than the limit of {} bytes", entry.size,
                           zip_entry_size_limit));
  }
  // data_offset never exceeds the archive's size, so this subtraction cannot wrap, whereas adding
  // offset and a 64-bit size could overflow.
  if (entry.compressed_size > bytes_.size() - local.data_offset) {
    throw fail("has data that runs past the end of the archive");
  }
  return ZipEntry(std::move(name), bytes_.substr(local.data_offset, entry.compressed_size), *decode,
                  entry.crc32, entry.size);
}

}  // namespace korvi
