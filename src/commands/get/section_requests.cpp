/*
 * Builds the GET requests for a flow's Configurations and Resources collections and turns their
 * outcomes into table rows. Both readers share one template that runs three steps: taking the
 * reply out of the outcome, reading its body and parsing it. Each step has its own error context
 * naming the section, so a failure tells which step and which section broke.
 */
#include "commands/get/section_requests.hpp"

#include <fmt/format.h>

#include <string>

#include "base/error.hpp"
#include "commands/get/section_rows.hpp"
#include "tenant/iflow_requests.hpp"

namespace korvi {
namespace {

// The rows that `collect` reads from a section's reply, whatever its status; `section` names it
// in the messages.
template <typename Collect>
auto section_rows(const HttpOutcome& outcome, std::string_view section, Collect&& collect) {
  const HttpReply& reply = with_context(fmt::format("failed to fetch {}", section),
                                        [&]() -> const HttpReply& { return reply_of(outcome); });
  std::string text = with_context(fmt::format("failed to read {} body", section),
                                  [&] { return reply.body_text(); });
  // The body text is moved into the collector, which takes its string by value.
  return with_context(fmt::format("failed to parse {} XML", section),
                      [&] { return collect(std::move(text)); });
}

}  // namespace

HttpRequest iflow_configurations_request(const TenantTarget& target, std::string_view id,
                                         std::string_view version) {
  // The two requests differ only in the collection name passed here.
  return iflow_collection_request(target, id, version, "Configurations");
}

HttpRequest iflow_resources_request(const TenantTarget& target, std::string_view id,
                                    std::string_view version) {
  return iflow_collection_request(target, id, version, "Resources");
}

std::vector<IflowParameterRow> read_iflow_configurations(const HttpOutcome& outcome) {
  // The reply's status is never looked at, so a refused reply still goes to the XML parser.
  return section_rows(outcome, "configurations", collect_iflow_configuration_entries);
}

std::vector<IflowResourceRow> read_iflow_resources(const HttpOutcome& outcome) {
  return section_rows(outcome, "resources", collect_resource_entries);
}

}  // namespace korvi
