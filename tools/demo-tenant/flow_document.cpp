/*
 * Writes the XML flow document of a design. It holds a collaboration with one participant and one
 * message flow per adapter, an integration process of chained call activities, and a diagram with
 * one shape and one edge per step. The head, the steps and the shapes are built as separate
 * strings, because process elements and diagram shapes belong in different sections. They are then
 * joined in order, with the end event and the closing tags between them. Steps are added until the
 * estimated length reaches the requested size, and one seeded RandomText drives every random name,
 * id and coordinate.
 */
#include "flow_document.hpp"

#include <fmt/format.h>

#include <iterator>

#include "random_text.hpp"

namespace korvi::demo {
namespace {

// Opens the definitions and the collaboration's extension elements, which
// add_collaboration_properties then closes.
constexpr std::string_view document_head =
    R"(<?xml version="1.0" encoding="UTF-8"?><bpmn2:definitions xmlns:bpmn2="http://www.omg.org/spec/BPMN/20100524/MODEL" xmlns:bpmndi="http://www.omg.org/spec/BPMN/20100524/DI" xmlns:dc="http://www.omg.org/spec/DD/20100524/DC" xmlns:di="http://www.omg.org/spec/DD/20100524/DI" xmlns:ifl="http:///com.sap.ifl.model/Ifl.xsd" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" id="Definitions_1">
    <bpmn2:collaboration id="Collaboration_1" name="Default Collaboration">
        <bpmn2:extensionElements>
)";

// Appends one extension property at `indent` blanks; an empty value is written as <value/>.
void add_property(std::string& out, int indent, std::string_view key, std::string_view value) {
  // Keys and values go in verbatim without XML escaping, so callers pass text that is already
  // escaped.
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  if (value.empty()) {
    fmt::format_to(
        std::back_inserter(out),
        "{0}<ifl:property>\n{0}    <key>{1}</key>\n{0}    <value/>\n{0}</ifl:property>\n", pad,
        key);
    return;
  }
  fmt::format_to(
      std::back_inserter(out),
      "{0}<ifl:property>\n{0}    <key>{1}</key>\n{0}    <value>{2}</value>\n{0}</ifl:property>\n",
      pad, key, value);
}

// Must run right after document_head, because it closes the extensionElements that the head leaves
// open.
void add_collaboration_properties(std::string& out) {
  add_property(out, 12, "namespaceMapping", "");
  add_property(out, 12, "allowedHeaderList", "SAP_ApplicationID");
  add_property(out, 12, "httpSessionHandling", "None");
  add_property(out, 12, "ServerTrace", "false");
  add_property(out, 12, "returnExceptionToSender", "false");
  add_property(out, 12, "log", "All events");
  add_property(out, 12, "componentVersion", "1.2");
  add_property(out, 12, "cmdVariantUri",
               "ctype::IFlowVariant/cname::IFlowConfiguration/version::1.2.4");
  out += "        </bpmn2:extensionElements>\n";
}

[[nodiscard]] std::string_view participant_type(AdapterSide side) {
  // The service spells the receiver type this way.
  return side == AdapterSide::sender ? "EndpointSender" : "EndpointRecevier";
}

// Participants are numbered Participant_1 onward by adapter position, and add_message_flow and the
// process's service tasks rely on this same numbering.
void add_participants(std::string& out, const FlowDesign& design) {
  for (std::size_t index = 0; index < design.adapters.size(); ++index) {
    const DesignAdapter& adapter = design.adapters[index];
    const std::string_view type = participant_type(adapter.side);
    fmt::format_to(std::back_inserter(out),
                   "        <bpmn2:participant id=\"Participant_{}\" ifl:type=\"{}\" name=\"{}\">\n"
                   "            <bpmn2:extensionElements>\n",
                   index + 1, type, adapter.system);
    add_property(out, 16, "ifl:type", type);
    out += "            </bpmn2:extensionElements>\n        </bpmn2:participant>\n";
  }
  // The process participant comes once, after the adapters, and ties the collaboration to
  // Process_1.
  out +=
      "        <bpmn2:participant id=\"Participant_Process_1\" ifl:type=\"IntegrationProcess\" "
      "name=\"Integration Process\" processRef=\"Process_1\">\n"
      "            <bpmn2:extensionElements/>\n        </bpmn2:participant>\n";
}

[[nodiscard]] std::string_view direction_name(AdapterSide side) {
  return side == AdapterSide::sender ? "Sender" : "Receiver";
}

// number is the adapter's 1-based position, matching its participant and, for a receiver, its
// ServiceTask.
void add_message_flow(std::string& out, const DesignAdapter& adapter, std::size_t number,
                      RandomText& random) {
  const std::string participant = fmt::format("Participant_{}", number);
  const std::string task = fmt::format("ServiceTask_{}", number);
  const bool sender = adapter.side == AdapterSide::sender;
  // A sender message flow runs from its participant into StartEvent_2. A receiver message flow
  // runs from ServiceTask_n out to its participant. The id is number + 100, so the first adapter
  // gives MessageFlow_101.
  fmt::format_to(std::back_inserter(out),
                 "        <bpmn2:messageFlow id=\"MessageFlow_{}\" name=\"{}\" sourceRef=\"{}\" "
                 "targetRef=\"{}\">\n            <bpmn2:extensionElements>\n",
                 number + 100, adapter.component_type, sender ? participant : task,
                 sender ? std::string("StartEvent_2") : participant);
  add_property(out, 16, "ComponentType", adapter.component_type);
  add_property(out, 16, "Description", "");
  add_property(out, 16, "ComponentNS", "sap");
  add_property(out, 16, "componentVersion", "1.4");
  add_property(out, 16, "Name", adapter.component_type);
  add_property(out, 16, "TransportProtocol", adapter.transport_protocol);
  add_property(out, 16, "MessageProtocol", adapter.message_protocol);
  // Doubled braces leave literal ones: system Webshop on the sender side gives
  // {{Webshop_Sender_Address}}.
  add_property(out, 16, "address",
               fmt::format("{{{{{}_{}_Address}}}}", adapter.system, direction_name(adapter.side)));
  add_property(out, 16, "system", adapter.system);
  // Each adapter takes random draws here, so adding an adapter shifts every later random value in
  // the document.
  add_property(out, 16, "credentialName", fmt::format("{}_{}", random.word(), random.token(6)));
  add_property(out, 16, "cmdVariantUri",
               fmt::format("ctype::AdapterVariant/cname::sap:{}/tp::{}/mp::{}/direction::{}/"
                           "version::1.4.3",
                           adapter.component_type, adapter.transport_protocol,
                           adapter.message_protocol, direction_name(adapter.side)));
  add_property(out, 16, "direction", direction_name(adapter.side));
  out += "            </bpmn2:extensionElements>\n        </bpmn2:messageFlow>\n";
}

// One integration step of the process, with the shape that draws it.
struct Step {
  std::string process;
  std::string diagram;
};

// Writes 2 to 5 rows. The markup is already escaped as &lt; and &gt;, because add_property inserts
// values as they are.
[[nodiscard]] std::string content_table(RandomText& random) {
  std::string table;
  const std::uint64_t rows = 2 + random.below(4);
  for (std::uint64_t row = 0; row < rows; ++row) {
    fmt::format_to(std::back_inserter(table),
                   "&lt;row&gt;&lt;cell id='Action'&gt;Create&lt;/cell&gt;&lt;cell id='Type'&gt;"
                   "expression&lt;/cell&gt;&lt;cell id='Value'&gt;${{header.{}{}}}&lt;/cell&gt;"
                   "&lt;cell id='Default'&gt;{}&lt;/cell&gt;&lt;cell id='Name'&gt;{}{}&lt;/cell&gt;"
                   "&lt;cell id='Datatype'&gt;{}&lt;/cell&gt;&lt;/row&gt;",
                   random.word(), random.below(100), random.token(12), random.word(), random.word(),
                   random.token(12));
  }
  return table;
}

// The ids of one step: its incoming sequence flow, its own, its outgoing sequence flow and the
// next step.
struct StepIds {
  // For the first step this is 1, matching SequenceFlow_1 from the start event.
  std::uint64_t incoming;
  std::uint64_t step;
  std::uint64_t flow;
  std::uint64_t next;
};

[[nodiscard]] std::uint64_t random_id(RandomText& random) {
  // Always eight digits, from 10000000 to 99999999.
  return 10'000'000 + random.below(90'000'000);
}

[[nodiscard]] Step make_step(std::size_t number, const StepIds& ids, RandomText& random) {
  // The columns are display name, activityType and the tail of the variant URI.
  static constexpr std::string_view kinds[][3] = {
      {"Content Modifier", "Enricher", "Enricher/version::1.4.2"},
      {"Groovy Script", "Script", "GroovyScript/version::1.0.1"},
      {"Message Mapping", "Mapping", "MessageMapping/version::1.0.6"},
      {"XSLT Mapping", "Mapping", "XSLTMapping/version::1.1.2"},
      {"Write Variables", "Variables", "Variables/version::1.0.3"},
  };
  const auto& kind = kinds[random.below(std::size(kinds))];
  Step step;
  fmt::format_to(std::back_inserter(step.process),
                 "        <bpmn2:callActivity id=\"CallActivity_{}\" name=\"{} {}\">\n"
                 "            <bpmn2:extensionElements>\n",
                 ids.step, kind[0], number);
  add_property(step.process, 16, "activityType", kind[1]);
  add_property(step.process, 16, "componentVersion", "1.4");
  add_property(step.process, 16, "cmdVariantUri",
               fmt::format("ctype::FlowstepVariant/cname::{}", kind[2]));
  add_property(step.process, 16, "propertyTable", content_table(random));
  add_property(step.process, 16, "expression",
               fmt::format("/{}:{}/{}", random.word(), random.token(90), random.word()));
  add_property(step.process, 16, "script",
               fmt::format("{}{}_{}.groovy", random.word(), random.word(), random.below(1000)));
  // The step ends with its outgoing sequence flow, which targets ids.next before any step has that
  // id. The chaining in make_flow_document makes it the next step's own id.
  fmt::format_to(
      std::back_inserter(step.process),
      "            </bpmn2:extensionElements>\n"
      "            <bpmn2:incoming>SequenceFlow_{0}</bpmn2:incoming>\n"
      "            <bpmn2:outgoing>SequenceFlow_{1}</bpmn2:outgoing>\n"
      "        </bpmn2:callActivity>\n"
      "        <bpmn2:sequenceFlow id=\"SequenceFlow_{1}\" sourceRef=\"CallActivity_{2}\" "
      "targetRef=\"CallActivity_{3}\"/>\n",
      ids.incoming, ids.flow, ids.step, ids.next);
  // Shapes land at x 200–4199 and y 60–2059. Each edge starts at the centre of the 100 by 60 box,
  // at x + 50 and y + 30, and ends at a random nearby point.
  const std::uint64_t x = 200 + random.below(4000);
  const std::uint64_t y = 60 + random.below(2000);
  fmt::format_to(std::back_inserter(step.diagram),
                 "            <bpmndi:BPMNShape bpmnElement=\"CallActivity_{0}\" "
                 "id=\"BPMNShape_CallActivity_{0}\">\n"
                 "                <dc:Bounds height=\"60.0\" width=\"100.0\" x=\"{1}.0\" "
                 "y=\"{2}.0\"/>\n            </bpmndi:BPMNShape>\n"
                 "            <bpmndi:BPMNEdge bpmnElement=\"SequenceFlow_{3}\" "
                 "id=\"BPMNEdge_SequenceFlow_{3}\" sourceElement=\"BPMNShape_CallActivity_{0}\" "
                 "targetElement=\"BPMNShape_CallActivity_{4}\">\n"
                 "                <di:waypoint x=\"{5}.0\" xsi:type=\"dc:Point\" y=\"{6}.0\"/>\n"
                 "                <di:waypoint x=\"{7}.0\" xsi:type=\"dc:Point\" y=\"{8}.0\"/>\n"
                 "            </bpmndi:BPMNEdge>\n",
                 ids.step, x, y, ids.flow, ids.next, x + 50, y + 30, x + 50 + random.below(300),
                 y + random.below(200));
  return step;
}

// first_step must equal the id the first make_step call uses, since SequenceFlow_1 targets it.
void add_process_head(std::string& out, const FlowDesign& design, std::uint64_t first_step) {
  fmt::format_to(std::back_inserter(out),
                 "    <bpmn2:process id=\"Process_1\" name=\"Integration Process {}\">\n"
                 "        <bpmn2:extensionElements>\n",
                 design.name);
  add_property(out, 12, "transactionTimeout", "30");
  add_property(out, 12, "componentVersion", "1.1");
  add_property(out, 12, "cmdVariantUri",
               "ctype::FlowElementVariant/cname::IntegrationProcess/version::1.1.3");
  add_property(out, 12, "transactionalHandling", "Required");
  out +=
      "        </bpmn2:extensionElements>\n"
      "        <bpmn2:startEvent id=\"StartEvent_2\" name=\"Start\">\n"
      "            <bpmn2:outgoing>SequenceFlow_1</bpmn2:outgoing>\n"
      "            <bpmn2:messageEventDefinition/>\n        </bpmn2:startEvent>\n"
      "        <bpmn2:sequenceFlow id=\"SequenceFlow_1\" sourceRef=\"StartEvent_2\" "
      "targetRef=\"CallActivity_";
  out += std::to_string(first_step) + "\"/>\n";
  // Only receivers get a service task, numbered by adapter position so that ServiceTask_n matches
  // the receiver's message flow. For Webshop_Orders the tasks are ServiceTask_2 and ServiceTask_3.
  for (std::size_t index = 0; index < design.adapters.size(); ++index) {
    if (design.adapters[index].side != AdapterSide::receiver) continue;
    fmt::format_to(std::back_inserter(out),
                   "        <bpmn2:serviceTask id=\"ServiceTask_{0}\" name=\"Send {0}\">\n"
                   "            <bpmn2:extensionElements>\n",
                   index + 1);
    add_property(out, 16, "activityType", "ExternalCall");
    add_property(out, 16, "cmdVariantUri",
                 "ctype::FlowstepVariant/cname::ExternalCall/version::1.0.4");
    out += "            </bpmn2:extensionElements>\n        </bpmn2:serviceTask>\n";
  }
}

// Closes the plane, the diagram and the definitions after the shapes.
constexpr std::string_view document_tail =
    "        </bpmndi:BPMNPlane>\n    </bpmndi:BPMNDiagram>\n</bpmn2:definitions>\n";

}  // namespace

std::string make_flow_document(const FlowDesign& design, std::size_t size, std::uint64_t seed) {
  // One stream serves the whole document and is consumed in the order below, so the same design,
  // size and seed give the same text.
  RandomText random(seed);
  std::string head(document_head);
  add_collaboration_properties(head);
  add_participants(head, design);
  for (std::size_t index = 0; index < design.adapters.size(); ++index) {
    // Message flows draw from the stream before the step ids, so their random names come first.
    add_message_flow(head, design.adapters[index], index + 1, random);
  }
  head += "    </bpmn2:collaboration>\n";
  // incoming starts at 1 to match SequenceFlow_1, and step, flow and next are random ids.
  StepIds ids{1, random_id(random), random_id(random), random_id(random)};
  add_process_head(head, design, ids.step);

  std::string steps;
  std::string shapes;
  std::size_t number = 1;
  // The estimated fixed part is the head, the tail and 400 bytes for the end event and the diagram
  // opening, which are written after the loop.
  const std::size_t fixed = head.size() + document_tail.size() + 400;
  // A do-while, so even a size of 0 yields one step.
  do {
    Step step = make_step(number++, ids, random);
    steps += step.process;
    shapes += step.diagram;
    // This shifts along the chain: the step's outgoing flow becomes the next incoming flow, and
    // its target becomes the next step. Example: {1, A, B, C} writes CallActivity_A from
    // SequenceFlow_1 out through SequenceFlow_B to C, then {B, C, D, E} writes CallActivity_C.
    ids = {ids.flow, ids.next, random_id(random), random_id(random)};
  } while (fixed + steps.size() + shapes.size() < size);

  std::string document = std::move(head);
  // The reservation comes from the estimate, so it is off by the gap between the 400 bytes allowed
  // and the real end event and diagram opening text.
  document.reserve(fixed + steps.size() + shapes.size());
  document += steps;
  // After the loop, ids.step is the id the last step targets, so the end event takes that id and
  // its incoming is the last outgoing flow. With one step, the end event is CallActivity_C from
  // SequenceFlow_B.
  fmt::format_to(std::back_inserter(document),
                 "        <bpmn2:endEvent id=\"CallActivity_{}\" name=\"End\">\n"
                 "            <bpmn2:incoming>SequenceFlow_{}</bpmn2:incoming>\n"
                 "            <bpmn2:messageEventDefinition/>\n        </bpmn2:endEvent>\n"
                 "    </bpmn2:process>\n"
                 "    <bpmndi:BPMNDiagram id=\"BPMNDiagram_1\" name=\"Default Collaboration "
                 "Diagram\">\n"
                 "        <bpmndi:BPMNPlane bpmnElement=\"Collaboration_1\" id=\"BPMNPlane_1\">\n",
                 ids.step, ids.incoming);
  // The shapes go inside the plane opened just above, and the tail then closes it.
  document += shapes;
  document += document_tail;
  return document;
}

}  // namespace korvi::demo
