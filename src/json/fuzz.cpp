/*
 * Reads arbitrary bytes as a record with strings, optional and signed numbers, a sequence of
 * nested records and a map, and reports whether parse_json accepted them.
 */
#include "json/fuzz.hpp"

#include "base/error.hpp"
#include "json/records.hpp"

namespace korvi {
namespace {

struct FuzzRecord {
  std::string text;
  std::optional<std::uint64_t> count;
  std::int64_t offset = 0;
  std::vector<FuzzRecord> items;
  std::unordered_map<std::string, std::string> names;
};

}  // namespace

template <>
struct JsonRecord<FuzzRecord> {
  static constexpr std::string_view name = "FuzzRecord";
  static constexpr std::tuple fields{
      json_default("text", &FuzzRecord::text),     json_optional("count", &FuzzRecord::count),
      json_default("offset", &FuzzRecord::offset), json_default("items", &FuzzRecord::items),
      json_default("names", &FuzzRecord::names),
  };
};

bool fuzz_json_reader(std::string_view bytes) noexcept {
  try {
    // The record read is dropped; only whether reading threw Error matters.
    static_cast<void>(parse_json<FuzzRecord>(bytes));
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace korvi
