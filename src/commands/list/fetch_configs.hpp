#pragma once

#include <string>
#include <vector>

#include "http/client.hpp"
#include "tenant/configuration_entries.hpp"
#include "tenant/tenant_frame.hpp"

namespace korvi {

// Fetches the configuration parameters of one flow as Atom XML, in reply order; a refused status
// gives none, and its body is not read. Throws "failed to fetch configs for iflow: {}" over the
// client's error, "failed to read configs body" over the reading error or "failed to parse
// configs XML for iflow: {}" over the XML reader's error.
[[nodiscard]] std::vector<ConfigurationParameter> fetch_configs(HttpClient& client,
                                                                const TenantTarget& target,
                                                                const std::string& iflow_id,
                                                                const std::string& version);

}  // namespace korvi
