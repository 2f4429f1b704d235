/*
 * Fetches one batch of message processing logs in four steps: send the GET request, check the
 * status, read the body and parse it. Each step is wrapped in its own context message, so a
 * failure names the stage that broke.
 */
#include "commands/logs/fetch_message_logs.hpp"

#include "base/error.hpp"
#include "tenant/tenant_frame.hpp"

namespace korvi {

std::vector<MessageLogEntry> fetch_message_processing_logs(HttpClient& client,
                                                           const std::string& url,
                                                           const LogsTarget& target) {
  const HttpRequest request{
      HttpMethod::get,
      url,
      {{target.header_name, target.header_value}, {"Accept", "application/xml"}},
      {}};
  HttpReply reply = with_context("failed to fetch logs", [&] { return client.send(request); });
  // When the status fails, the body is shown in the error with the target's client secret and
  // credential masked.
  require_success_with_body(reply, "logs request failed with status {}: {}", sent_secrets(target));
  std::string text =
      with_context("failed to read logs body", [&] { return std::move(reply).take_body_text(); });
  return with_context("failed to parse logs XML",
                      [&] { return collect_message_log_entries(std::move(text)); });
}

}  // namespace korvi
