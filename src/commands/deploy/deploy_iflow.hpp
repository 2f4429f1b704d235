#pragma once

#include <string>

#include "records/config_file.hpp"

namespace korvi {

// Deploys one version of one flow on the profile's tenant with a token, an HTTP client and a
// CSRF token of its own: POST
// {base}/api/v1/DeployIntegrationDesigntimeArtifact?Id='{}'&Version='{}' (id and version inserted
// unchanged) without a body. When the reply body holds more than white space, prints "\n[{profile}]
// Deployment request {body} accepted for iflow {id} version {version}.\n". Throws Error: the
// token's, the profile lookup's or the CSRF fetch's error unchanged, "failed to send deploy
// request" over the client's error, or "Deployment request failed with status {}: {}" (status text,
// body) for a status outside 200 to 299.
void deploy_iflow(const ConfigFile& store, const std::string& profile_name, const std::string& id,
                  const std::string& version);

}  // namespace korvi
