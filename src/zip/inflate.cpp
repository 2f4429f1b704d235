// Deflate (method 8) through zlib's raw inflate.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

#include "base/error.hpp"
#include "zip/decoder.hpp"
#include "zip/output.hpp"

namespace korvi {
namespace {

// avail_in and avail_out are uInt, so each offer is capped at 1 GiB to keep the casts exact.
// decode_stream offers the rest on later steps.
constexpr std::size_t kChunk = std::size_t{1} << 30;
// The most that one byte of Deflate data decodes to: a match of 258 bytes takes at least two bits.
constexpr std::size_t kLargestRatio = 258 * 8 / 2;

class Inflater {
 public:
  Inflater() {
    // Negative window bits select raw Deflate without a zlib header or checksum, which is how ZIP
    // stores it.
    if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw Error("cannot start the Deflate decoder");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Trims what zlib consumed and wrote from both views. Z_BUF_ERROR means no progress was possible
  // and returns false, so decode_stream decides whether the stream is stuck.
  bool step(std::string_view& input, std::span<char>& output) {
    stream_.next_in = reinterpret_cast<const Bytef*>(input.data());
    stream_.avail_in = static_cast<uInt>(std::min(input.size(), kChunk));
    stream_.next_out = reinterpret_cast<Bytef*>(output.data());
    stream_.avail_out = static_cast<uInt>(std::min(output.size(), kChunk));
    const uInt offered_in = stream_.avail_in;
    const uInt offered_out = stream_.avail_out;
    const int status = inflate(&stream_, Z_NO_FLUSH);
    input.remove_prefix(offered_in - stream_.avail_in);
    output = output.subspan(offered_out - stream_.avail_out);
    if (status == Z_STREAM_END) return true;
    if (status == Z_OK || status == Z_BUF_ERROR) return false;
    throw Error(std::string("Deflate data is damaged: ") +
                (stream_.msg != nullptr ? stream_.msg : zError(status)));
  }

 private:
  z_stream stream_{};
};

}  // namespace

std::string decode_deflate(std::string_view data, std::uint64_t size) {
  Inflater inflater;
  return decode_stream(data, size, kLargestRatio,
                       [&](std::string_view& input, std::span<char>& output) {
                         return inflater.step(input, output);
                       });
}

}  // namespace korvi
