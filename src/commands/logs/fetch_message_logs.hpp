#pragma once

#include <string>
#include <vector>

#include "http/client.hpp"
#include "commands/logs/logs_target.hpp"
#include "tenant/message_log_entries.hpp"

namespace korvi {

// GETs `url` with the target's header and then `Accept: application/xml`, and reads the reply's
// entries in document order, those without a MessageGuid left out. Throws Error: "failed to
// fetch logs" over the client's error (also for a URL or a header value the client refuses),
// "logs request failed with status {}: {}" with the status and the body (without the target's
// secrets), "failed to read logs body" or "failed to parse logs XML" over the cause.
[[nodiscard]] std::vector<MessageLogEntry> fetch_message_processing_logs(HttpClient& client,
                                                                         const std::string& url,
                                                                         const LogsTarget& target);

}  // namespace korvi
