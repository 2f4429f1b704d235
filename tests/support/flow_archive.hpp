#pragma once

#include <string>

namespace korvi::test {

// The folder of a flow archive that holds its flow document.
inline const std::string flow_document_folder = "src/main/resources/scenarioflows/integrationflow/";

// A flow archive as the service sends it (Deflate entries with data descriptors and UTF-8 names:
// a manifest, a parameter file, then `document` as "{folder}{document_name}").
[[nodiscard]] std::string make_flow_archive(const std::string& document,
                                            const std::string& document_name = "Flow.iflw");

}  // namespace korvi::test
