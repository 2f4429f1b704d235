#pragma once

#include <string_view>
#include <vector>

#include "adapters/adapter.hpp"

namespace korvi {

// The adapters of a flow document's UTF-8 text, whatever encoding its declaration names: one per
// message flow whose side can be told, in document order. The document is read in one pass,
// without building its tree. Throws Error "failed to parse .iflw XML" over the XML reader's error.
[[nodiscard]] std::vector<Adapter> extract_adapters(std::string_view document_text);

// The component types of one side, in the order of `adapters`, repetitions kept.
[[nodiscard]] std::vector<std::string_view> sender_adapter_names(
    const std::vector<Adapter>& adapters);
[[nodiscard]] std::vector<std::string_view> receiver_adapter_names(
    const std::vector<Adapter>& adapters);

}  // namespace korvi
