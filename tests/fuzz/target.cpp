// The libFuzzer target of one fuzz entry point: KORVI_FUZZ_HEADER declares it and
// KORVI_FUZZ_ENTRY names it. Its result is not used; a fault shows as a crash, a sanitizer
// report or an escaping exception.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include KORVI_FUZZ_HEADER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_cast<void>(KORVI_FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
