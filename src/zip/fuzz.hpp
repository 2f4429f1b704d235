#pragma once

#include <string_view>

namespace korvi {

// Fuzz entry point of the ZIP reader: opens `bytes` as an archive, then opens and reads every
// entry. True when all of it could be read. Errors of the reader are caught; anything else that
// escapes (a crash, an over-read, an exception of another type) is a fault of the reader.
bool fuzz_zip_reader(std::string_view bytes) noexcept;

}  // namespace korvi
