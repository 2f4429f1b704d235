#pragma once

#include <filesystem>
#include <string>

namespace korvi {

// `config set <PROFILE> <FILE>`: reads the OAuth credentials in FILE (flat, or wrapped under
// `oauth`), checks that they are complete and saves them as the profile PROFILE in the store,
// replacing a profile of that name whole and removing its token cache file first. Prints the
// confirmation line; throws Error on failure.
void config_set(const std::string& profile, const std::filesystem::path& file);

}  // namespace korvi
