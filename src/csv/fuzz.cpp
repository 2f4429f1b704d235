/*
 * Drives the CSV reader over arbitrary bytes, reading every row until the end of the text or a
 * reader error.
 */
#include "csv/fuzz.hpp"

#include "base/error.hpp"
#include "csv/reader.hpp"

namespace korvi {

bool fuzz_csv_reader(std::string_view bytes) noexcept {
  try {
    CsvReader reader(bytes);
    while (reader.next_row()) {
    }
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace korvi
