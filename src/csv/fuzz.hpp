#pragma once

#include <string_view>

namespace korvi {

// Fuzz entry point of the CSV reader: reads `bytes` as a CSV text, header and rows. True when
// it was read. Errors of the reader are caught; anything else that escapes (a crash, an
// over-read, an exception of another type) is a fault of the reader.
bool fuzz_csv_reader(std::string_view bytes) noexcept;

}  // namespace korvi
