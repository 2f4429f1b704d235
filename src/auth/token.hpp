#pragma once

#include <string>

#include "base/clock.hpp"
#include "records/config_file.hpp"

namespace korvi {

// The access token of the profile: the cached one while more than 30 seconds of it remain,
// else a new one from the profile's token endpoint (client-credentials grant), which is then
// cached. Throws Error: the refusal of a cache file that another user controls
// (load_cached_token), the profile lookup's error, "failed to reach token endpoint",
// "token request failed with status {}: {}" or "failed to deserialise token response" (also for
// a token that cannot be sent in a header, which is then not cached). A token whose expiry lies
// past the range of 64-bit times serves this call alone and is not cached.
[[nodiscard]] std::string get_access_token(const ConfigFile& store, const std::string& profile_name,
                                           const Clock& clock = system_clock());

}  // namespace korvi
