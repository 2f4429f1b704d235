#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/first_child_text.hpp"
#include "adapters/flow_namespaces.hpp"
#include "xml/events.hpp"

namespace korvi {

// One BPMN message flow of a flow document: its id, its ends, and the two extension properties
// that tell its adapter.
struct MessageFlow {
  std::string id;
  std::string source_ref;
  std::string target_ref;
  std::optional<std::string> direction;
  std::optional<std::string> component_type;
};

// Gathers a flow document's message flows from the reader's events, in one pass and in document
// order. A flow's properties are the flow-extension `property` children of its first BPMN
// `extensionElements` child: the first-child texts of a property's first `key` and first `value`
// children, a property with an empty key ignored, a later key replacing an earlier one.
class MessageFlows final : public XmlEventHandler {
 public:
  void start_element(const XmlName& name, const XmlAttributes& attributes) override {
    close_text();
    ++depth_;
    if (name.is(kBpmnNamespace, "messageFlow")) {
      start_flow(attributes);
    } else if (!open_.empty() && open_.back().depth + 1 == depth_) {
      start_child(name);
    }
  }
  void end_element() override {
    close_text();
    if (!open_.empty() && open_.back().depth == depth_) end_frame();
    --depth_;
  }
  void characters(std::string_view text) override {
    if (gathers_text()) texts_.back().add(text);
  }
  void comment(std::string_view) override { close_text(); }
  void processing_instruction(std::string_view, std::string_view) override { close_text(); }
  [[nodiscard]] bool wants_characters() const override { return gathers_text(); }

  [[nodiscard]] const std::vector<MessageFlow>& flows() const { return flows_; }

 private:
  enum class Role : std::uint8_t { flow, extensions, property, key, value };
  // An open element that matters to the flows, at `depth` open elements; the others are only
  // counted. The texts of open properties, keys and values stand on stacks of their own.
  struct Frame {
    std::size_t depth = 0;
    Role role = Role::flow;
    // A flow whose first extensionElements child has started.
    bool extensions_seen = false;
    // A property whose first key, or first value, child has started.
    bool key_seen = false;
    bool value_seen = false;
    // The flow that this element is, or that holds it.
    std::size_t flow = 0;
  };
  struct PropertyTexts {
    std::string key;
    std::string value;
  };

  void start_flow(const XmlAttributes& attributes);
  void start_child(const XmlName& name);
  void push(Role role, std::size_t flow);
  void end_frame();
  // A key or value of a property whose first child is still unknown.
  [[nodiscard]] bool gathers_text() const {
    if (open_.empty() || open_.back().depth != depth_) return false;
    const Role role = open_.back().role;
    return (role == Role::key || role == Role::value) && !texts_.back().is_closed();
  }
  void close_text() {
    if (gathers_text()) texts_.back().close();
  }

  std::vector<MessageFlow> flows_;
  // The number of open elements.
  std::size_t depth_ = 0;
  std::vector<Frame> open_;
  // One per open property, innermost last.
  std::vector<PropertyTexts> properties_;
  // One per open key or value of a property, innermost last.
  std::vector<FirstChildText> texts_;
};

}  // namespace korvi
