#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvi {

// How many bytes the output of an entry declared `size` bytes is first given, for
// `compressed_size` bytes of a method that decodes each compressed byte to at most
// `largest_ratio` bytes: the whole declared size and the one byte beyond when the data can reach
// it, else all that the data can decode to, so that a lying declared size reserves no more. With
// no known ratio, four times the compressed size, from which the output grows as it fills. At
// least 64 KiB, and never past the entry size limit. It cannot fail.
[[nodiscard]] std::size_t first_output_room(std::uint64_t size, std::size_t compressed_size,
                                            std::optional<std::size_t> largest_ratio);

// The output buffer of one entry's decoder: it starts at first_output_room and doubles with what
// is written, never beyond the entry's declared size (plus one byte that shows data running on
// past it).
class BoundedOutput {
 public:
  // Throws Error when `size` cannot be held in memory at all.
  BoundedOutput(std::uint64_t size, std::size_t compressed_size,
                std::optional<std::size_t> largest_ratio);

  // Room for the next bytes; never empty.
  [[nodiscard]] std::span<char> room();
  // Takes `count` bytes written into the front of room(); throws Error past the declared size.
  void advance(std::size_t count);
  // The output; throws Error when it holds fewer bytes than declared.
  [[nodiscard]] std::string finish();

 private:
  std::string buffer_;
  std::size_t written_ = 0;
  std::size_t size_;
};

// Throws the error for decoded data that runs past the declared `size`.
[[noreturn]] void throw_longer_than_declared(std::uint64_t size);
// Throws the error for decoded data that ends after `written` of the declared `size` bytes.
[[noreturn]] void throw_shorter_than_declared(std::uint64_t written, std::uint64_t size);

// One call into a streaming decompressor: reads from the front of `input` and writes into the
// front of `output`, removing what it used from both. True once the compressed stream has ended;
// throws Error when the data is damaged.
template <typename Step>
concept StreamStep = requires(Step step, std::string_view& input, std::span<char>& output) {
  { step(input, output) } -> std::same_as<bool>;
};

// Runs `step` over `data` until the stream ends; the result holds exactly `size` bytes. The
// method decodes each compressed byte to at most `largest_ratio` bytes, when that is known.
template <StreamStep Step>
[[nodiscard]] std::string decode_stream(std::string_view data, std::uint64_t size,
                                        std::optional<std::size_t> largest_ratio, Step&& step);

// Throws the error for compressed data that ends before its stream does.
[[noreturn]] void throw_stream_ends_early();

template <StreamStep Step>
std::string decode_stream(std::string_view data, std::uint64_t size,
                          std::optional<std::size_t> largest_ratio, Step&& step) {
  BoundedOutput output(size, data.size(), largest_ratio);
  while (true) {
    const std::span<char> room = output.room();
    std::span<char> rest = room;
    const std::size_t input_before = data.size();
    const bool ended = step(data, rest);
    output.advance(room.size() - rest.size());
    if (ended) return output.finish();
    const bool stuck = rest.size() == room.size() && data.size() == input_before;
    if (stuck || (data.empty() && !rest.empty())) throw_stream_ends_early();
  }
}

}  // namespace korvi
