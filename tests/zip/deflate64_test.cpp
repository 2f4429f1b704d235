/*
 * Drives decode_deflate64 with hand-built bit streams from BitWriter and with zlib output. It
 * checks Deflate64's two changes to Deflate: length code 285 with 16 extra bits, and distance
 * codes 30 and 31 reaching 64 KiB back. It also checks the Error text for each kind of damage and
 * for output that misses the declared size. BitWriter appends bits to a growing string, lowest bit
 * of each byte first; finish pads the last byte with zeros.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback/zip_writer.hpp"
#include "support/thrown_error.hpp"
#include "zip/decoder.hpp"

namespace korvi {
namespace {

// Writes a Deflate bit stream: fields least significant bit first, Huffman codes most
// significant bit first.
class BitWriter {
 public:
  // Writes count bits of value lowest first, as Deflate stores header fields and extra bits.
  BitWriter& bits(std::uint32_t value, unsigned count) {
    for (unsigned index = 0; index < count; ++index) put((value >> index) & 1);
    return *this;
  }
  // Writes the top bit of a length-bit code first, as Huffman codes are packed.
  BitWriter& code(std::uint32_t value, unsigned length) {
    for (unsigned index = length; index-- > 0;) put((value >> index) & 1);
    return *this;
  }
  // A symbol of the fixed literal/length code.
  BitWriter& fixed(unsigned symbol) {
    // Fixed code ranges: 0–143 are 8 bits from 0x30, 144–255 are 9 bits from 0x190, 256–279 are 7
    // bits from 0, and 280–287 are 8 bits from 0xC0. For example, 'a' (97) becomes 0x91.
    if (symbol < 144) return code(0x30 + symbol, 8);
    if (symbol < 256) return code(0x190 + symbol - 144, 9);
    if (symbol < 280) return code(symbol - 256, 7);
    return code(0xC0 + symbol - 280, 8);
  }
  BitWriter& stored(const std::string& bytes, bool last) {
    bits(last ? 1 : 0, 1).bits(0, 2);
    while (held_ != 0) put(0);
    // LEN and its ones' complement NLEN, 16 bits each, start on the byte boundary the padding
    // reached; 3 pairs with 0xFFFC.
    bits(static_cast<std::uint32_t>(bytes.size()), 16).bits(~bytes.size() & 0xFFFF, 16);
    out_ += bytes;
    return *this;
  }
  [[nodiscard]] std::string finish() {
    while (held_ != 0) put(0);
    return out_;
  }

 private:
  void put(std::uint32_t bit) {
    // held_ counts the bits already in the last byte; when it wraps to 0, a fresh zero byte is
    // appended.
    if (held_ == 0) out_ += '\0';
    out_.back() = static_cast<char>(out_.back() | bit << held_);
    held_ = (held_ + 1) % 8;
  }
  std::string out_;
  unsigned held_ = 0;
};

std::string pattern(std::size_t size) {
  std::string text;
  for (std::size_t index = 0; text.size() < size; ++index) text += std::to_string(index) + ",";
  text.resize(size);
  return text;
}

TEST(Deflate64, LengthCode285CarriesSixteenExtraBits) {
  // A final fixed block holds literal a, then length 285 with 16 extra bits (3 + 60000 = 60003) at
  // distance code 0, which is 1. So a repeats to 1 + 60003 = 60004 bytes.
  const std::string stream = BitWriter()
                                 .bits(1, 1)
                                 .bits(1, 2)
                                 .fixed('a')
                                 .fixed(285)
                                 .bits(60000, 16)
                                 .code(0, 5)
                                 .fixed(256)
                                 .finish();
  EXPECT_EQ(decode_deflate64(stream, 60004), std::string(60004, 'a'));
}

TEST(Deflate64, DistanceCodes30And31ReachBackToSixtyFourKibibytes) {
  const std::string prefix = pattern(65000);
  // Code 264 is length 10. Distance code 30 is 32769 plus 14 extra bits and 31 is 49153 plus 14,
  // so 100 and 15000 reach back 32869 and 64153 bytes, beyond Deflate's 32768.
  const std::string stream = BitWriter()
                                 .stored(prefix, false)
                                 .bits(1, 1)
                                 .bits(1, 2)
                                 .fixed(264)
                                 .code(30, 5)
                                 .bits(100, 14)
                                 .fixed(264)
                                 .code(31, 5)
                                 .bits(15000, 14)
                                 .fixed(256)
                                 .finish();
  std::string expected = prefix;
  for (const std::size_t distance : {32769 + 100, 49153 + 15000}) {
    // Each match appends 10 bytes, each copied from distance back in the text built so far.
    for (int index = 0; index < 10; ++index) expected += expected[expected.size() - distance];
  }
  EXPECT_EQ(decode_deflate64(stream, expected.size()), expected);
}

// zlib's Deflate is Deflate64 as long as no match is 258 bytes long, which it codes as 285.
TEST(Deflate64, DecodesDynamicBlocksOfAnotherEncoder) {
  const std::string content = pattern(300000);
  EXPECT_EQ(decode_deflate64(test::compress_for_zip(8, content), content.size()), content);
}

TEST(Deflate64, RefusesDamagedData) {
  // A final fixed block holding only a, with no end-of-block symbol.
  const auto fixed_block = [] { return BitWriter().bits(1, 1).bits(1, 2).fixed('a'); };
  // Type 3 is reserved, and 257 is length 3 at distance 2 after only one byte. 286 is no length
  // code, and a missing end-of-block runs off the data. Six bytes keep one of three stored bytes,
  // and NLEN 3 is no complement of LEN 3. HLIT 31 asks for 288 length codes. The last two decode
  // one byte against declared sizes 0 and 2.
  const std::vector<std::tuple<std::string, std::uint64_t, std::string>> cases = {
      {BitWriter().bits(1, 1).bits(3, 2).finish(), 1,
       "Deflate64 data is damaged: a block has an invalid type"},
      {fixed_block().fixed(257).code(1, 5).fixed(256).finish(), 4,
       "Deflate64 data is damaged: a distance reaches before the start"},
      {fixed_block().fixed(286).finish(), 1, "Deflate64 data is damaged: a length code is invalid"},
      {fixed_block().finish(), 1, "Deflate64 data is damaged: the data ends early"},
      {BitWriter().stored("abc", true).finish().substr(0, 6), 3,
       "Deflate64 data is damaged: a stored block ends early"},
      {BitWriter().bits(1, 1).bits(0, 2).bits(0, 5).bits(3, 16).bits(3, 16).finish() + "abc", 3,
       "Deflate64 data is damaged: a stored block has a bad length"},
      {BitWriter().bits(1, 1).bits(2, 2).bits(31, 5).bits(0, 5).finish(), 1,
       "Deflate64 data is damaged: a block has too many length codes"},
      {fixed_block().fixed(256).finish(), 0, "data decodes to more than the declared 0 bytes"},
      {fixed_block().fixed(256).finish(), 2, "data decodes to 1 bytes, not the declared 2"},
  };
  for (const auto& [stream, size, message] : cases) {
    EXPECT_EQ(test::thrown_error([&stream = stream, size = size] {
                static_cast<void>(decode_deflate64(stream, size));
              }),
              message);
  }
}

}  // namespace
}  // namespace korvi
