/*
 * Holds decoded output to its declared size. first_output_room sizes the first buffer from the
 * size and the compressed bytes. BoundedOutput then hands out room, counts writes through advance
 * and returns the result through finish. decode_stream in the header drives these calls in that
 * order, and the throw helpers give every decoder the same messages.
 */
#include "zip/output.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/error.hpp"
#include "zip/decoder.hpp"

namespace korvi {
namespace {

constexpr std::size_t kMinimumGrowth = 64 * 1024;
constexpr std::size_t kUnknownRatioStart = 4;

}  // namespace

std::size_t first_output_room(std::uint64_t size, std::size_t compressed_size,
                              std::optional<std::size_t> largest_ratio) {
  // The +1 leaves a byte to detect overrun. For example, size 10 MiB, 1000 compressed bytes and
  // ratio 1032 give 1,032,000 bytes. The division test keeps the product from overflowing.
  const auto whole = static_cast<std::size_t>(std::min(size, zip_entry_size_limit) + 1);
  const std::size_t ratio = largest_ratio.value_or(kUnknownRatioStart);
  const std::size_t reachable = compressed_size > whole / ratio ? whole : compressed_size * ratio;
  return std::min(whole, std::max(kMinimumGrowth, reachable));
}

BoundedOutput::BoundedOutput(std::uint64_t size, std::size_t compressed_size,
                             std::optional<std::size_t> largest_ratio) {
  if (size >= std::string().max_size()) {
    throw Error(fmt::format("declared size of {} bytes is too large", size));
  }
  size_ = static_cast<std::size_t>(size);
  buffer_.resize(first_output_room(size, compressed_size, largest_ratio));
}

std::span<char> BoundedOutput::room() {
  if (written_ == buffer_.size()) {
    // Doubles, by at least 64 KiB, up to size+1, so room stays non-empty until advance has thrown.
    buffer_.resize(std::min(size_ + 1, std::max(kMinimumGrowth, buffer_.size() * 2)));
  }
  return std::span<char>(buffer_).subspan(written_);
}

void BoundedOutput::advance(std::size_t count) {
  written_ += count;
  if (written_ > size_) throw_longer_than_declared(size_);
}

std::string BoundedOutput::finish() {
  if (written_ < size_) throw_shorter_than_declared(written_, size_);
  buffer_.resize(written_);
  return std::move(buffer_);
}

void throw_longer_than_declared(std::uint64_t size) {
  throw Error(fmt::format("data decodes to more than the declared {} bytes", size));
}

void throw_shorter_than_declared(std::uint64_t written, std::uint64_t size) {
  throw Error(fmt::format("data decodes to {} bytes, not the declared {}", written, size));
}

void throw_stream_ends_early() { throw Error("compressed data ends before its stream does"); }

}  // namespace korvi
