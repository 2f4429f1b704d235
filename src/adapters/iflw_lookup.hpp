#pragma once

#include <string>
#include <string_view>

namespace korvi {

// The folder of a flow archive that holds the flow's BPMN document.
inline constexpr std::string_view kFlowDocumentFolder =
    "src/main/resources/scenarioflows/integrationflow/";
inline constexpr std::string_view kFlowDocumentSuffix = ".iflw";

// True for an entry name inside the flow-document folder, or a folder below it, that ends in
// ".iflw"; both compared exactly.
[[nodiscard]] bool is_flow_document_name(std::string_view name) noexcept;

// The text of the first flow document of a flow archive, in central-directory order. Every entry
// up to the match is opened, so one that cannot be opened fails the lookup. Throws Error
// "failed to open zip archive", "failed to read zip entry", "failed to read .iflw file: {name}"
// (each over the reader's error) or "no .iflw file found under path: {folder}".
[[nodiscard]] std::string find_iflw_in_zip(std::string archive);

}  // namespace korvi
