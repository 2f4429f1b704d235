#pragma once

#include <string_view>
#include <vector>

#include "adapters/adapter.hpp"
#include "http/client.hpp"
#include "http/secret_mask.hpp"

namespace korvi {

// The adapters of one flow version: its archive downloaded, its flow document found and read.
// Throws the first Error of download_iflow_zip, find_iflw_in_zip and extract_adapters unchanged.
[[nodiscard]] std::vector<Adapter> fetch_iflow_adapters(HttpClient& client,
                                                        std::string_view base_url,
                                                        std::string_view token, std::string_view id,
                                                        std::string_view version,
                                                        const SentSecrets& secrets);

// The adapters read from the outcome of iflow_zip_request. Throws the first Error of
// read_iflow_zip_outcome, find_iflw_in_zip and extract_adapters unchanged.
[[nodiscard]] std::vector<Adapter> read_iflow_adapters(HttpOutcome outcome, std::string_view id,
                                                       const SentSecrets& secrets);

}  // namespace korvi
