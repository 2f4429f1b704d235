#pragma once

#include <memory>
#include <string>

#include "http/client.hpp"
#include "records/config_file.hpp"
#include "tenant/tenant_frame.hpp"
#include "utils/spinner.hpp"

namespace korvi {

// What a list command holds while it talks to its tenant.
struct ListSession {
  HttpClient client;
  std::unique_ptr<Spinner> spinner;
  TenantTarget target;
};

// Obtains the access token, creates the client, starts the spinner with `spinner_message` and
// looks the profile up, in this order. Throws the token's or the lookup's error unchanged; a
// failed token shows no spinner.
[[nodiscard]] ListSession start_list_session(const ConfigFile& store,
                                             const std::string& profile_name,
                                             std::string spinner_message);

}  // namespace korvi
