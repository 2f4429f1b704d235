/*
 * Runs the list packages command: one JSON request for every package of the tenant, then a count
 * line and a table of name, vendor and mode.
 */
#include "commands/list/list_packages.hpp"

#include <fmt/format.h>

#include "base/console.hpp"
#include "base/error.hpp"
#include "commands/list/list_session.hpp"
#include "commands/list/package_helpers.hpp"
#include "records/json_body.hpp"
#include "records/package_list.hpp"
#include "tenant/tenant_frame.hpp"
#include "utils/table.hpp"

namespace korvi {

void list_packages(const ConfigFile& store, const std::string& profile_name) {
  ListSession session = start_list_session(store, profile_name, "Fetching packages...");
  const HttpReply reply =
      tenant_get(session.client, session.target, "/api/v1/IntegrationPackages?$format=json",
                 "application/json", "failed to fetch packages");
  // Cleared once a reply has arrived and before the status check, so a status or parse error is
  // not printed under a running spinner.
  session.spinner->finish_and_clear();
  require_success(reply, "package request failed with status: {}");
  auto response = with_context("failed to parse package response",
                               [&] { return body_json<PackageApiResponse>(reply); });
  const std::vector<PackageRow> rows = collect_package_rows(std::move(response.d.results));
  // Unlike list service-endpoints, there is no separate empty message; zero packages still print
  // the count line.
  write_stdout(fmt::format("[{}] {} package(s) found.\n{}\n", profile_name, rows.size(),
                           render_table(rows)));
}

}  // namespace korvi
