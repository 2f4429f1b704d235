// commands/list/: the four list commands and what they alone share.

#include "commands/list/list_iflows.hpp"

#include <fmt/format.h>

#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "adapters/adapter_cells.hpp"
#include "adapters/fetch_iflow_adapters.hpp"
#include "auth/token.hpp"
#include "base/console.hpp"
#include "base/error.hpp"
#include "base/text.hpp"
#include "commands/list/list_session.hpp"
#include "commands/list/package_flows.hpp"
#include "commands/list/package_helpers.hpp"
#include "records/table_rows.hpp"
#include "tenant/tenant_frame.hpp"
#include "utils/spinner.hpp"
#include "utils/table.hpp"

namespace korvi {
namespace {

// The adapter cell of every flow of a read-only package.
constexpr std::string_view kReadOnlyAdapters = "N/A";

constexpr PackageListMessages kPackageListMessages{"failed to fetch packages for --all",
                                                   "failed to parse package list for --all"};

// Writes a warning line above the spinner, its tenant text shown safely.
void warn(ListSession& listing, std::string_view line) {
  listing.spinner->write_line(terminal_safe(line, TerminalLines::one));
}

// The token and the profile lookup, then the client and the spinner: unlike the other list
// commands, list iflows looks the profile up before its spinner starts.
ListSession start_listing(const ConfigFile& store, const std::string& profile_name) {
  std::string token = get_access_token(store, profile_name);
  TenantTarget target = tenant_target(store, profile_name, std::move(token));
  return {{}, create_spinner("Fetching integration flows..."), std::move(target)};
}

// The packages to visit: every listed one with `all`, else `package_id` as typed.
std::vector<std::string> chosen_package_ids(std::vector<PackageRecord> records,
                                            const std::optional<std::string>& package_id,
                                            bool all) {
  if (all) return collect_package_ids(std::move(records));
  if (!package_id) throw Error("provide a package_id or use --all to fetch from all packages");
  if (trim_white_space(*package_id).empty()) throw Error("package_id cannot be empty");
  return {*package_id};
}

// The adapters of one flow version from its archive; none, after a warning with the outermost
// message, when they cannot be read.
std::optional<std::vector<Adapter>> looked_up_adapters(ListSession& listing, const std::string& id,
                                                       const std::string& version) {
  try {
    return fetch_iflow_adapters(listing.client, listing.target.base_url, listing.target.token, id,
                                version, sent_secrets(listing.target));
  } catch (const Error& error) {
    warn(listing,
         fmt::format("warning: could not fetch adapters for iflow '{}': {}", id, error.message()));
    return std::nullopt;
  }
}

// The adapter cells of one flow: "N/A" in a read-only package, the looked-up summaries for a
// flow with an id and a version, else "—".
AdapterCells flow_adapter_cells(ListSession& listing, bool read_only, const std::string& id,
                                const std::string& version) {
  if (read_only) return {std::string(kReadOnlyAdapters), std::string(kReadOnlyAdapters)};
  if (id.empty() || version.empty()) return adapter_cells(std::nullopt);
  return adapter_cells(looked_up_adapters(listing, id, version));
}

// The table row of one flow: its texts, absent ones empty, and its adapter cells; the Id is not
// shown.
IflowRow iflow_row(IflowRecord flow, bool read_only, ListSession& listing) {
  std::string version = std::move(flow.Version).value_or("");
  AdapterCells cells = flow_adapter_cells(listing, read_only, flow.Id.value_or(""), version);
  return {std::move(flow.Name).value_or(""),
          std::move(version),
          std::move(flow.Sender).value_or(""),
          std::move(flow.Receiver).value_or(""),
          std::move(cells.sender),
          std::move(cells.receiver)};
}

// The rows of one package's flows, in reply order; none when its flow list was refused.
std::vector<IflowRow> package_rows(ListSession& listing, const PackageModes& modes,
                                   const std::string& package_id) {
  listing.spinner->set_message(terminal_safe(
      fmt::format("Fetching iflows for package: {}", package_id), TerminalLines::one));
  std::optional<std::vector<IflowRecord>> flows =
      fetch_package_flows(listing.client, listing.target, package_id,
                          [&](std::string_view line) { warn(listing, line); });
  if (!flows) return {};
  const bool read_only = is_read_only_package(modes, package_id);
  std::vector<IflowRow> rows;
  rows.reserve(flows->size());
  for (IflowRecord& flow : *flows) rows.push_back(iflow_row(std::move(flow), read_only, listing));
  return rows;
}

// The count line and the table on standard output, or "No integration flows found.".
void print_iflows(const std::string& profile_name, const std::vector<IflowRow>& rows) {
  if (rows.empty()) {
    write_stdout("No integration flows found.\n");
    return;
  }
  write_stdout(fmt::format("[{}] {} integration flow(s) found.\n{}\n", profile_name, rows.size(),
                           render_table(rows)));
}

}  // namespace

void list_iflows(const ConfigFile& store, const std::string& profile_name,
                 const std::optional<std::string>& package_id, bool all) {
  ListSession listing = start_listing(store, profile_name);
  std::vector<PackageRecord> records =
      fetch_package_list(listing.client, listing.target, kPackageListMessages);
  PackageModes modes;
  collect_package_modes(records, modes);
  std::vector<IflowRow> rows;
  for (const std::string& id : chosen_package_ids(std::move(records), package_id, all)) {
    std::vector<IflowRow> visited = package_rows(listing, modes, id);
    rows.insert(rows.end(), std::make_move_iterator(visited.begin()),
                std::make_move_iterator(visited.end()));
  }
  listing.spinner->finish_and_clear();
  print_iflows(profile_name, rows);
}

}  // namespace korvi
