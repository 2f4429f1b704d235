#include "commands/list/list_session.hpp"

#include "auth/token.hpp"

namespace korvi {

ListSession start_list_session(const ConfigFile& store, const std::string& profile_name,
                               std::string spinner_message) {
  std::string token = get_access_token(store, profile_name);
  // Braced initialisers run in order: the client, then the spinner, then the profile lookup.
  return ListSession{{},
                     create_spinner(std::move(spinner_message)),
                     tenant_target(store, profile_name, std::move(token))};
}

}  // namespace korvi
