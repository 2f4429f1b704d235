#include "commands/list/list_configurations.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "auth/token.hpp"
#include "base/console.hpp"
#include "base/error.hpp"
#include "base/text.hpp"
#include "commands/list/fetch_configs.hpp"
#include "commands/list/package_flows.hpp"
#include "commands/list/package_helpers.hpp"
#include "http/client.hpp"
#include "records/table_rows.hpp"
#include "tenant/tenant_frame.hpp"
#include "utils/csv_escape.hpp"
#include "utils/table.hpp"

namespace korvi {
namespace {

constexpr PackageListMessages package_list_messages{"failed to fetch packages",
                                                    "failed to parse package response"};

// The packages to visit and, when FILTER names none of them, the flow name to keep.
struct VisitPlan {
  std::vector<std::string> package_ids;
  std::optional<std::string> flow_name_filter;
};

// The first package id equal to `filter` but for ASCII case alone, as the reply writes it; else
// every package id with `filter` as the flow name filter.
VisitPlan plan_visit(std::vector<std::string> package_ids,
                     const std::optional<std::string>& filter) {
  if (!filter) return {std::move(package_ids), std::nullopt};
  const auto match = std::find_if(package_ids.begin(), package_ids.end(), [&](const auto& id) {
    return equals_ignoring_ascii_case(id, *filter);
  });
  if (match == package_ids.end()) return {std::move(package_ids), filter};
  return {{std::move(*match)}, std::nullopt};
}

// The rows in visiting order, and the ids of the flows that gave at least one.
struct GatheredConfigurations {
  std::vector<ConfigurationRow> rows;
  std::unordered_set<std::string> flow_ids;
};

// Warnings carry the tenant's ids, which must not drive the terminal.
void write_warning(std::string_view line) {
  write_stderr(terminal_safe(line, TerminalLines::one) + "\n");
}

// Appends the rows of one flow; a failed fetch warns and adds nothing. Flows without id or
// version, or whose name the filter does not keep, are passed over without a request.
void gather_flow(HttpClient& client, const TenantTarget& target, const IflowRecord& flow,
                 const std::optional<std::string>& flow_name_filter,
                 GatheredConfigurations& gathered) {
  const std::string id = flow.Id.value_or("");
  const std::string version = flow.Version.value_or("");
  const std::string& name = flow.Name ? *flow.Name : id;
  if (id.empty() || version.empty()) return;
  if (flow_name_filter && !equals_ignoring_ascii_case(name, *flow_name_filter)) return;
  std::vector<ConfigurationParameter> parameters;
  try {
    parameters = fetch_configs(client, target, id, version);
  } catch (const Error& error) {
    write_warning(
        fmt::format("warning: could not fetch configs for iflow '{}': {}", id, error.message()));
    return;
  }
  if (parameters.empty()) return;
  gathered.flow_ids.insert(id);
  for (ConfigurationParameter& parameter : parameters) {
    gathered.rows.push_back({name, std::move(parameter.key), std::move(parameter.value)});
  }
}

GatheredConfigurations gather_configurations(HttpClient& client, const TenantTarget& target,
                                             const VisitPlan& plan) {
  GatheredConfigurations gathered;
  for (const std::string& package_id : plan.package_ids) {
    const auto flows = fetch_package_flows(client, target, package_id, write_warning);
    if (!flows) continue;
    for (const IflowRecord& flow : *flows) {
      gather_flow(client, target, flow, plan.flow_name_filter, gathered);
    }
  }
  return gathered;
}

std::string configurations_csv(const std::vector<ConfigurationRow>& rows) {
  std::string text = "Iflow Name,Parameter Key,Parameter Value\n";
  for (const ConfigurationRow& row : rows) {
    text += fmt::format("{},{},{}\n", csv_escape(row.iflow_name), csv_escape(row.parameter_key),
                        csv_escape(row.parameter_value));
  }
  return text;
}

std::string configurations_table(const std::string& profile_name,
                                 const GatheredConfigurations& gathered) {
  if (gathered.rows.empty()) return "No configurations found.\n";
  return fmt::format("[{}] {} configuration(s) found across {} iflow(s).\n{}\n", profile_name,
                     gathered.rows.size(), gathered.flow_ids.size(),
                     render_table(gathered.rows, parameter_value_width_limit));
}

}  // namespace

void list_configurations(const ConfigFile& store, const std::string& profile_name,
                         const std::optional<std::string>& filter, bool csv) {
  std::string token = get_access_token(store, profile_name);
  HttpClient client;
  const TenantTarget target = tenant_target(store, profile_name, std::move(token));
  const VisitPlan plan = plan_visit(
      collect_package_ids(fetch_package_list(client, target, package_list_messages)), filter);
  const GatheredConfigurations gathered = gather_configurations(client, target, plan);
  write_stdout(csv ? configurations_csv(gathered.rows)
                   : configurations_table(profile_name, gathered));
}

}  // namespace korvi
