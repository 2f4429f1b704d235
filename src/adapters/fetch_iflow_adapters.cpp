#include "adapters/fetch_iflow_adapters.hpp"

#include <utility>

#include "adapters/adapter_extraction.hpp"
#include "adapters/iflow_zip_download.hpp"
#include "adapters/iflw_lookup.hpp"

namespace korvi {
namespace {

// The adapters of the flow document in `archive`. The archive is released once its flow
// document has been taken out, before the document is read.
std::vector<Adapter> adapters_in_archive(std::string archive) {
  const std::string document = find_iflw_in_zip(std::move(archive));
  return extract_adapters(document);
}

}  // namespace

std::vector<Adapter> fetch_iflow_adapters(HttpClient& client, std::string_view base_url,
                                          std::string_view token, std::string_view id,
                                          std::string_view version, const SentSecrets& secrets) {
  return adapters_in_archive(download_iflow_zip(client, base_url, token, id, version, secrets));
}

std::vector<Adapter> read_iflow_adapters(HttpOutcome outcome, std::string_view id,
                                         const SentSecrets& secrets) {
  return adapters_in_archive(read_iflow_zip_outcome(std::move(outcome), id, secrets));
}

}  // namespace korvi
