// zip/: the ZIP container reader and the decoders of its entries.

// Deflate64 (method 9), which no packaged library decodes: Deflate with a 64 KiB window, length
// code 285 carrying 16 extra bits, and the distance codes 30 and 31.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/error.hpp"
#include "zip/decoder.hpp"
#include "zip/output.hpp"

namespace korvi {
namespace {

// The longest code length Deflate allows. HuffmanCode::count is indexed 0 to 15, and its slot 0
// counts symbols without a code.
constexpr unsigned kMaxCodeLength = 15;
// The literal/length alphabet of the fixed code. Symbols 286 and 287 get codes but are rejected as
// lengths in inflate_codes.
constexpr std::size_t kLiteralLengthCodes = 288;
// All 32 distance codes are valid here, two more than plain Deflate.
constexpr std::size_t kDistanceCodes = 32;
constexpr std::uint16_t kEndOfBlock = 256;
// The most that one byte of Deflate64 data decodes to: a match of 65538 bytes takes at least 18
// bits (a length code, its 16 extra bits and a distance code).
constexpr std::size_t kLargestRatio = 65538 * 8 / 18;

// Indexed by literal/length symbol minus 257. The last entry, symbol 285, is base 3 with 16 extra
// bits, so it covers lengths 3 to 65538.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 3};
// Extra bits read after each length symbol. For example, symbol 265 (index 8) has base 11 and one
// extra bit, giving length 11 or 12.
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// Codes 30 and 31 take 14 extra bits, so code 31 reaches 49153 + 16383 = 65536, the whole 64 KiB
// window.
constexpr std::array<std::uint16_t, kDistanceCodes> kDistanceBase = {
    1,    2,    3,    4,    5,    7,     9,     13,    17,    25,   33,
    49,   65,   97,   129,  193,  257,   385,   513,   769,   1025, 1537,
    2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, kDistanceCodes> kDistanceExtra = {
    0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
    7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

// Every decoding failure in this file leaves as Error, the type fuzz_zip_reader catches.
[[noreturn]] void throw_damaged(const char* what) {
  throw Error(std::string("Deflate64 data is damaged: ") + what);
}

// The compressed data as a stream of bits, least significant first.
class BitInput {
 public:
  explicit BitInput(std::string_view data) : data_(data) {}

  // Loads whole bytes above the held bits until `count` are held, then returns the low `count`
  // bits. For example, bits(3) with nothing held reads byte 0xB5, returns 5 and keeps 5 bits.
  // Since `count` is at most 16, at most 23 bits are ever held. bits(0) returns 0 without reading.
  std::uint32_t bits(unsigned count) {
    while (held_ < count) {
      if (position_ == data_.size()) throw_damaged("the data ends early");
      buffer_ |= std::uint64_t{static_cast<std::uint8_t>(data_[position_++])} << held_;
      held_ += 8;
    }
    const auto value = static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << count) - 1));
    buffer_ >>= count;
    held_ -= count;
    return value;
  }

  // Skips to the next byte boundary; bits() never holds a whole byte, so nothing is buffered after.
  void align() { bits(held_ % 8); }

  // Reads straight from position_, so it is only correct once align() has emptied the bit buffer.
  // position_ never passes the end, so the subtraction cannot wrap.
  std::string_view bytes(std::size_t count) {
    if (data_.size() - position_ < count) throw_damaged("a stored block ends early");
    const std::string_view taken = data_.substr(position_, count);
    position_ += count;
    return taken;
  }

 private:
  std::string_view data_;
  std::size_t position_ = 0;
  std::uint64_t buffer_ = 0;
  unsigned held_ = 0;
};

// A canonical Huffman code: how many codes there are of each length, and the symbols in code
// order.
struct HuffmanCode {
  std::array<std::uint16_t, kMaxCodeLength + 1> count{};
  // Symbols ordered by code length, then by symbol value, which is the order in which canonical
  // codes are assigned.
  std::vector<std::uint16_t> symbols;
  int unused = 0;  // codes left unassigned: 0 for a complete code

  // Whether every symbol has a code of at most one bit, the one case where Deflate allows an
  // incomplete code (no distances at all, or a single one).
  [[nodiscard]] bool has_only_short_codes() const { return symbols.size() == count[1]; }
};

// Counts each length, then checks the Kraft sum: one code of length 0 doubles at each length and
// loses the codes assigned there. For example, lengths {1,2,2} give 2-1=1, then 2-2=0, which is
// complete. A negative count means more codes than exist. Then symbols are sorted by length.
HuffmanCode build_code(std::span<const std::uint8_t> lengths) {
  HuffmanCode code;
  for (const std::uint8_t length : lengths) ++code.count[length];
  code.unused = 1;
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
    code.unused = code.unused * 2 - code.count[length];
    if (code.unused < 0) throw_damaged("a Huffman code is over-subscribed");
  }
  // offsets[length] becomes the index in symbols of the first symbol with that length. offsets[16]
  // is the number of coded symbols.
  std::array<std::uint16_t, kMaxCodeLength + 2> offsets{};
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
    offsets[length + 1] = static_cast<std::uint16_t>(offsets[length] + code.count[length]);
  }
  code.symbols.resize(offsets[kMaxCodeLength + 1]);
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] != 0) {
      // The post-increment fills each length's slot in increasing symbol order, which matches
      // canonical assignment.
      code.symbols[offsets[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
    }
  }
  return code;
}

// A code for literals and lengths or for distances: complete, or of codes no longer than one bit.
HuffmanCode build_data_code(std::span<const std::uint8_t> lengths) {
  HuffmanCode code = build_code(lengths);
  // A single distance of length 1 leaves codes unused but passes. Two or more lengths with any
  // length above 1 and a gap are rejected.
  if (code.unused != 0 && !code.has_only_short_codes())
    throw_damaged("a Huffman code is incomplete");
  return code;
}

// Reads a code most significant bit first. `first` is the first canonical code of the current
// length, and `index` is where its symbol sits. For lengths {1,2,2} on A,B,C, bits 1,1 give:
// length 1, value 1 is not below count 1, so index becomes 1 and first becomes 2; length 2, value
// 3 minus 2 is 1, so the result is symbols[2] = C.
std::uint16_t read_symbol(BitInput& input, const HuffmanCode& code) {
  int value = 0;
  int first = 0;
  int index = 0;
  for (unsigned length = 1; length <= kMaxCodeLength; ++length) {
    value |= static_cast<int>(input.bits(1));
    const int count = code.count[length];
    if (value - first < count) return code.symbols[static_cast<std::size_t>(index + value - first)];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  // Reached only when 15 bits match no code, which an incomplete code allows.
  throw_damaged("a Huffman code is not assigned");
}

// The decoded content, never longer than the declared size.
class Output {
 public:
  // Only reserves; bytes_ grows by append. The reserve follows first_output_room with
  // kLargestRatio, so a large declared size on little data reserves little.
  Output(std::uint64_t size, std::size_t compressed_size) : size_(size) {
    bytes_.reserve(first_output_room(size, compressed_size, kLargestRatio));
  }

  void append(std::string_view bytes) {
    make_room(bytes.size());
    bytes_.append(bytes);
  }

  // Copies byte by byte from the front so that an overlapping match repeats itself. For example,
  // distance 1 and length 4 after "a" append "aaaa". The resize comes before taking data(), so the
  // pointer stays valid during the loop.
  void copy_back(std::size_t distance, std::size_t length) {
    if (distance > bytes_.size()) throw_damaged("a distance reaches before the start");
    make_room(length);
    const std::size_t start = bytes_.size();
    bytes_.resize(start + length);
    char* const data = bytes_.data();
    for (std::size_t index = start; index < start + length; ++index) {
      data[index] = data[index - distance];
    }
  }

  std::string finish() {
    if (bytes_.size() < size_) throw_shorter_than_declared(bytes_.size(), size_);
    return std::move(bytes_);
  }

 private:
  // bytes_ never grows past size_, so the subtraction cannot wrap. For example, with size 10 and 8
  // written, a 3-byte append throws.
  void make_room(std::size_t count) const {
    if (count > size_ - bytes_.size()) throw_longer_than_declared(size_);
  }

  std::string bytes_;
  std::uint64_t size_;
};

// LEN is followed by its ones' complement NLEN, so LEN 5 needs 0xFFFA. After align(), both 16-bit
// reads take whole bytes and leave no bits held, which lets bytes() continue at the right place.
void inflate_stored_block(BitInput& input, Output& output) {
  input.align();
  const std::uint32_t length = input.bits(16);
  if ((input.bits(16) ^ 0xFFFF) != length) throw_damaged("a stored block has a bad length");
  output.append(input.bytes(length));
}

// Symbols below 256 are literals, and 256 ends the block. Symbols 257 to 285 are lengths, each
// followed by extra bits, a distance symbol and its extra bits.
void inflate_codes(BitInput& input, Output& output, const HuffmanCode& literals,
                   const HuffmanCode& distances) {
  while (true) {
    const std::uint16_t symbol = read_symbol(input, literals);
    if (symbol < kEndOfBlock) {
      const char literal = static_cast<char>(symbol);
      output.append(std::string_view(&literal, 1));
      continue;
    }
    if (symbol == kEndOfBlock) return;
    // Symbol 257 maps to index 0. Symbols 286 and 287 map to 29 and 30 and are rejected.
    const std::size_t length_code = symbol - kEndOfBlock - 1;
    if (length_code >= kLengthBase.size()) throw_damaged("a length code is invalid");
    const std::size_t length = kLengthBase[length_code] + input.bits(kLengthExtra[length_code]);
    const std::uint16_t distance_code = read_symbol(input, distances);
    if (distance_code >= kDistanceCodes) throw_damaged("a distance code is invalid");
    const std::size_t distance =
        kDistanceBase[distance_code] + input.bits(kDistanceExtra[distance_code]);
    output.copy_back(distance, length);
  }
}

void inflate_fixed_block(BitInput& input, Output& output) {
  // Built on the first fixed block and shared afterwards; C++ makes this static's initialisation
  // thread-safe. Both fixed codes are complete, so plain build_code is enough.
  static const auto codes = [] {
    std::array<std::uint8_t, kLiteralLengthCodes> literal_lengths{};
    for (std::size_t symbol = 0; symbol < kLiteralLengthCodes; ++symbol) {
      literal_lengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    }
    std::array<std::uint8_t, kDistanceCodes> distance_lengths{};
    distance_lengths.fill(5);
    return std::pair{build_code(literal_lengths), build_code(distance_lengths)};
  }();
  inflate_codes(input, output, codes.first, codes.second);
}

// The code lengths of a dynamic block's literal/length and distance codes, one after the other.
std::vector<std::uint8_t> read_code_lengths(BitInput& input, std::size_t count) {
  // The order in which the 3-bit lengths of the code length code arrive. Lengths not sent stay 0.
  constexpr std::array<std::uint8_t, 19> order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};
  // Between 4 and 19 code length code lengths follow.
  const std::size_t length_codes = input.bits(4) + 4;
  std::array<std::uint8_t, 19> code_length_lengths{};
  for (std::size_t index = 0; index < length_codes; ++index) {
    code_length_lengths[order[index]] = static_cast<std::uint8_t>(input.bits(3));
  }
  const HuffmanCode code_length_code = build_code(code_length_lengths);
  // Unlike the data codes, this code gets no exception for one-bit codes.
  if (code_length_code.unused != 0) throw_damaged("the code length code is incomplete");
  std::vector<std::uint8_t> lengths;
  lengths.reserve(count);
  while (lengths.size() < count) {
    const std::uint16_t symbol = read_symbol(input, code_length_code);
    if (symbol < 16) {
      lengths.push_back(static_cast<std::uint8_t>(symbol));
      continue;
    }
    if (symbol == 16 && lengths.empty()) throw_damaged("a repeat has no length to repeat");
    // Symbol 16 repeats the previous length 3 to 6 times. Symbol 17 writes 3 to 10 zeros, and 18
    // writes 11 to 138; for example, 18 with extra bits 127 writes 138 zeros.
    const std::uint8_t repeated = symbol == 16 ? lengths.back() : 0;
    const std::size_t times = symbol == 16   ? 3 + input.bits(2)
                              : symbol == 17 ? 3 + input.bits(3)
                                             : 11 + input.bits(7);
    // A repeat may cross from the literal lengths into the distance lengths, since both form one
    // sequence, but never past `count`.
    if (lengths.size() + times > count) throw_damaged("repeated code lengths run too far");
    lengths.insert(lengths.end(), times, repeated);
  }
  return lengths;
}

void inflate_dynamic_block(BitInput& input, Output& output) {
  // Gives 257 to 288 literal/length lengths and 1 to 32 distance lengths.
  const std::size_t literal_count = input.bits(5) + 257;
  const std::size_t distance_count = input.bits(5) + 1;
  if (literal_count > 286) throw_damaged("a block has too many length codes");
  const std::vector<std::uint8_t> lengths =
      read_code_lengths(input, literal_count + distance_count);
  // Without a code for symbol 256, inflate_codes could never return.
  if (lengths[kEndOfBlock] == 0) throw_damaged("a block has no end code");
  const std::span<const std::uint8_t> all(lengths);
  // The first literal_count lengths form the literal/length code; the rest form the distance code.
  inflate_codes(input, output, build_data_code(all.first(literal_count)),
                build_data_code(all.subspan(literal_count)));
}

}  // namespace

// Reads blocks in order, each starting with a 1-bit last flag and a 2-bit type; type 3 is
// rejected. Bytes after the last block are ignored. finish() then requires exactly `size` bytes.
std::string decode_deflate64(std::string_view data, std::uint64_t size) {
  BitInput input(data);
  Output output(size, data.size());
  bool last = false;
  while (!last) {
    last = input.bits(1) == 1;
    switch (input.bits(2)) {
      case 0:
        inflate_stored_block(input, output);
        break;
      case 1:
        inflate_fixed_block(input, output);
        break;
      case 2:
        inflate_dynamic_block(input, output);
        break;
      default:
        throw_damaged("a block has an invalid type");
    }
  }
  return output.finish();
}

}  // namespace korvi
