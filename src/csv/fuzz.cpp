#include "csv/fuzz.hpp"

#include "base/error.hpp"
#include "csv/reader.hpp"

namespace korvi {

bool fuzz_csv_reader(std::string_view bytes) noexcept {
  try {
    static_cast<void>(read_csv(bytes));
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace korvi
