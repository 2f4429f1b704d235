#include "adapters/adapter_extraction.hpp"

#include <optional>
#include <unordered_set>

#include "base/error.hpp"

namespace korvi {
namespace {

using ParticipantTable = std::unordered_map<std::string_view, std::string_view>;

bool is_element(XmlNode node, std::string_view namespace_uri, std::string_view local_name) {
  return node.is_element() && node.local_name() == local_name &&
         node.namespace_uri() == namespace_uri;
}

std::optional<XmlNode> next_sibling_element(XmlNode node) {
  for (std::optional<XmlNode> sibling = node.next_sibling(); sibling;
       sibling = sibling->next_sibling()) {
    if (sibling->is_element()) return sibling;
  }
  return std::nullopt;
}

// The type of a participant: its flow-extension `type` attribute, else the value after the first
// `key` element below it whose text is "ifl:type".
std::optional<std::string_view> participant_type(XmlNode participant) {
  if (const auto type = participant.attribute("type", kFlowExtensionNamespace)) return type;
  for (const XmlNode node : participant.descendants()) {
    if (!node.is_element() || node.local_name() != "key" || node.first_child_text() != "ifl:type") {
      continue;
    }
    const std::optional<XmlNode> value = next_sibling_element(node);
    if (!value || value->local_name() != "value") return std::nullopt;
    return value->first_child_text();
  }
  return std::nullopt;
}

ParticipantTable collect_participants(const XmlDocument& document) {
  ParticipantTable participants;
  for (const XmlNode node : document.document_node().descendants()) {
    if (!is_element(node, kBpmnNamespace, "participant")) continue;
    const std::optional<std::string_view> id = node.attribute("id");
    if (!id) continue;
    if (const std::optional<std::string_view> type = participant_type(node)) {
      participants.insert_or_assign(*id, *type);
    }
  }
  return participants;
}

bool has_type_containing(const ParticipantTable& participants, std::string_view id,
                         std::string_view word) {
  const auto found = participants.find(id);
  return found != participants.end() && found->second.find(word) != std::string_view::npos;
}

std::optional<AdapterDirection> direction_of(
    XmlNode flow, const ParticipantTable& participants,
    const std::unordered_map<std::string, std::string>& properties) {
  if (has_type_containing(participants, flow.attribute("sourceRef").value_or(""), "Sender")) {
    return AdapterDirection::Sender;
  }
  if (has_type_containing(participants, flow.attribute("targetRef").value_or(""), "Receiver")) {
    return AdapterDirection::Receiver;
  }
  const auto direction = properties.find("direction");
  if (direction == properties.end()) return std::nullopt;
  if (direction->second == "Sender") return AdapterDirection::Sender;
  if (direction->second == "Receiver") return AdapterDirection::Receiver;
  return std::nullopt;
}

std::vector<Adapter> collect_adapters(const XmlDocument& document,
                                      const ParticipantTable& participants) {
  std::vector<Adapter> adapters;
  std::unordered_set<std::string_view> seen_ids;
  for (const XmlNode node : document.document_node().descendants()) {
    if (!is_element(node, kBpmnNamespace, "messageFlow")) continue;
    const std::string_view id = node.attribute("id").value_or("");
    if (!id.empty() && !seen_ids.insert(id).second) continue;
    const auto properties = collect_properties(node);
    const std::optional<AdapterDirection> direction = direction_of(node, participants, properties);
    if (!direction) continue;
    const auto component_type = properties.find("ComponentType");
    adapters.push_back(
        {component_type == properties.end() ? "N/A" : component_type->second, *direction});
  }
  return adapters;
}

std::string child_text(XmlNode element, std::string_view local_name) {
  const std::optional<XmlNode> child = element.first_child_element(local_name);
  return std::string(child ? child->first_child_text().value_or("") : "");
}

std::vector<std::string_view> names_of_side(const std::vector<Adapter>& adapters,
                                            AdapterDirection side) {
  std::vector<std::string_view> names;
  for (const Adapter& adapter : adapters) {
    if (adapter.direction == side) names.push_back(adapter.component_type);
  }
  return names;
}

}  // namespace

std::vector<Adapter> extract_adapters(std::string_view document_text) {
  const XmlDocument document = with_context("failed to parse .iflw XML",
                                            [&] { return XmlDocument::parse_text(document_text); });
  return collect_adapters(document, collect_participants(document));
}

std::unordered_map<std::string, std::string> collect_properties(XmlNode message_flow) {
  std::unordered_map<std::string, std::string> properties;
  for (const XmlNode child : message_flow.children()) {
    if (!is_element(child, kBpmnNamespace, "extensionElements")) continue;
    for (const XmlNode property : child.children()) {
      if (!is_element(property, kFlowExtensionNamespace, "property")) continue;
      std::string key = child_text(property, "key");
      if (!key.empty()) properties.insert_or_assign(std::move(key), child_text(property, "value"));
    }
    break;
  }
  return properties;
}

std::vector<std::string_view> sender_adapter_names(const std::vector<Adapter>& adapters) {
  return names_of_side(adapters, AdapterDirection::Sender);
}

std::vector<std::string_view> receiver_adapter_names(const std::vector<Adapter>& adapters) {
  return names_of_side(adapters, AdapterDirection::Receiver);
}

}  // namespace korvi
