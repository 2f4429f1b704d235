/*
 * Builds ZIP archives in memory with make_test_zip, or reads fixture files, and checks ZipArchive
 * end to end. An archive is opened from its bytes, entries are opened by index, and ZipEntry::read
 * decodes them. Cases cover each supported compression method, Zip64, data descriptors, and name
 * decoding by the UTF-8 flag. They also check the Error messages for encrypted or unsupported
 * entries, content that disagrees with the directory, declared sizes over zip_entry_size_limit,
 * decoders needing too much memory, broken end records and every truncation.
 */
#include "zip/archive.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "loopback/zip_writer.hpp"
#include "support/fixtures.hpp"
#include "support/thrown_error.hpp"
#include "zip/fuzz.hpp"

namespace korvi {
namespace {

using test::make_test_zip;
using test::TestZipEntry;
using test::TestZipOptions;

// EXPECT_EQ does not stop the function, so entry 0 is read even when the count is wrong; errors
// from open_entry or read propagate to the caller.
std::string read_only_entry(const std::string& archive) {
  const ZipArchive zip(archive);
  EXPECT_EQ(zip.entry_count(), 1u);
  return zip.open_entry(0).read();
}

std::string numbered_lines(int count) {
  std::string text;
  for (int index = 0; index < count; ++index) {
    text += "line " + std::to_string(index * 7919 % 100003) + "\n";
  }
  return text;
}

const std::string kText = "<?xml version=\"1.0\"?>\n<flow>\xC3\xA9t\xC3\xA9</flow>\n";

TEST(ZipArchive, ReadsEveryMethodBackByteExact) {
  // The length 13 keeps the embedded NUL bytes in the string.
  const std::string binary("\0\x01\xFF\xFE\x80 binary\0", 13);
  const std::vector<std::string> contents = {"", kText, binary, numbered_lines(20000),
                                             std::string(std::size_t{1} << 20, 'x')};
  // ZIP method numbers: 0 stored, 8 Deflate, 12 BZip2, 14 LZMA, 93 Zstandard, 95 XZ. Each is
  // crossed with empty, text, binary, many-line and 1 MiB single-byte content.
  for (const std::uint16_t method : {0, 8, 12, 14, 93, 95}) {
    for (const std::string& content : contents) {
      const std::string archive =
          make_test_zip({{.name = "a/b.iflw", .content = content, .method = method}});
      const ZipArchive zip(archive);
      ASSERT_EQ(zip.entry_count(), 1u);
      const ZipEntry entry = zip.open_entry(0);
      EXPECT_EQ(entry.name(), "a/b.iflw");
      EXPECT_EQ(entry.read(), content) << "method " << method << ", " << content.size() << " bytes";
    }
  }
}

// The archive was made by 7-Zip: Deflate64 (whose window reaches further back than 32 KiB here),
// LZMA with its end marker, and BZip2.
TEST(ZipArchive, ReadsAnArchiveMadeBy7Zip) {
  const std::string archive = test::read_fixture("zip/made_by_7zip.zip");
  const ZipArchive zip(archive);
  const std::string lines = numbered_lines(3200);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"bzip2.txt", numbered_lines(300)},
      {"deflate64.txt", lines + lines},
      {"lzma.txt", numbered_lines(300)},
  };
  // The fixture's entries come in this order, so index i is compared with expected[i].
  ASSERT_EQ(zip.entry_count(), expected.size());
  for (std::size_t index = 0; index < expected.size(); ++index) {
    const ZipEntry entry = zip.open_entry(index);
    EXPECT_EQ(entry.name(), expected[index].first);
    EXPECT_EQ(entry.read(), expected[index].second) << entry.name();
  }
}

TEST(ZipArchive, ReadsZip64DataDescriptorsAndComments) {
  const std::vector<TestZipEntry> entries = {
      {.name = "one", .content = kText, .method = 8, .data_descriptor = true},
      {.name = "two", .content = "second", .method = 0},
  };
  // The third comment holds the end-of-central-directory signature, so the reader must not accept
  // the first signature met when scanning back from the end.
  const std::vector<TestZipOptions> shapes = {
      {.zip64 = false, .comment = ""},
      {.zip64 = true, .comment = ""},
      {.zip64 = false, .comment = "a comment with PK\x05\x06 inside"},
      {.zip64 = true, .comment = "comment"},
  };
  for (const TestZipOptions& shape : shapes) {
    const std::string archive = make_test_zip(entries, shape);
    const ZipArchive zip(archive);
    ASSERT_EQ(zip.entry_count(), 2u);
    EXPECT_EQ(zip.open_entry(0).read(), kText);
    EXPECT_EQ(zip.open_entry(1).read(), "second");
  }
}

TEST(ZipArchive, DecodesNamesByTheirFlag) {
  // Without flag bit 11 (0x0800), raw name bytes go through a one-byte-per-character table. Plain
  // ASCII is unchanged and each other byte becomes one UTF-8 character, so three raw bytes give
  // three characters in six bytes. With the bit set, the bytes are kept as UTF-8.
  const std::vector<std::tuple<std::string, std::uint16_t, std::string>> cases = {
      {"plain/name.txt", 0, "plain/name.txt"},
      {"caf\x82.txt", 0, "caf\xC3\xA9.txt"},
      {"\xE2\x94\x80", 0, "\xCE\x93\xC3\xB6\xC3\x87"},
      {"\x9E\xB0\xDB\xFE\xFF", 0, "\xE2\x82\xA7\xE2\x96\x91\xE2\x96\x88\xE2\x96\xA0\xC2\xA0"},
      {"caf\xC3\xA9.txt", 0x0800, "caf\xC3\xA9.txt"},
  };
  for (const auto& [raw, flags, name] : cases) {
    const std::string archive = make_test_zip({{.name = raw, .content = "x", .flags = flags}});
    EXPECT_EQ(ZipArchive(archive).open_entry(0).name(), name);
  }
}

TEST(ZipArchive, RefusesToOpenEntriesItCannotRead) {
  // Flag bit 0 marks encryption, and 0x0041 adds bit 6; both give the same message. Methods 98 and
  // 99 are refused by number. Invalid UTF-8 under the UTF-8 flag is reported by entry index.
  const std::vector<std::pair<TestZipEntry, std::string>> cases = {
      {{.name = "secret", .content = "x", .flags = 0x0001}, "entry \"secret\" is encrypted"},
      {{.name = "strong", .content = "x", .flags = 0x0041}, "entry \"strong\" is encrypted"},
      {{.name = "ppmd", .content = "x", .method = 98},
       "entry \"ppmd\" uses the unsupported compression method 98"},
      {{.name = "aes", .content = "x", .method = 99},
       "entry \"aes\" uses the unsupported compression method 99"},
      {{.name = "renamed", .content = "x", .local_name = "other"},
       "entry \"renamed\" has a local header that does not match the directory"},
      {{.name = "bad\xFF", .content = "x", .flags = 0x0800}, "name of entry 0 is not valid UTF-8"},
  };
  for (const auto& [entry, message] : cases) {
    const std::string archive = make_test_zip({entry});
    const ZipArchive zip(archive);
    // open_entry itself throws for these, before any read; the cast discards its result.
    EXPECT_EQ(test::thrown_error([&] { static_cast<void>(zip.open_entry(0)); }), message)
        << entry.name;
  }
}

// Reading the only entry of an archive of each entry fails with the message beside it.
void expect_read_errors(const std::vector<std::pair<TestZipEntry, std::string>>& cases) {
  for (const auto& [entry, message] : cases) {
    EXPECT_EQ(test::thrown_error(
                  [&entry = entry] { static_cast<void>(read_only_entry(make_test_zip({entry}))); }),
              message)
        << entry.name;
  }
}

TEST(ZipArchive, RefusesContentThatDoesNotMatchTheDirectory) {
  // numbered_lines(100) is 1085 bytes, the size the messages below report.
  const std::string content = numbered_lines(100);
  // size replaces the declared size, and data replaces the compressed bytes. Declaring exactly
  // zip_entry_size_limit passes the open check but still fails when the stream ends at 1085 bytes.
  // Method 9 entries carry zlib's Deflate output, which Deflate64 also decodes. Truncated or
  // garbage data reaches each decoder's own error text.
  const std::vector<std::pair<TestZipEntry, std::string>> cases = {
      {{.name = "crc", .content = content, .method = 8, .crc32 = 0x12345678},
       "CRC-32 mismatch: the directory says 12345678, the content has 3d4ce450"},
      {{.name = "longer", .content = content, .method = 8, .data_descriptor = true, .size = 100},
       "data decodes to more than the declared 100 bytes"},
      {{.name = "shorter", .content = content, .method = 12, .data_descriptor = true, .size = 5000},
       "data decodes to 1085 bytes, not the declared 5000"},
      {{.name = "huge",
        .content = content,
        .method = 93,
        .data_descriptor = true,
        .size = zip_entry_size_limit},
       "data decodes to 1085 bytes, not the declared 268435456"},
      {{.name = "deflate shorter",
        .content = content,
        .method = 8,
        .data_descriptor = true,
        .size = 5000},
       "data decodes to 1085 bytes, not the declared 5000"},
      {{.name = "deflate huge",
        .content = content,
        .method = 8,
        .data_descriptor = true,
        .size = zip_entry_size_limit},
       "data decodes to 1085 bytes, not the declared 268435456"},
      {{.name = "deflate64 longer",
        .content = content,
        .method = 9,
        .size = 100,
        .data = test::compress_for_zip(8, content)},
       "data decodes to more than the declared 100 bytes"},
      {{.name = "deflate64 huge",
        .content = content,
        .method = 9,
        .size = zip_entry_size_limit,
        .data = test::compress_for_zip(8, content)},
       "data decodes to 1085 bytes, not the declared 268435456"},
      {{.name = "stored", .content = content, .method = 0, .data_descriptor = true, .size = 1000},
       "data decodes to more than the declared 1000 bytes"},
      {{.name = "truncated",
        .content = content,
        .method = 8,
        .data = test::compress_for_zip(8, content).substr(0, 40)},
       "compressed data ends before its stream does"},
      {{.name = "deflate", .content = content, .method = 8, .data = "\xFF\xFF\xFF"},
       "Deflate data is damaged: invalid block type"},
      {{.name = "bzip2", .content = content, .method = 12, .data = "BZh9garbage"},
       "BZip2 data is damaged (libbz2 status -4)"},
      {{.name = "lzma", .content = content, .method = 14, .data = "\x09\x14\x05\x00]"},
       "LZMA header is truncated"},
      {{.name = "xz", .content = content, .method = 95, .data = "this is not an XZ stream"},
       "XZ data is damaged: unknown format"},
      {{.name = "zstd", .content = content, .method = 93, .data = "not zstd"},
       "Zstandard data is damaged: Unknown frame descriptor"},
  };
  expect_read_errors(cases);
}

// Streams of no known ratio, whose output starts at 64 KiB or four times their size and grows
// from there, decoding to far more than their entries declare: the output grows to the byte past
// the declared size, which shows the lie. LZMA knows the declared size and stops at it itself.
TEST(ZipArchive, RefusesStreamsThatDecodeBeyondTheirGrownOutput) {
  std::string content;
  while (content.size() < (std::size_t{1} << 20)) content += numbered_lines(100);
  const std::vector<std::pair<std::uint16_t, std::string>> cases = {
      {12, "data decodes to more than the declared 200000 bytes"},
      {14, "LZMA data is damaged: corrupt data"},
      {93, "data decodes to more than the declared 200000 bytes"},
      {95, "data decodes to more than the declared 200000 bytes"},
  };
  for (const auto& [method, message] : cases) {
    // Four times the compressed size stays under 65536, so the output starts at 64 KiB and must
    // grow before it passes the declared 200000 bytes.
    ASSERT_LT(test::compress_for_zip(method, content).size() * 4, std::size_t{65'536});
    expect_read_errors({{{.name = fmt::format("method {}", method),
                          .content = content,
                          .method = method,
                          .data_descriptor = true,
                          .size = 200'000},
                         message}});
  }
}

// A BZip2 stream of 1.5 KB that decodes to 2 GiB of zeros, and Deflate data of 2 MB that declares
// 2 GiB: both are refused when the entry is opened, before anything is decoded.
TEST(ZipArchive, RefusesEntriesThatDeclareMoreThanTheLimit) {
  // 2 GiB is eight times the limit of 268435456 bytes.
  constexpr std::uint64_t two_gib = std::uint64_t{2} << 30;
  const std::string megabytes = numbered_lines(200000);
  const std::vector<std::pair<TestZipEntry, TestZipOptions>> cases = {
      {{.name = "bomb.iflw",
        .method = 12,
        .crc32 = 0x4dbdf21c,
        .size = two_gib,
        .data = test::read_fixture("zip/zeros_2gib.bz2")},
       {}},
      {{.name = "lying.iflw", .content = megabytes, .method = 8, .size = two_gib}, {}},
      {{.name = "zip64.iflw", .content = "x", .size = std::uint64_t{8} << 30},
       {.zip64 = true, .comment = ""}},
      {{.name = "descriptor.iflw",
        .content = "x",
        .method = 8,
        .data_descriptor = true,
        .size = zip_entry_size_limit + 1},
       {}},
  };
  for (const auto& [entry, options] : cases) {
    const std::string archive = make_test_zip({entry}, options);
    const ZipArchive zip(archive);
    // *entry.size is the size each case declared, so the expected message is built from the case
    // itself.
    EXPECT_EQ(test::thrown_error([&] { static_cast<void>(zip.open_entry(0)); }),
              fmt::format("entry \"{}\" declares {} bytes, more than the limit of 268435456 bytes",
                          entry.name, *entry.size));
  }
}

// The XZ form of `content` with the dictionary size byte of its LZMA2 filter set to `code`, the
// block header's checksum made to match.
std::string xz_with_dictionary(const std::string& content, char code) {
  // The XZ stream header is 12 bytes, so the first block header starts there. Its first byte b
  // gives the header size (b + 1) × 4; for example, 2 gives 12.
  std::string xz = test::compress_for_zip(95, content);
  constexpr std::size_t block_header = 12;
  const std::size_t header_size = (static_cast<unsigned char>(xz[block_header]) + 1) * 4;
  // 0x21 is the LZMA2 filter ID and 0x01 its property size, so the byte after them is the
  // dictionary size code.
  const std::size_t filter = xz.find("\x21\x01", block_header);
  xz[filter + 2] = code;
  // The block header ends with a little-endian CRC-32 of its preceding bytes. Recomputing it makes
  // the decoder refuse the stream for its memory need rather than for a bad checksum.
  const std::size_t crc_at = block_header + header_size - 4;
  const auto crc = static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(xz.data() + block_header), header_size - 4));
  for (int index = 0; index < 4; ++index)
    xz[crc_at + index] = static_cast<char>(crc >> (8 * index));
  return xz;
}

// A Zstandard frame of the raw block "x" whose header asks for a window of 2^`log` bytes.
std::string zstd_with_window(int log) {
  // After the magic and a zero frame header descriptor comes the window descriptor, whose top five
  // bits hold log − 10; log 28 gives 18 << 3 = 144. The last four bytes are a last raw block of
  // one byte holding x.
  return std::string("\x28\xB5\x2F\xFD\x00", 5) + static_cast<char>((log - 10) << 3) +
         std::string("\x09\x00\x00x", 4);
}

TEST(ZipArchive, KeepsDecoderMemoryWithinTheLimit) {
  const std::string content = numbered_lines(100);
  // XZ code 33 and a 2^28-byte window exceed the decoder memory limit. Code 8 and a 2^27-byte
  // window stay within it.
  const std::vector<std::pair<TestZipEntry, std::string>> cases = {
      {{.name = "xz 384 MiB",
        .content = content,
        .method = 95,
        .data = xz_with_dictionary(content, 33)},
       "XZ data is damaged: it needs more memory than allowed"},
      {{.name = "zstd 256 MiB", .content = "x", .method = 93, .data = zstd_with_window(28)},
       "Zstandard data is damaged: Frame requires too much memory for decoding"},
  };
  expect_read_errors(cases);
  const std::vector<TestZipEntry> within = {
      {.name = "xz 64 KiB",
       .content = content,
       .method = 95,
       .data = xz_with_dictionary(content, 8)},
      {.name = "zstd 128 MiB", .content = "x", .method = 93, .data = zstd_with_window(27)},
  };
  for (const TestZipEntry& entry : within) {
    EXPECT_EQ(read_only_entry(make_test_zip({entry})), entry.content) << entry.name;
  }
}

TEST(ZipArchive, RefusesWhatIsNoReadableArchive) {
  const std::string valid = make_test_zip({{.name = "a", .content = kText, .method = 8}});
  // With no comment, the end record is the last 22 bytes. size-6 is the low byte of the directory
  // offset, size-12 and size-14 are the low bytes of the total and per-disk entry counts, and
  // size-18 is the low byte of this disk's number.
  std::string far_directory = valid;
  far_directory[far_directory.size() - 6] = '\x7F';
  std::string many_entries = valid;
  many_entries[many_entries.size() - 12] = '\x09';
  many_entries[many_entries.size() - 14] = '\x09';
  std::string second_disk = valid;
  second_disk[second_disk.size() - 18] = '\x01';
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "not a ZIP archive: no end of central directory record"},
      {"<html><body>Not Found</body></html>",
       "not a ZIP archive: no end of central directory record"},
      {valid.substr(0, valid.size() - 1), "not a ZIP archive: no end of central directory record"},
      {valid + "trailing", "not a ZIP archive: no end of central directory record"},
      {far_directory, "central directory lies outside the archive"},
      {many_entries, "central directory is too small for 9 entries"},
      {second_disk, "archives that span several disks are not supported"},
  };
  for (const auto& [bytes, message] : cases) {
    EXPECT_EQ(test::thrown_error([&bytes = bytes] { ZipArchive archive(bytes); }), message);
  }
}

// Every cut of an archive short of its end, and every damaged byte of its local header, gives an
// Error and nothing worse.
TEST(ZipArchive, FailsCleanlyOnEveryTruncation) {
  // LZMA and the Deflate data under method 9 give two different decoders to cut short.
  const std::string archive = make_test_zip({
      {.name = "first", .content = numbered_lines(50), .method = 14},
      {.name = "second",
       .content = numbered_lines(50),
       .method = 9,
       .data = test::compress_for_zip(8, numbered_lines(50))},
  });
  EXPECT_TRUE(fuzz_zip_reader(archive));
  // Each prefix, from empty to one byte short, must make fuzz_zip_reader return false.
  for (std::size_t size = 0; size < archive.size(); ++size) {
    EXPECT_FALSE(fuzz_zip_reader(std::string_view(archive).substr(0, size))) << size;
  }
}

}  // namespace
}  // namespace korvi
