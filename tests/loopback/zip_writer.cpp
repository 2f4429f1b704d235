/*
 * Builds ZIP archives in memory, byte by byte, so a test can write well-formed archives or put
 * chosen wrong values into them. make_test_zip first writes every local header with its data,
 * keeping what each one declared in a Written record. It then writes the central directory from
 * those records, then the end records, all into one Bytes buffer whose current size gives each
 * offset. compress_for_zip picks a compressor by method number, and each compressor makes one
 * library call into a buffer sized by that library's bound. With the zip64 option the 32-bit size
 * and offset fields are saturated and the real values go into ZIP64 extra fields and end records.
 */
#include "loopback/zip_writer.hpp"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <stdexcept>

namespace korvi::test {
namespace {

// Fills a 32-bit size or offset field when ZIP64 is on, so the reader takes the real value from
// the ZIP64 extra field or end record.
constexpr std::uint32_t kSaturated = 0xFFFFFFFF;

// Appends integers little-endian, as ZIP stores them, and returns itself so a header can be
// written as one chain in field order.
class Bytes {
 public:
  Bytes& u16(std::uint64_t value) { return put(value, 2); }
  Bytes& u32(std::uint64_t value) { return put(value, 4); }
  Bytes& u64(std::uint64_t value) { return put(value, 8); }
  Bytes& text(std::string_view value) {
    bytes_.append(value);
    return *this;
  }
  [[nodiscard]] const std::string& str() const { return bytes_; }

 private:
  // Writes the low `size` bytes of `value`, lowest first: put(0x1234, 2) appends 0x34 then 0x12.
  // Higher bits are dropped, so u16(0x12345) writes 0x45 0x23.
  Bytes& put(std::uint64_t value, int size) {
    for (int index = 0; index < size; ++index) bytes_ += static_cast<char>(value >> (8 * index));
    return *this;
  }
  std::string bytes_;
};

// Turns a failed library call into an exception naming that call, so the test fails instead of
// getting a short archive.
void require(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

std::string deflate_raw(std::string_view content) {
  z_stream stream{};
  // Negative window bits give raw deflate data with no zlib header or trailer, which is the form
  // ZIP method 8 stores.
  require(deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK,
          "deflateInit2");
  // Sized by deflateBound, so a single Z_FINISH call has room to finish; any result other than
  // Z_STREAM_END throws.
  std::string out(deflateBound(&stream, content.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
  stream.avail_in = static_cast<uInt>(content.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  require(deflate(&stream, Z_FINISH) == Z_STREAM_END, "deflate");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string bzip2(std::string_view content) {
  // Content plus 1% plus 600 bytes is the output bound that bzip2 documents for one-shot
  // compression.
  std::string out(content.size() + content.size() / 100 + 600, '\0');
  auto size = static_cast<unsigned>(out.size());
  // Block size 9, no verbose output and work factor 0. `size` goes in as the room available and
  // comes back as the number of bytes written.
  require(BZ2_bzBuffToBuffCompress(out.data(), &size, const_cast<char*>(content.data()),
                                   static_cast<unsigned>(content.size()), 9, 0, 0) == BZ_OK,
          "BZ2_bzBuffToBuffCompress");
  out.resize(size);
  return out;
}

// The ZIP form of LZMA: the SDK version, the size of the properties, the properties, then the
// LZMA1 data ending in the end marker.
std::string lzma_zip(std::string_view content) {
  lzma_options_lzma options;
  // lzma_lzma_preset returns true on failure, so the result is negated.
  require(!lzma_lzma_preset(&options, 6), "lzma_lzma_preset");
  lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  std::uint8_t properties[5];
  require(lzma_properties_encode(filters, properties) == LZMA_OK, "lzma_properties_encode");
  std::string out(content.size() + content.size() / 2 + 1024, '\0');
  std::size_t size = 0;
  require(lzma_raw_buffer_encode(filters, nullptr,
                                 reinterpret_cast<const std::uint8_t*>(content.data()),
                                 content.size(), reinterpret_cast<std::uint8_t*>(out.data()), &size,
                                 out.size()) == LZMA_OK,
          "lzma_raw_buffer_encode");
  out.resize(size);
  return Bytes()
             .u16(0x0914)
             .u16(5)
             .text(std::string_view(reinterpret_cast<char*>(properties), 5))
             .str() +
         out;
}

std::string xz(std::string_view content) {
  // lzma_stream_buffer_bound is the largest .xz stream for this input size, so the single encode
  // call cannot run out of room.
  std::string out(lzma_stream_buffer_bound(content.size()), '\0');
  std::size_t size = 0;
  require(lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr,
                                  reinterpret_cast<const std::uint8_t*>(content.data()),
                                  content.size(), reinterpret_cast<std::uint8_t*>(out.data()),
                                  &size, out.size()) == LZMA_OK,
          "lzma_easy_buffer_encode");
  out.resize(size);
  return out;
}

std::string zstd(std::string_view content) {
  std::string out(ZSTD_compressBound(content.size()), '\0');
  // On failure ZSTD_compress returns an error code in place of a size, and ZSTD_isError tells the
  // two apart.
  const std::size_t size = ZSTD_compress(out.data(), out.size(), content.data(), content.size(), 3);
  require(!ZSTD_isError(size), "ZSTD_compress");
  out.resize(size);
  return out;
}

// The sizes and offset of one written entry, as the central directory repeats them.
struct Written {
  // Either the entry's forced value or the CRC-32 of the uncompressed content.
  std::uint32_t crc32;
  // Length of the bytes actually written after the local header.
  std::uint64_t compressed_size;
  // The declared uncompressed size, which a test may set to something other than the content's
  // length.
  std::uint64_t size;
  // Position of the entry's local header from the start of the archive.
  std::uint64_t offset;
};

// Tag 1, then a data length of 16 for two 8-byte sizes, or 24 when the central directory also adds
// the offset. The uncompressed size comes before the compressed one.
std::string zip64_extra(const Written& written, bool with_offset) {
  Bytes extra;
  extra.u16(1).u16(with_offset ? 24 : 16).u64(written.size).u64(written.compressed_size);
  if (with_offset) extra.u64(written.offset);
  return extra.str();
}

// Both headers use this, so an entry's local and central flags always agree. The descriptor bit is
// added whenever a descriptor is written, whatever the caller's flags hold.
std::uint16_t flags_of(const TestZipEntry& entry) {
  std::uint16_t flags = entry.flags;
  if (entry.data_descriptor) flags |= 0x0008;
  if (entry.method == 14) flags |= 0x0002;
  return flags;
}

Written write_local(Bytes& archive, const TestZipEntry& entry, bool zip64) {
  // A forced `data` is written as given, so a test can store bytes that do not match the method or
  // the content.
  const std::string data = entry.data ? *entry.data : compress_for_zip(entry.method, entry.content);
  // The CRC is taken over `content` even when `data` replaces the compressed bytes. The offset is
  // the buffer size before this header is appended: for a first stored entry "abc" the values are
  // sizes 3 and 3 at offset 0.
  const Written written{
      entry.crc32.value_or(static_cast<std::uint32_t>(
          crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), entry.content.size()))),
      data.size(), entry.size.value_or(entry.content.size()), archive.str().size()};
  const std::string& name = entry.local_name ? *entry.local_name : entry.name;
  const std::string extra = zip64 ? zip64_extra(written, false) : std::string();
  // The version field is 45 with ZIP64 and 20 without. The zero fills time and date, so every
  // entry carries the same timestamp.
  archive.u32(0x04034b50).u16(zip64 ? 45 : 20).u16(flags_of(entry)).u16(entry.method).u32(0);
  // Without ZIP64, a descriptor entry writes zeros here and puts the CRC and both sizes after the
  // data. With ZIP64 the local header still carries the CRC and the saturated sizes.
  if (entry.data_descriptor && !zip64) {
    archive.u32(0).u32(0).u32(0);
  } else {
    archive.u32(written.crc32)
        .u32(zip64 ? kSaturated : written.compressed_size)
        .u32(zip64 ? kSaturated : written.size);
  }
  // The name and extra lengths are 16-bit fields that follow the fixed 26 bytes after the
  // signature.
  archive.u16(name.size()).u16(extra.size()).text(name).text(extra).text(data);
  if (entry.data_descriptor) {
    // The descriptor starts with its signature and has 8-byte sizes with ZIP64, 4-byte sizes
    // otherwise.
    archive.u32(0x08074b50).u32(written.crc32);
    if (zip64) {
      archive.u64(written.compressed_size).u64(written.size);
    } else {
      archive.u32(written.compressed_size).u32(written.size);
    }
  }
  return written;
}

// Uses the central name, not the local one. Comment length, disk number and both attribute fields
// are zero.
void write_central(Bytes& archive, const TestZipEntry& entry, const Written& written, bool zip64) {
  const std::string extra = zip64 ? zip64_extra(written, true) : std::string();
  archive.u32(0x02014b50)
      .u16(zip64 ? 45 : 20)
      .u16(zip64 ? 45 : 20)
      .u16(flags_of(entry))
      .u16(entry.method)
      .u32(0)
      .u32(written.crc32)
      .u32(zip64 ? kSaturated : written.compressed_size)
      .u32(zip64 ? kSaturated : written.size)
      .u16(entry.name.size())
      .u16(extra.size())
      .u16(0)
      .u16(0)
      .u16(0)
      .u32(0)
      .u32(zip64 ? kSaturated : written.offset)
      .text(entry.name)
      .text(extra);
}

void write_end(Bytes& archive, std::uint64_t count, std::uint64_t directory_offset,
               const TestZipOptions& options) {
  // Everything appended since directory_offset counts as the directory, so this must run right
  // after the last central record.
  const std::uint64_t directory_size = archive.str().size() - directory_offset;
  if (options.zip64) {
    const std::uint64_t record_offset = archive.str().size();
    // 44 is the length of the rest of this record: two 2-byte versions, two 4-byte disk numbers
    // and four 8-byte values.
    archive.u32(0x06064b50)
        .u64(44)
        .u16(45)
        .u16(45)
        .u32(0)
        .u32(0)
        .u64(count)
        .u64(count)
        .u64(directory_size)
        .u64(directory_offset);
    // The locator says that disk 0 holds the ZIP64 end record at record_offset, out of 1 disk in
    // total.
    archive.u32(0x07064b50).u32(0).u64(record_offset).u32(1);
  }
  // The entry counts are 16-bit fields. With ZIP64 they hold 0xFFFF, and otherwise put keeps only
  // the low 16 bits of the count.
  const std::uint64_t saturated16 = options.zip64 ? 0xFFFF : count;
  // Without ZIP64, with no entries and with an empty comment, the whole archive is this 22-byte
  // record.
  archive.u32(0x06054b50)
      .u16(0)
      .u16(0)
      .u16(saturated16)
      .u16(saturated16)
      .u32(options.zip64 ? kSaturated : directory_size)
      .u32(options.zip64 ? kSaturated : directory_offset)
      .u16(options.comment.size())
      .text(options.comment);
}

}  // namespace

std::string compress_for_zip(std::uint16_t method, std::string_view content) {
  // Method 0 and any number not listed fall to the default case and are stored unchanged.
  switch (method) {
    case 8:
      return deflate_raw(content);
    case 12:
      return bzip2(content);
    case 14:
      return lzma_zip(content);
    case 93:
      return zstd(content);
    case 95:
      return xz(content);
    default:
      return std::string(content);
  }
}

// The central directory is written only after all local entries, because each central record needs
// its entry's offset and sizes. `written` stays index-aligned with `entries`.
std::string make_test_zip(const std::vector<TestZipEntry>& entries, const TestZipOptions& options) {
  Bytes archive;
  std::vector<Written> written;
  for (const TestZipEntry& entry : entries) {
    written.push_back(write_local(archive, entry, options.zip64));
  }
  const std::uint64_t directory_offset = archive.str().size();
  for (std::size_t index = 0; index < entries.size(); ++index) {
    write_central(archive, entries[index], written[index], options.zip64);
  }
  write_end(archive, entries.size(), directory_offset, options);
  return archive.str();
}

}  // namespace korvi::test
