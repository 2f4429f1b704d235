#pragma once

#include <string>
#include <string_view>

#include "http/client.hpp"
#include "http/secret_mask.hpp"

namespace korvi {

// The request for the archive of one flow version under the tenant's base URL.
[[nodiscard]] HttpRequest iflow_zip_request(std::string_view base_url, std::string_view token,
                                            std::string_view id, std::string_view version);

// The archive carried by the reply to iflow_zip_request, moved out of it. Throws Error "iflow zip
// download failed for '{id}': {status} {body}" (the body without the `secrets`) for a status
// outside 200 to 299, and "failed to read zip bytes for iflow: {id}" over the client's error when
// the body broke off.
[[nodiscard]] std::string read_iflow_zip_reply(HttpReply reply, std::string_view id,
                                               const SentSecrets& secrets);

// The archive carried by the outcome of iflow_zip_request, moved out of it. Throws Error "failed to
// download zip for iflow: {id}" over the client's error when no reply arrived, and the errors of
// read_iflow_zip_reply.
[[nodiscard]] std::string read_iflow_zip_outcome(HttpOutcome outcome, std::string_view id,
                                                 const SentSecrets& secrets);

// Downloads the archive of one flow version. Throws Error "failed to download zip for iflow:
// {id}" over the client's error when no reply arrives, and the errors of read_iflow_zip_reply.
[[nodiscard]] std::string download_iflow_zip(HttpClient& client, std::string_view base_url,
                                             std::string_view token, std::string_view id,
                                             std::string_view version, const SentSecrets& secrets);

}  // namespace korvi
