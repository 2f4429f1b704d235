#pragma once

#include <string>

#include "commands/get/joined_requests.hpp"
#include "records/config_file.hpp"

namespace korvi {

// get iflow: shows one flow version of the profile's tenant on standard output: the profile
// name, the details table with the flow's adapters and the sections asked for. The archive and
// the sections are fetched together, with the Id and Version of the details reply; their
// failures are dropped. Nothing is written before all requests are done. Throws the token's or
// the profile lookup's Error unchanged and the Errors of fetch_iflow_details and
// details_properties.
void get_iflow(const std::string& id, const std::string& version, const ConfigFile& store,
               const std::string& profile_name, IflowSections sections);

}  // namespace korvi
