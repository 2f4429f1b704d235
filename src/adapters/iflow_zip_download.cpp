/*
 * Builds the GET request for one flow version's archive and turns its outcome into the archive
 * bytes. A missing reply, a status outside success, or a body that broke off each becomes an Error
 * naming the flow id. download_iflow_zip sends just that one request and reads its outcome the
 * same way.
 */
#include "adapters/iflow_zip_download.hpp"

#include <fmt/format.h>

#include <utility>

#include "adapters/archive_contexts.hpp"
#include "base/error.hpp"
#include "http/error_body.hpp"
#include "http/status.hpp"

namespace korvi {

HttpRequest iflow_zip_request(std::string_view base_url, std::string_view token,
                              std::string_view id, std::string_view version) {
  // With base "B", id "A" and version "1.0", the target is
  // "B/api/v1/IntegrationDesigntimeArtifacts(Id='A',Version='1.0')/$value". The request has a
  // bearer header, asks for a zip and carries no body.
  return {HttpMethod::get,
          fmt::format("{}/api/v1/IntegrationDesigntimeArtifacts(Id='{}',Version='{}')/$value",
                      base_url, id, version),
          {{"Authorization", fmt::format("Bearer {}", token)}, {"Accept", "application/zip"}},
          std::nullopt};
}

std::string read_iflow_zip_reply(HttpReply reply, std::string_view id, const SentSecrets& secrets) {
  // The status is checked before the body is taken. The body text shown in the error has the sent
  // secrets masked.
  if (!reply.is_success()) {
    throw Error(fmt::format("iflow zip download failed for '{}': {} {}", id,
                            status_text(reply.status()), error_body_text(reply, secrets)));
  }
  return with_context_read_zip_bytes([&] { return std::move(reply).take_body_bytes(); }, id);
}

std::string read_iflow_zip_outcome(HttpOutcome outcome, std::string_view id,
                                   const SentSecrets& secrets) {
  HttpReply reply = with_context_download_zip([&] { return take_reply(std::move(outcome)); }, id);
  return read_iflow_zip_reply(std::move(reply), id, secrets);
}

std::string download_iflow_zip(HttpClient& client, std::string_view base_url,
                               std::string_view token, std::string_view id,
                               std::string_view version, const SentSecrets& secrets) {
  const HttpRequest request = iflow_zip_request(base_url, token, id, version);
  // A span of one request yields one outcome, which front() moves out.
  return read_iflow_zip_outcome(std::move(client.send_together({&request, 1}).front()), id,
                                secrets);
}

}  // namespace korvi
