#include "adapters/message_flows.hpp"

#include "adapters/flow_namespaces.hpp"

namespace korvi {
namespace {

// Keeps the properties that tell a flow's adapter; any other key, an empty one too, is ignored.
void record_property(MessageFlow& flow, const std::string& key, const std::string& value) {
  if (key == "direction") flow.direction = value;
  if (key == "ComponentType") flow.component_type = value;
}

}  // namespace

void MessageFlows::start_element(const XmlName& name, const XmlAttributes& attributes) {
  close_text();
  Frame frame;
  if (name.is(kBpmnNamespace, "messageFlow")) {
    start_flow(attributes, frame);
  } else if (!open_.empty()) {
    frame = child_of(open_.back(), name);
  }
  if (frame.role == Role::property) properties_.emplace_back();
  if (frame.role == Role::key || frame.role == Role::value) texts_.emplace_back();
  open_.push_back(frame);
}

void MessageFlows::end_element() {
  close_text();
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
    case Role::other:
    case Role::flow:
    case Role::extensions:
      break;
  }
}

void MessageFlows::start_flow(const XmlAttributes& attributes, Frame& frame) {
  frame.role = Role::flow;
  frame.flow = flows_.size();
  MessageFlow& flow = flows_.emplace_back();
  flow.id = attributes.find("id").value_or("");
  flow.source_ref = attributes.find("sourceRef").value_or("");
  flow.target_ref = attributes.find("targetRef").value_or("");
}

// What an element is to the flow that holds its parent, if anything.
MessageFlows::Frame MessageFlows::child_of(Frame& parent, const XmlName& name) {
  Frame child;
  child.flow = parent.flow;
  if (parent.role == Role::flow && !parent.extensions_seen &&
      name.is(kBpmnNamespace, "extensionElements")) {
    parent.extensions_seen = true;
    child.role = Role::extensions;
  } else if (parent.role == Role::extensions && name.is(kFlowExtensionNamespace, "property")) {
    child.role = Role::property;
  } else if (parent.role == Role::property && !parent.key_seen && name.local_name() == "key") {
    parent.key_seen = true;
    child.role = Role::key;
  } else if (parent.role == Role::property && !parent.value_seen && name.local_name() == "value") {
    parent.value_seen = true;
    child.role = Role::value;
  }
  return child;
}

}  // namespace korvi
