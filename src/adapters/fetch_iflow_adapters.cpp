#include "adapters/fetch_iflow_adapters.hpp"

#include "adapters/adapter_extraction.hpp"
#include "adapters/iflow_zip_download.hpp"
#include "adapters/iflw_lookup.hpp"

namespace korvi {

std::vector<Adapter> fetch_iflow_adapters(HttpClient& client, std::string_view base_url,
                                          std::string_view token, std::string_view id,
                                          std::string_view version) {
  // The archive is released once its flow document has been taken out.
  const std::string document =
      find_iflw_in_zip(download_iflow_zip(client, base_url, token, id, version));
  return extract_adapters(document);
}

std::vector<Adapter> read_iflow_adapters(HttpOutcome outcome, std::string_view id) {
  return extract_adapters(find_iflw_in_zip(read_iflow_zip_outcome(std::move(outcome), id)));
}

}  // namespace korvi
