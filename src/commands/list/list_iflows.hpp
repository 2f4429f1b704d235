#pragma once

#include <optional>
#include <string>

#include "records/config_file.hpp"

namespace korvi {

// `list iflows`: reads the package list, then the flow list of `package_id` or, with `all`, of
// every package, and each eligible flow's adapters; prints a count line and the flow table on
// standard output. A refused flow list and a flow whose adapters cannot be read give a warning
// on standard error. Throws Error for every other failure; standard output then stays empty.
void list_iflows(const ConfigFile& store, const std::string& profile_name,
                 const std::optional<std::string>& package_id, bool all);

}  // namespace korvi
