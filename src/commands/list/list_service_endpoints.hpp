#pragma once

#include <string>

#include "records/config_file.hpp"

namespace korvi {

// `list service-endpoints`: fetches the service endpoints with their entry points and prints a
// count line and the endpoint table, or "No service endpoints found.", on standard output.
// Throws Error when the token, the request, its status, its body or its XML fails; standard
// output then stays empty.
void list_service_endpoints(const ConfigFile& store, const std::string& profile_name);

}  // namespace korvi
