#pragma once

#include <string_view>

namespace korvi {

// Fuzz entry point of the JSON reader: reads `bytes` as a record that uses every kind of field
// (texts, numbers, optional values, sequences, maps, nested records). True when it was read.
// Errors of the reader are caught; anything else that escapes (a crash, an over-read, an
// exception of another type) is a fault of the reader.
bool fuzz_json_reader(std::string_view bytes) noexcept;

}  // namespace korvi
