#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adapters/adapter.hpp"
#include "xml/document.hpp"

namespace korvi {

// The BPMN 2.0 model namespace and the namespace of the flow's own extension elements.
inline constexpr std::string_view kBpmnNamespace = "http://www.omg.org/spec/BPMN/20100524/MODEL";
inline constexpr std::string_view kFlowExtensionNamespace = "http:///com.sap.ifl.model/Ifl.xsd";

// The adapters of a flow document's UTF-8 text, whatever encoding its declaration names: one per
// message flow whose side can be told, in document order. Throws Error "failed to parse .iflw
// XML" over the XML reader's error.
[[nodiscard]] std::vector<Adapter> extract_adapters(std::string_view document_text);

// The extension properties of one messageFlow element, key to value; a later key replaces an
// earlier one and an empty key is ignored.
[[nodiscard]] std::unordered_map<std::string, std::string> collect_properties(XmlNode message_flow);

// The component types of one side, in the order of `adapters`, repetitions kept.
[[nodiscard]] std::vector<std::string_view> sender_adapter_names(
    const std::vector<Adapter>& adapters);
[[nodiscard]] std::vector<std::string_view> receiver_adapter_names(
    const std::vector<Adapter>& adapters);

}  // namespace korvi
