/*
 * Gathers one flow version's details and the sections asked for, then prints them as tables in a
 * single write. The details reply is fetched first. Its Id and Version drive the archive request
 * and the section requests, which are sent together. Failures of those joined requests arrive as
 * missing adapters or empty row lists rather than errors.
 */
#include "commands/get/get_iflow.hpp"

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "adapters/adapter_cells.hpp"
#include "auth/token.hpp"
#include "base/console.hpp"
#include "commands/get/details_table.hpp"
#include "commands/get/fetch_details.hpp"
#include "tenant/atom_rows.hpp"
#include "tenant/tenant_frame.hpp"
#include "utils/section_header.hpp"
#include "utils/table.hpp"

namespace korvi {
namespace {

// A section: its header with the number of rows, then their table or `no_rows_line`.
template <TableRow Row>
std::string section_text(std::string_view title, std::size_t rule_length,
                         const std::vector<Row>& rows, std::string_view no_rows_line) {
  // With no rows, the header still shows a count of 0 and is followed by no_rows_line instead of a
  // table.
  return format_section_header(title, rows.size(), rule_length) +
         (rows.empty() ? std::string(no_rows_line) : render_table(rows) + "\n");
}

}  // namespace

void get_iflow(const std::string& id, const std::string& version, const ConfigFile& store,
               const std::string& profile_name, IflowSections sections) {
  std::string token = get_access_token(store, profile_name);
  HttpClient client;
  const TenantTarget target = tenant_target(store, profile_name, std::move(token));
  const XmlDocument details = fetch_iflow_details(client, target, id, version);
  const XmlNode properties = details_properties(details);
  // The id and version come from the details reply, not from the typed arguments.
  const IflowSubResults results = join_iflow_sub_requests(
      client, target, child_text(properties, "Id"), child_text(properties, "Version"), sections);

  // The output opens with "[profile]", then the details table built with the adapter cells.
  std::string out =
      fmt::format("[{}]\n{}\n", profile_name,
                  render_table(iflow_detail_rows(properties, adapter_cells(results.adapters))));
  if (sections.configurations) {
    // Each section passes its own rule length to format_section_header: 40 here and 46 for
    // Resources.
    out +=
        section_text("Configurations", 40, results.configurations, "  No configurations found.\n");
  }
  if (sections.resources) {
    out += section_text("Resources", 46, results.resources, "  No resources found.\n");
  }
  // Everything goes out in one write, after all requests have finished.
  write_stdout(out);
}

}  // namespace korvi
