#include "adapters/iflow_zip_download.hpp"

#include <fmt/format.h>

#include <utility>

#include "base/error.hpp"
#include "http/status.hpp"

namespace korvi {

HttpRequest iflow_zip_request(std::string_view base_url, std::string_view token,
                              std::string_view id, std::string_view version) {
  return {HttpMethod::get,
          fmt::format("{}/api/v1/IntegrationDesigntimeArtifacts(Id='{}',Version='{}')/$value",
                      base_url, id, version),
          {{"Authorization", fmt::format("Bearer {}", token)}, {"Accept", "application/zip"}},
          std::nullopt};
}

std::string read_iflow_zip_reply(HttpReply reply, std::string_view id) {
  if (!reply.is_success()) {
    throw Error(fmt::format("iflow zip download failed for '{}': {} {}", id,
                            status_text(reply.status()), reply.body_text_or_empty()));
  }
  return with_context(fmt::format("failed to read zip bytes for iflow: {}", id),
                      [&] { return std::move(reply).take_body_bytes(); });
}

std::string download_iflow_zip(HttpClient& client, std::string_view base_url,
                               std::string_view token, std::string_view id,
                               std::string_view version) {
  HttpReply reply = with_context(fmt::format("failed to download zip for iflow: {}", id), [&] {
    return client.send(iflow_zip_request(base_url, token, id, version));
  });
  return read_iflow_zip_reply(std::move(reply), id);
}

}  // namespace korvi
