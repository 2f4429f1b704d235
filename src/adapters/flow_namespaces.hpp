#pragma once

#include <string_view>

namespace korvi {

// The BPMN 2.0 model namespace and the namespace of the flow's own extension elements.
inline constexpr std::string_view kBpmnNamespace = "http://www.omg.org/spec/BPMN/20100524/MODEL";
inline constexpr std::string_view kFlowExtensionNamespace = "http:///com.sap.ifl.model/Ifl.xsd";

}  // namespace korvi
