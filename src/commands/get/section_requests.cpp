#include "commands/get/section_requests.hpp"

#include <fmt/format.h>

#include <string>

#include "base/error.hpp"
#include "commands/get/section_rows.hpp"
#include "tenant/iflow_requests.hpp"
#include "xml/document.hpp"

namespace korvi {
namespace {

// The document of a section's reply, whatever its status; `section` names it in the messages.
XmlDocument section_document(const HttpOutcome& outcome, std::string_view section) {
  const HttpReply& reply = with_context(fmt::format("failed to fetch {}", section),
                                        [&]() -> const HttpReply& { return reply_of(outcome); });
  const std::string text = with_context(fmt::format("failed to read {} body", section),
                                        [&] { return reply.body_text(); });
  return with_context(fmt::format("failed to parse {} XML", section),
                      [&] { return XmlDocument::parse_text(text); });
}

}  // namespace

HttpRequest iflow_configurations_request(const TenantTarget& target, std::string_view id,
                                         std::string_view version) {
  return iflow_collection_request(target, id, version, "Configurations");
}

HttpRequest iflow_resources_request(const TenantTarget& target, std::string_view id,
                                    std::string_view version) {
  return iflow_collection_request(target, id, version, "Resources");
}

std::vector<IflowParameterRow> read_iflow_configurations(const HttpOutcome& outcome) {
  return collect_iflow_configuration_entries(section_document(outcome, "configurations"));
}

std::vector<IflowResourceRow> read_iflow_resources(const HttpOutcome& outcome) {
  return collect_resource_entries(section_document(outcome, "resources"));
}

}  // namespace korvi
