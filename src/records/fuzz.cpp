/*
 * Tries the bytes against every record reader, counting only Error as a failed read.
 */
#include "records/fuzz.hpp"

#include "base/error.hpp"
#include "records/config_file.hpp"
#include "records/iflow_list.hpp"
#include "records/package_list.hpp"
#include "records/token_records.hpp"

namespace korvi {
namespace {

template <typename Record>
bool reads_as(std::string_view bytes) {
  try {
    static_cast<void>(parse_json<Record>(bytes));
    return true;
  } catch (const Error&) {
    return false;
  }
}

}  // namespace

bool fuzz_json_records(std::string_view bytes) noexcept {
  // Filling the array runs all seven readers on each input, so a fault in any of them is reached
  // whatever an earlier one gave.
  const bool results[] = {
      reads_as<TokenResponse>(bytes),    reads_as<std::optional<CachedToken>>(bytes),
      reads_as<ConfigFile>(bytes),       reads_as<OauthConfig>(bytes),
      reads_as<OauthFile>(bytes),        reads_as<PackageApiResponse>(bytes),
      reads_as<IflowApiResponse>(bytes),
  };
  for (const bool read : results) {
    if (read) return true;
  }
  return false;
}

}  // namespace korvi
