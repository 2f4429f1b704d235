/*
 * Reads a flow document's text once through the event reader and hands every event to two passes:
 * one gathers participant types, the other gathers message flows. Their results are then joined.
 * Each message flow takes its side from the participant types at its two ends, or else from its
 * own direction property. It becomes an Adapter holding its component type, or "N/A" when it names
 * none. Flows that repeat an earlier non-empty id, and flows whose side cannot be told, are
 * dropped. The side filters return views into the adapters' strings, so those views are valid only
 * while the adapter vector lives unchanged.
 */
#include "adapters/adapter_extraction.hpp"

#include <optional>
#include <string>
#include <unordered_set>

#include "adapters/message_flows.hpp"
#include "adapters/participant_types.hpp"
#include "base/error.hpp"
#include "xml/events.hpp"

namespace korvi {
namespace {

// Hands every event of the flow document to both passes, which a single reading serves.
class FlowDocumentPasses final : public XmlEventHandler {
 public:
  // Each event goes to the participants pass first and then to the flows pass. Neither pass reads
  // the other's state while the document is being read.
  void start_element(const XmlName& name, const XmlAttributes& attributes) override {
    participants.start_element(name, attributes);
    flows.start_element(name, attributes);
  }
  void end_element() override {
    participants.end_element();
    flows.end_element();
  }
  void characters(std::string_view text) override {
    participants.characters(text);
    flows.characters(text);
  }
  // Characters are requested when either pass wants them, but both passes then receive them. Each
  // pass must therefore tolerate text it did not ask for.
  [[nodiscard]] bool wants_characters() const override {
    return participants.wants_characters() || flows.wants_characters();
  }
  void comment(std::string_view text) override {
    participants.comment(text);
    flows.comment(text);
  }
  void processing_instruction(std::string_view target, std::string_view data) override {
    participants.processing_instruction(target, data);
    flows.processing_instruction(target, data);
  }

  ParticipantTypes participants;
  MessageFlows flows;
};

// The word may appear anywhere in the type: "EndpointSender" contains "Sender". An id absent from
// the table gives false.
bool has_type_containing(const ParticipantTable& participants, const std::string& id,
                         std::string_view word) {
  const auto found = participants.find(id);
  return found != participants.end() && found->second.find(word) != std::string::npos;
}

// The side of a flow: a sender participant at its source, else a receiver participant at its
// target, else its direction property.
std::optional<AdapterDirection> direction_of(const MessageFlow& flow,
                                             const ParticipantTable& participants) {
  // The source is checked before the target. A flow running from a sender participant to a
  // receiver participant is therefore a sender.
  if (has_type_containing(participants, flow.source_ref, "Sender")) {
    return AdapterDirection::Sender;
  }
  if (has_type_containing(participants, flow.target_ref, "Receiver")) {
    return AdapterDirection::Receiver;
  }
  // Only the exact values "Sender" and "Receiver" count. A missing or other direction leaves the
  // flow without a side.
  if (flow.direction == "Sender") return AdapterDirection::Sender;
  if (flow.direction == "Receiver") return AdapterDirection::Receiver;
  return std::nullopt;
}

// One adapter per flow whose side can be told; a flow whose id an earlier flow had is passed over.
std::vector<Adapter> adapters_of(const std::vector<MessageFlow>& flows,
                                 const ParticipantTable& participants) {
  std::vector<Adapter> adapters;
  // The set holds views into the ids of `flows`, which outlives it here. Empty ids are never
  // inserted, so every flow without an id is kept.
  std::unordered_set<std::string_view> seen_ids;
  for (const MessageFlow& flow : flows) {
    if (!flow.id.empty() && !seen_ids.insert(flow.id).second) continue;
    const std::optional<AdapterDirection> direction = direction_of(flow, participants);
    if (!direction) continue;
    // A flow without a ComponentType property yields "N/A", as the Adapter field promises.
    adapters.push_back({flow.component_type.value_or("N/A"), *direction});
  }
  return adapters;
}

// The names view the adapters' strings. They dangle if `adapters` is destroyed or modified.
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
  FlowDocumentPasses passes;
  // An error from the reader is wrapped under the parse message. The passes' results are read only
  // after the whole text has been consumed.
  with_context("failed to parse .iflw XML", [&] { read_xml_text_events(document_text, passes); });
  return adapters_of(passes.flows.flows(), passes.participants.table());
}

std::vector<std::string_view> sender_adapter_names(const std::vector<Adapter>& adapters) {
  return names_of_side(adapters, AdapterDirection::Sender);
}

std::vector<std::string_view> receiver_adapter_names(const std::vector<Adapter>& adapters) {
  return names_of_side(adapters, AdapterDirection::Receiver);
}

}  // namespace korvi
