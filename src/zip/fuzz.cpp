/*
 * Reads every entry of `bytes`, turning any Error into false, so only other failures escape to the
 * fuzzer.
 */
#include "zip/fuzz.hpp"

#include "base/error.hpp"
#include "zip/archive.hpp"

namespace korvi {

bool fuzz_zip_reader(std::string_view bytes) noexcept {
  try {
    const ZipArchive archive(bytes);
    for (std::size_t index = 0; index < archive.entry_count(); ++index) {
      static_cast<void>(archive.open_entry(index).read());
    }
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace korvi
