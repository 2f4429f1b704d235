#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/clock.hpp"
#include "http/secret_mask.hpp"
#include "records/config_file.hpp"

namespace korvi {

// The public sandbox of the same API, which `logs` reads with an API key.
inline constexpr std::string_view sandbox_base_url = "https://sandbox.api.sap.com/cpi";

// Where the requests of `logs` go, the one header that authenticates them, and the secrets that
// no error text shows: the profile's client secret (empty with an API key) and the API key or
// access token that the header carries.
struct LogsTarget {
  std::string base_url;
  std::string header_name;
  std::string header_value;
  std::string client_secret;
  std::string credential;

  [[nodiscard]] bool operator==(const LogsTarget&) const = default;
};

// The secrets that the requests of `target` send.
[[nodiscard]] SentSecrets sent_secrets(const LogsTarget& target);

// The sandbox with the header `APIKey` carrying `api_key` unchanged.
[[nodiscard]] LogsTarget api_key_target(std::string api_key);

// The sandbox target when an API key is given; else the profile's base URL with the bearer token
// of the profile, obtained first. Throws the token's or the profile lookup's error unchanged.
[[nodiscard]] LogsTarget logs_target(const std::optional<std::string>& api_key,
                                     const ConfigFile& store, const std::string& profile_name,
                                     const Clock& clock);

}  // namespace korvi
