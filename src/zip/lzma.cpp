// LZMA (method 14) and XZ (method 95) through liblzma.
#include <fmt/format.h>
#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "base/error.hpp"
#include "zip/bytes.hpp"
#include "zip/decoder.hpp"
#include "zip/output.hpp"

namespace korvi {
namespace {

constexpr std::uint32_t kSmallestDictionary = 4096;
constexpr std::uint16_t kLzmaPropertiesSize = 5;

// Text for the failures liblzma reports; any other status is shown by number.
std::string lzma_status_text(lzma_ret status) {
  switch (status) {
    case LZMA_MEMLIMIT_ERROR:
      return "it needs more memory than allowed";
    case LZMA_FORMAT_ERROR:
      return "unknown format";
    case LZMA_OPTIONS_ERROR:
      return "unsupported options";
    case LZMA_DATA_ERROR:
      return "corrupt data";
    case LZMA_BUF_ERROR:
      return "unexpected end of data";
    default:
      return fmt::format("liblzma status {}", static_cast<int>(status));
  }
}

// Owns one lzma_stream from LZMA_STREAM_INIT until lzma_end. It is not copyable because liblzma
// keeps decoder state behind it. method_ names the format in errors.
class LzmaStream {
 public:
  explicit LzmaStream(std::string method) : method_(std::move(method)) {}
  ~LzmaStream() { lzma_end(&stream_); }
  LzmaStream(const LzmaStream&) = delete;
  LzmaStream& operator=(const LzmaStream&) = delete;

  [[nodiscard]] lzma_stream* get() { return &stream_; }
  // Any status but LZMA_OK throws, so this suits initialisation calls and statuses that are
  // neither end nor buffer errors.
  void check(lzma_ret status) const {
    if (status != LZMA_OK) throw Error(method_ + " data is damaged: " + lzma_status_text(status));
  }

  // LZMA_BUF_ERROR means no progress was possible and returns false for decode_stream's stuck
  // check. LZMA_OK also returns false, through check().
  bool step(std::string_view& input, std::span<char>& output) {
    stream_.next_in = reinterpret_cast<const std::uint8_t*>(input.data());
    stream_.avail_in = input.size();
    stream_.next_out = reinterpret_cast<std::uint8_t*>(output.data());
    stream_.avail_out = output.size();
    const lzma_ret status = lzma_code(&stream_, LZMA_RUN);
    input.remove_prefix(input.size() - stream_.avail_in);
    output = output.subspan(output.size() - stream_.avail_out);
    if (status == LZMA_STREAM_END) return true;
    if (status == LZMA_BUF_ERROR) return false;
    check(status);
    return false;
  }

 private:
  std::string method_;
  lzma_stream stream_ = LZMA_STREAM_INIT;
};

// The LZMA1 filter of an entry, from the properties in the entry's 4-byte ZIP header. The
// dictionary is never larger than the entry, so a hostile header cannot make it huge.
lzma_options_lzma read_lzma_options(ByteReader& header, std::uint64_t size) {
  // The header is a 2-byte version, a 2-byte properties size that must be 5, and the 5 property
  // bytes.
  header.skip(2);  // the version of the LZMA SDK that wrote the entry
  if (header.u16() != kLzmaPropertiesSize) throw Error("LZMA header has an unknown size");
  const std::string_view properties = header.take(kLzmaPropertiesSize);
  // Uses the LZMA1EXT filter so that ext_flags and the uncompressed size can be set on it.
  lzma_filter filter{LZMA_FILTER_LZMA1EXT, nullptr};
  if (lzma_properties_decode(&filter, nullptr,
                             reinterpret_cast<const std::uint8_t*>(properties.data()),
                             properties.size()) != LZMA_OK) {
    throw Error("LZMA properties are invalid");
  }
  // liblzma allocated the options with its default allocator (nullptr), so std::free releases them
  // once they are copied.
  const std::unique_ptr<lzma_options_lzma, decltype(&std::free)> decoded(
      static_cast<lzma_options_lzma*>(filter.options), &std::free);
  lzma_options_lzma options = *decoded;
  // For example, size 1000 with a stored 8 MiB dictionary gives 4096 bytes, while size 1 MiB with
  // 64 KiB keeps 64 KiB.
  const std::uint64_t largest_needed = std::max<std::uint64_t>(size, kSmallestDictionary);
  options.dict_size =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(options.dict_size, largest_needed));
  // With the end marker allowed and the size known, the stream may end on either one.
  options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  lzma_set_ext_size(options, size);
  return options;
}

}  // namespace

std::string decode_zip_lzma(std::string_view data, std::uint64_t size) {
  ByteReader header(data, "LZMA header");
  lzma_options_lzma options = read_lzma_options(header, size);
  // Drops the header bytes the reader consumed, leaving the raw LZMA data.
  data.remove_prefix(data.size() - header.remaining());
  // The filter chain ends with an LZMA_VLI_UNKNOWN entry.
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  LzmaStream stream("LZMA");
  stream.check(lzma_raw_decoder(stream.get(), filters));
  return decode_stream(
      data, size, std::nullopt,
      [&](std::string_view& input, std::span<char>& output) { return stream.step(input, output); });
}

std::string decode_xz(std::string_view data, std::uint64_t size) {
  // A stream may ask for a dictionary of up to 1.5 GiB: liblzma refuses one that needs more than
  // the limit.
  LzmaStream stream("XZ");
  // Flags 0 leave out LZMA_CONCATENATED, so the stream ends after the first .xz stream, and
  // decode_stream then holds its length to `size`.
  stream.check(lzma_stream_decoder(stream.get(), zip_entry_size_limit, 0));
  return decode_stream(
      data, size, std::nullopt,
      [&](std::string_view& input, std::span<char>& output) { return stream.step(input, output); });
}

}  // namespace korvi
