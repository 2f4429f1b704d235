/*
 * Runs the list service-endpoints command. It sends one XML request with the entry points
 * expanded, reads and parses the body into rows, then prints a count line and a table, or a
 * message when none came back.
 */
#include "commands/list/list_service_endpoints.hpp"

#include <fmt/format.h>

#include "base/console.hpp"
#include "base/error.hpp"
#include "commands/list/list_session.hpp"
#include "tenant/service_endpoint_entries.hpp"
#include "tenant/tenant_frame.hpp"
#include "utils/table.hpp"

namespace korvi {

void list_service_endpoints(const ConfigFile& store, const std::string& profile_name) {
  ListSession session = start_list_session(store, profile_name, "Fetching service endpoints...");
  const HttpReply reply =
      tenant_get(session.client, session.target, "/api/v1/ServiceEndpoints?$expand=EntryPoints",
                 "application/xml", "failed to fetch service endpoints");
  // Checked before the body is read, so a refused reply is never parsed as endpoints.
  require_success(reply, "service endpoints request failed with status: {}");
  std::string text =
      with_context("failed to read service endpoints body", [&] { return reply.body_text(); });
  const std::vector<ServiceEndpointRow> rows =
      with_context("failed to parse service endpoints XML",
                   [&] { return collect_service_endpoint_entries(std::move(text)); });
  // Cleared only after parsing succeeded, so every throwing step comes before it.
  session.spinner->finish_and_clear();
  // An empty list prints this line instead of a count line and a table.
  if (rows.empty()) {
    write_stdout("No service endpoints found.\n");
    return;
  }
  write_stdout(fmt::format("[{}] {} service endpoint(s) found.\n{}\n", profile_name, rows.size(),
                           render_table(rows)));
}

}  // namespace korvi
