/*
 * Fetches one flow version's details as XML and finds its properties element. A failed status is
 * raised before the body is read. The text is then read and parsed, and each step wraps its own
 * error with its own context.
 */
#include "commands/get/fetch_details.hpp"

#include <string>

#include "base/error.hpp"
#include "tenant/iflow_requests.hpp"

namespace korvi {

XmlDocument fetch_iflow_details(HttpClient& client, const TenantTarget& target, std::string_view id,
                                std::string_view version) {
  const HttpReply reply = tenant_get(client, target, iflow_version_path(id, version),
                                     "application/xml", "failed to fetch iflow details");
  // Checking the status first means a refused request never reaches the XML reader.
  require_success(reply,
                  "request failed with status: {} — check that the id and version are correct");
  const std::string text =
      with_context("failed to read response body", [&] { return reply.body_text(); });
  return with_context("failed to parse XML response",
                      [&] { return XmlDocument::parse_text(text); });
}

XmlNode details_properties(const XmlDocument& document) {
  // Descendants are walked in document order and matched by local name only, so m:properties and
  // an unprefixed properties both match. The first match is returned.
  for (const XmlNode node : document.document_node().descendants()) {
    if (node.is_element() && node.local_name() == "properties") return node;
  }
  throw Error("missing <m:properties> in response");
}

}  // namespace korvi
