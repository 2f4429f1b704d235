// Zstandard (method 93) through libzstd's streaming decompression.
#include <zstd.h>

#include "base/error.hpp"
#include "zip/decoder.hpp"
#include "zip/output.hpp"

namespace korvi {
namespace {

// A frame may ask for a window of up to 2 GiB (3.75 TiB in the format): a larger one than this
// is refused before anything is allocated for it.
constexpr int kLargestWindowLog = 27;
static_assert((std::uint64_t{1} << kLargestWindowLog) <= zip_entry_size_limit);

class ZstdDecompressor {
 public:
  ZstdDecompressor() : context_(ZSTD_createDStream()) {
    if (context_ == nullptr) throw Error("cannot start the Zstandard decoder");
    const std::size_t status =
        ZSTD_DCtx_setParameter(context_, ZSTD_d_windowLogMax, kLargestWindowLog);
    if (ZSTD_isError(status)) {
      ZSTD_freeDStream(context_);
      throw Error("cannot limit the Zstandard window");
    }
  }
  ~ZstdDecompressor() { ZSTD_freeDStream(context_); }
  ZstdDecompressor(const ZstdDecompressor&) = delete;
  ZstdDecompressor& operator=(const ZstdDecompressor&) = delete;

  bool step(std::string_view& input, std::span<char>& output) {
    ZSTD_inBuffer in{input.data(), input.size(), 0};
    ZSTD_outBuffer out{output.data(), output.size(), 0};
    const std::size_t result = ZSTD_decompressStream(context_, &out, &in);
    if (ZSTD_isError(result)) {
      throw Error(std::string("Zstandard data is damaged: ") + ZSTD_getErrorName(result));
    }
    input.remove_prefix(in.pos);
    output = output.subspan(out.pos);
    return result == 0 && input.empty();
  }

 private:
  ZSTD_DStream* context_;
};

}  // namespace

std::string decode_zstd(std::string_view data, std::uint64_t size) {
  ZstdDecompressor decompressor;
  return decode_stream(data, size, std::nullopt,
                       [&](std::string_view& input, std::span<char>& output) {
                         return decompressor.step(input, output);
                       });
}

}  // namespace korvi
