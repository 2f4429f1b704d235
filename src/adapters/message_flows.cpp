#include "adapters/message_flows.hpp"

namespace korvi {
namespace {

// Keeps the properties that tell a flow's adapter; any other key, an empty one too, is ignored.
void record_property(MessageFlow& flow, const std::string& key, const std::string& value) {
  if (key == "direction") flow.direction = value;
  if (key == "ComponentType") flow.component_type = value;
}

}  // namespace

void MessageFlows::start_flow(const XmlAttributes& attributes) {
  push(Role::flow, flows_.size());
  MessageFlow& flow = flows_.emplace_back();
  flow.id = attributes.find("id").value_or("");
  flow.source_ref = attributes.find("sourceRef").value_or("");
  flow.target_ref = attributes.find("targetRef").value_or("");
}

// A child of the innermost frame, which matters when it is the first extensionElements of a
// flow, a property of those, or the first key or first value of a property.
void MessageFlows::start_child(const XmlName& name) {
  Frame& parent = open_.back();
  const std::size_t flow = parent.flow;
  if (parent.role == Role::flow && !parent.extensions_seen &&
      name.is(kBpmnNamespace, "extensionElements")) {
    parent.extensions_seen = true;
    push(Role::extensions, flow);
  } else if (parent.role == Role::extensions && name.is(kFlowExtensionNamespace, "property")) {
    push(Role::property, flow);
    properties_.emplace_back();
  } else if (parent.role == Role::property && !parent.key_seen && name.local_name() == "key") {
    parent.key_seen = true;
    push(Role::key, flow);
    texts_.emplace_back();
  } else if (parent.role == Role::property && !parent.value_seen && name.local_name() == "value") {
    parent.value_seen = true;
    push(Role::value, flow);
    texts_.emplace_back();
  }
}

void MessageFlows::push(Role role, std::size_t flow) {
  Frame& frame = open_.emplace_back();
  frame.depth = depth_;
  frame.role = role;
  frame.flow = flow;
}

void MessageFlows::end_frame() {
  const Frame frame = open_.back();
  open_.pop_back();
  switch (frame.role) {
    case Role::key:
      properties_.back().key = texts_.back().value().value_or("");
      texts_.pop_back();
      break;
    case Role::value:
      properties_.back().value = texts_.back().value().value_or("");
      texts_.pop_back();
      break;
    case Role::property:
      record_property(flows_[frame.flow], properties_.back().key, properties_.back().value);
      properties_.pop_back();
      break;
    case Role::flow:
    case Role::extensions:
      break;
  }
}

}  // namespace korvi
