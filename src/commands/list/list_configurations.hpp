#pragma once

#include <optional>
#include <string>

#include "records/config_file.hpp"

namespace korvi {

// `list configurations [FILTER] [--csv]`: gathers the configuration parameters of the flows of
// one package, when FILTER names a package id, else of every package's flows, named FILTER when
// given; then prints them as a count line and a table, or as CSV. Throws Error when the token,
// the package list or a package's flow list fails; standard output then stays empty. A refused
// flow list and a failed configurations fetch only warn on standard error.
void list_configurations(const ConfigFile& store, const std::string& profile_name,
                         const std::optional<std::string>& filter, bool csv);

}  // namespace korvi
