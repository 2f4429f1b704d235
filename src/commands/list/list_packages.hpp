#pragma once

#include <string>

#include "records/config_file.hpp"

namespace korvi {

// `list packages`: fetches the tenant's package list and prints a count line and the package
// table on standard output. Throws Error when the token, the request, its status or its body
// fails; standard output then stays empty.
void list_packages(const ConfigFile& store, const std::string& profile_name);

}  // namespace korvi
