// BZip2 (method 12) through libbz2.
#include <bzlib.h>
#include <fmt/format.h>

#include <algorithm>

#include "base/error.hpp"
#include "zip/decoder.hpp"
#include "zip/output.hpp"

namespace korvi {
namespace {

// This caps what one call offers in each direction, because libbz2 counts avail_in and avail_out
// as unsigned int; larger spans are covered over several calls.
constexpr std::size_t kChunk = std::size_t{1} << 30;

class Bunzipper {
 public:
  Bunzipper() {
    // The two zeros are libbz2's verbosity and small-memory switches, both left off.
    if (BZ2_bzDecompressInit(&stream_, 0, 0) != BZ_OK) {
      throw Error("cannot start the BZip2 decoder");
    }
  }
  ~Bunzipper() { BZ2_bzDecompressEnd(&stream_); }
  Bunzipper(const Bunzipper&) = delete;
  Bunzipper& operator=(const Bunzipper&) = delete;

  bool step(std::string_view& input, std::span<char>& output) {
    stream_.next_in = const_cast<char*>(input.data());
    stream_.avail_in = static_cast<unsigned>(std::min(input.size(), kChunk));
    stream_.next_out = output.data();
    stream_.avail_out = static_cast<unsigned>(std::min(output.size(), kChunk));
    // The offered amounts are kept so that, after the call, the input is advanced by what libbz2
    // consumed and the output by what it wrote.
    const unsigned offered_in = stream_.avail_in;
    const unsigned offered_out = stream_.avail_out;
    const int status = BZ2_bzDecompress(&stream_);
    input.remove_prefix(offered_in - stream_.avail_in);
    output = output.subspan(offered_out - stream_.avail_out);
    // True only at the end of the stream; BZ_OK asks for more input or output room, and any other
    // status throws with its number.
    if (status == BZ_STREAM_END) return true;
    if (status == BZ_OK) return false;
    throw Error(fmt::format("BZip2 data is damaged (libbz2 status {})", status));
  }

 private:
  bz_stream stream_{};
};

}  // namespace

std::string decode_bzip2(std::string_view data, std::uint64_t size) {
  Bunzipper bunzipper;
  return decode_stream(data, size, std::nullopt,
                       [&](std::string_view& input, std::span<char>& output) {
                         return bunzipper.step(input, output);
                       });
}

}  // namespace korvi
