/*
 * Tests extract_adapters, which parses an .iflw document and yields one Adapter per message flow
 * whose side can be told, along with the MessageFlows reader and the name filters. The helpers
 * build documents as strings: definitions wraps a body in a root that binds the bpmn2 and ifl
 * prefixes, and extracted turns the result into a one-line listing or the error text. The cases
 * pin down how the side is chosen, which participants and properties count, how namespaces and
 * repeated ids are handled, and which documents are refused.
 */
#include "adapters/adapter_extraction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "adapter_listing.hpp"
#include "adapters/message_flows.hpp"
#include "support/fixtures.hpp"
#include "support/thrown_error.hpp"

namespace korvi {
namespace {

// The UTF-8 declaration here is what the encoding test replaces. Every bpmn2 and ifl name in the
// other helpers relies on the two prefix bindings made here.
std::string definitions(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bpmn2:definitions"
         " xmlns:bpmn2=\"http://www.omg.org/spec/BPMN/20100524/MODEL\""
         " xmlns:ifl=\"http:///com.sap.ifl.model/Ifl.xsd\">" +
         body + "</bpmn2:definitions>";
}

std::string participant(const std::string& id, const std::string& type) {
  return "<bpmn2:participant id=\"" + id + "\" ifl:type=\"" + type + "\"/>";
}

// Builds a key and value pair exactly as given, with no escaping, so tests can pass entities,
// CDATA or comments as the value.
std::string property(const std::string& key, const std::string& value) {
  return "<ifl:property><key>" + key + "</key><value>" + value + "</value></ifl:property>";
}

// A message flow with these attributes (given verbatim) and one extension element of properties.
std::string flow(const std::string& attributes, const std::string& properties) {
  return "<bpmn2:messageFlow " + attributes + "><bpmn2:extensionElements>" + properties +
         "</bpmn2:extensionElements></bpmn2:messageFlow>";
}

// The adapters as "Sender:HTTPS Receiver:N/A", or the error with its causes.
std::string extracted(const std::string& document) {
  std::string listed;
  const std::string error =
      test::thrown_error([&] { listed = test::adapter_listing(extract_adapters(document)); });
  // thrown_error yields the text "no error" when the call returns normally, so any other text is
  // the failure with its causes.
  return error == "no error" ? listed : error;
}

// Three participants for flows whose side follows from their ends: S is an endpoint sender, R an
// endpoint receiver and P the process.
const std::string kEnds = participant("S", "EndpointSender") +
                          participant("R", "EndpointReceiver") +
                          participant("P", "IntegrationProcess");

TEST(ExtractAdapters, TellsTheSideByParticipantsThenByDirection) {
  // A flow from an EndpointSender is a sender, and one into an EndpointReceiver is a receiver; the
  // sender rule wins when both hold. Otherwise the direction property decides, and it must read
  // exactly Sender or Receiver, with no change of case and no spaces trimmed. A flow whose side
  // stays unknown yields nothing, and one without a ComponentType property is listed as N/A.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {kEnds + flow("id=\"1\" sourceRef=\"S\" targetRef=\"R\"", property("ComponentType", "A")),
       "Sender:A"},
      {kEnds + flow("id=\"1\" sourceRef=\"P\" targetRef=\"R\"", property("ComponentType", "B")),
       "Receiver:B"},
      {kEnds + flow("id=\"1\" sourceRef=\"R\" targetRef=\"S\"", property("direction", "Sender")),
       "Sender:N/A"},
      {participant("R2", "EndpointRecevier") +
           flow("id=\"1\" sourceRef=\"Task_1\" targetRef=\"R2\"",
                property("direction", "Receiver") + property("ComponentType", "SFTP")),
       "Receiver:SFTP"},
      {flow("id=\"1\" sourceRef=\"nobody\"", property("direction", "receiver")), ""},
      {flow("id=\"1\"", property("direction", " Receiver")), ""},
      {flow("id=\"1\"", property("direction", "Receiver ")), ""},
      {flow("id=\"1\"", property("ComponentType", "HTTP")), ""},
      {participant("S", "") + flow("id=\"1\" sourceRef=\"S\"", property("direction", "Sender")),
       "Sender:N/A"},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(extracted(definitions(body)), expected);
}

TEST(ExtractAdapters, KeepsComponentTypesAsWritten) {
  const std::string to_receiver = "sourceRef=\"P\" targetRef=\"R\"";
  // An empty or missing value still gives an empty type rather than N/A, and spaces are kept.
  // Entities and CDATA are resolved, a repeated ComponentType takes the last value, and a property
  // with an empty key is skipped.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {flow(to_receiver, property("ComponentType", "")), "Receiver:"},
      {flow(to_receiver, "<ifl:property><key>ComponentType</key></ifl:property>"), "Receiver:"},
      {flow(to_receiver, property("ComponentType", " HTTP ")), "Receiver: HTTP "},
      {flow(to_receiver, property("ComponentType", "A&amp;B")), "Receiver:A&B"},
      {flow(to_receiver, property("ComponentType", "<![CDATA[<Mail>]]>")), "Receiver:<Mail>"},
      {flow(to_receiver, property("ComponentType", "<!-- c -->Mail")), "Receiver:"},
      {flow(to_receiver, property("ComponentType", "A") + property("ComponentType", "B")),
       "Receiver:B"},
      {flow(to_receiver, property("", "ignored") + property("ComponentType", "C")), "Receiver:C"},
  };
  for (const auto& [body, expected] : cases) {
    EXPECT_EQ(extracted(definitions(kEnds + body)), expected);
  }
}

TEST(ExtractAdapters, ReadsTheDocumentAsUtf8WhateverItsDeclarationNames) {
  const std::string document = definitions(
      kEnds + flow("sourceRef=\"P\" targetRef=\"R\"", property("ComponentType", "Überweisung")));
  // The replacement lands in the XML declaration, the first place UTF-8 occurs, yet the bytes are
  // still read as UTF-8 and the umlaut survives.
  for (const std::string declared : {"ISO-8859-1", "UTF-16", "US-ASCII"}) {
    std::string text = document;
    text.replace(text.find("UTF-8"), 5, declared);
    EXPECT_EQ(extracted(text), "Receiver:Überweisung") << declared;
  }
}

TEST(ExtractAdapters, PassesOverRepeatedIdsOnly) {
  const std::string to_receiver = "sourceRef=\"P\" targetRef=\"R\"";
  // A flow whose id was already seen is skipped, even when the first holder of that id yielded no
  // adapter, as the second case shows. Flows with no id or an empty id are never treated as
  // repeats.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {flow("id=\"M\" " + to_receiver, property("ComponentType", "A")) +
           flow("id=\"M\" " + to_receiver, property("ComponentType", "B")),
       "Receiver:A"},
      {flow("id=\"M\"", property("ComponentType", "A")) +
           flow("id=\"M\" " + to_receiver, property("ComponentType", "B")),
       ""},
      {flow(to_receiver, property("ComponentType", "A")) +
           flow(to_receiver, property("ComponentType", "B")) +
           flow("id=\"\" " + to_receiver, property("ComponentType", "C")) +
           flow("id=\"\" " + to_receiver, property("ComponentType", "C")),
       "Receiver:A Receiver:B Receiver:C Receiver:C"},
  };
  for (const auto& [body, expected] : cases) {
    EXPECT_EQ(extracted(definitions(kEnds + body)), expected);
  }
}

TEST(ExtractAdapters, FindsParticipantTypes) {
  const std::string from_x = flow("sourceRef=\"X\"", property("ComponentType", "T"));
  // Of two participants with one id, the later type counts. Within one participant, the cases
  // expect the first ifl:type found to decide, attribute before nested key, even when its value is
  // absent or empty. A nested key matches only when exact and may sit at any depth. A participant
  // lacking an id attribute is never matched, while one with an empty id matches a flow with no
  // sourceRef.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {participant("X", "Receiver") + participant("X", "EndpointSender") + from_x, "Sender:T"},
      {participant("X", "EndpointSender") + participant("X", "Receiver") + from_x, ""},
      {"<bpmn2:participant ifl:type=\"EndpointSender\"/>" +
           flow("sourceRef=\"\"", property("ComponentType", "T")),
       ""},
      {participant("", "EndpointSender") + flow("", property("ComponentType", "T")), "Sender:T"},
      {"<bpmn2:participant id=\"X\" type=\"EndpointSender\"/>" + from_x, ""},
      {"<bpmn2:participant id=\"X\"><bpmn2:extensionElements><ifl:property><key>ifl:type</key>"
       "<!-- kept apart --><value>EndpointSender</value></ifl:property>"
       "</bpmn2:extensionElements></bpmn2:participant>" +
           from_x,
       "Sender:T"},
      {"<bpmn2:participant id=\"X\"><a><b><key>ifl:type</key><value>EndpointSender</value></b></a>"
       "</bpmn2:participant>" +
           from_x,
       "Sender:T"},
      {"<bpmn2:participant id=\"X\"><p><key> ifl:type</key><value>EndpointSender</value></p>"
       "</bpmn2:participant>" +
           from_x,
       ""},
      {"<bpmn2:participant id=\"X\"><p><key>ifl:type</key><other>EndpointSender</other></p>"
       "<p><key>ifl:type</key><value>EndpointSender</value></p></bpmn2:participant>" +
           from_x,
       ""},
      {"<bpmn2:participant id=\"X\"><p><key>ifl:type</key><value/></p></bpmn2:participant>" +
           from_x,
       ""},
      {"<bpmn2:participant id=\"X\" ifl:type=\"\"><p><key>ifl:type</key>"
       "<value>EndpointSender</value></p></bpmn2:participant>" +
           from_x,
       ""},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(extracted(definitions(body)), expected);
}

TEST(ExtractAdapters, MatchesElementsByNamespace) {
  const std::string other = "xmlns:o=\"urn:other\"";
  // Participants, flows, extension elements and properties count only in their own namespace,
  // whatever the prefix, while the key element matches by local name in any namespace. A property
  // must sit directly in the flow's first extension element, and its key directly in the property.
  // A first, empty extension element hides the second.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<o:participant " + other + " id=\"X\" ifl:type=\"EndpointSender\"/>" +
           flow("sourceRef=\"X\"", property("ComponentType", "T")),
       ""},
      {"<o:messageFlow " + other + "><bpmn2:extensionElements>" + property("direction", "Sender") +
           "</bpmn2:extensionElements></o:messageFlow>",
       ""},
      {"<bpmn2:messageFlow><o:extensionElements " + other + ">" + property("direction", "Sender") +
           "</o:extensionElements></bpmn2:messageFlow>",
       ""},
      {flow("", "<o:property " + other + "><key>direction</key><value>Sender</value></o:property>"),
       ""},
      {flow("", "<ifl:property><o:key " + other +
                    ">direction</o:key><value>Sender</value>"
                    "</ifl:property>"),
       "Sender:N/A"},
      {flow("", "<ifl:property><x><key>direction</key><value>Sender</value></x></ifl:property>"),
       ""},
      {flow("", "<x>" + property("direction", "Sender") + "</x>"), ""},
      {"<bpmn2:messageFlow><bpmn2:extensionElements/><bpmn2:extensionElements>" +
           property("direction", "Sender") + "</bpmn2:extensionElements></bpmn2:messageFlow>",
       ""},
      {"<m:messageFlow xmlns:m=\"http://www.omg.org/spec/BPMN/20100524/MODEL\">"
       "<m:extensionElements><f:property xmlns:f=\"http:///com.sap.ifl.model/Ifl.xsd\">"
       "<key>direction</key><value>Receiver</value></f:property></m:extensionElements>"
       "</m:messageFlow>",
       "Receiver:N/A"},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(extracted(definitions(body)), expected);
}

TEST(ExtractAdapters, RefusesWhatIsNoNamespaceWellFormedDocument) {
  // Document type declarations are refused outright, and each parse error names its line and
  // column. A well-formed document whose participant and messageFlow elements lie in another
  // namespace gives an empty list, not an error.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<!DOCTYPE d [<!ENTITY e \"x\">]><d/>",
       "failed to parse .iflw XML\ncaused by: document type declarations are not allowed at line 1 "
       "column 13"},
      {"<d><unclosed></d>",
       "failed to parse .iflw XML\ncaused by: mismatched tag at line 1 column 16"},
      {"<u:d/>", "failed to parse .iflw XML\ncaused by: unbound prefix at line 1 column 1"},
      {"", "failed to parse .iflw XML\ncaused by: no element found at line 1 column 1"},
  };
  for (const auto& [document, expected] : cases) EXPECT_EQ(extracted(document), expected);
  EXPECT_EQ(extracted("<d xmlns=\"urn:x\"><participant/><messageFlow/></d>"), "");
}

TEST(MessageFlows, ReadThePropertiesOfTheFirstExtensionElementOnly) {
  MessageFlows passes;
  // Feeds the parse events straight to a MessageFlows collector, so the fields of each flow can be
  // checked rather than the adapters made from them.
  read_xml_text_events(
      definitions("<bpmn2:messageFlow id=\"M\" sourceRef=\"S\" targetRef=\"R\">"
                  "<bpmn2:extensionElements>" +
                  property("direction", "Sender") + property("ComponentType", "") +
                  property("direction", "Receiver") +
                  "<ifl:property><value>no key</value></ifl:property>"
                  "<ifl:property><key></key><value>empty key</value></ifl:property>"
                  "<ifl:property><key>ComponentType</key><key>x</key><value>A</value>"
                  "<value>B</value></ifl:property></bpmn2:extensionElements>"
                  "<bpmn2:extensionElements>" +
                  property("direction", "Sender") +
                  "</bpmn2:extensionElements></bpmn2:messageFlow>"
                  "<bpmn2:messageFlow><bpmn2:extensionElements>" +
                  property("ComponentType", "SFTP") +
                  "</bpmn2:extensionElements></bpmn2:messageFlow>"),
      passes);
  ASSERT_EQ(passes.flows().size(), 2U);
  const MessageFlow& first = passes.flows()[0];
  EXPECT_EQ(std::tie(first.id, first.source_ref, first.target_ref), std::tie("M", "S", "R"));
  // Within the first extension element, a repeated direction keeps the last value, and properties
  // without a key or with an empty one are skipped. A property with two keys and two values is
  // read as its first key with its first value. The second extension element is not read.
  EXPECT_EQ(first.direction, "Receiver");
  EXPECT_EQ(first.component_type, "A");
  const MessageFlow& second = passes.flows()[1];
  // A flow without attributes reads them as empty strings, and with no direction property,
  // direction stays empty rather than holding an empty string.
  EXPECT_EQ(std::tie(second.id, second.source_ref, second.target_ref), std::tie("", "", ""));
  EXPECT_EQ(second.direction, std::nullopt);
  EXPECT_EQ(second.component_type, "SFTP");
}

TEST(AdapterNames, KeepOneSideInOrderWithRepetitions) {
  const std::vector<Adapter> adapters = {{"HTTPS", AdapterDirection::Sender},
                                         {"SFTP", AdapterDirection::Receiver},
                                         {"HTTPS", AdapterDirection::Sender},
                                         {"N/A", AdapterDirection::Receiver},
                                         {"AMQP", AdapterDirection::Sender}};
  // Each filter keeps its own side's names in list order with repeats; an empty list gives an
  // empty result.
  EXPECT_EQ(sender_adapter_names(adapters),
            (std::vector<std::string_view>{"HTTPS", "HTTPS", "AMQP"}));
  EXPECT_EQ(receiver_adapter_names(adapters), (std::vector<std::string_view>{"SFTP", "N/A"}));
  EXPECT_EQ(sender_adapter_names({}), std::vector<std::string_view>{});
}

// Seven message flows: senders from endpoint participants, receivers told by their direction
// property (the service spells the receiver participant type "EndpointRecevier"), two flows to
// one receiver, a receiver in a local process, a sender that ends at a polling task.
TEST(ExtractAdapters, ReadsARealisticFlowDocument) {
  const std::vector<Adapter> adapters =
      extract_adapters(test::read_fixture("iflw/order_replication.iflw"));
  const std::vector<Adapter> expected = {
      {"HTTPS", AdapterDirection::Sender},      {"IDOC", AdapterDirection::Receiver},
      {"Mail", AdapterDirection::Receiver},     {"PollingSFTP", AdapterDirection::Sender},
      {"HCIOData", AdapterDirection::Receiver}, {"HCIOData", AdapterDirection::Receiver},
      {"AMQP", AdapterDirection::Sender},
  };
  // Order and repeats follow the document, so the two flows to one receiver give two HCIOData
  // entries.
  EXPECT_EQ(adapters, expected);
  EXPECT_EQ(sender_adapter_names(adapters),
            (std::vector<std::string_view>{"HTTPS", "PollingSFTP", "AMQP"}));
  EXPECT_EQ(receiver_adapter_names(adapters),
            (std::vector<std::string_view>{"IDOC", "Mail", "HCIOData", "HCIOData"}));
}

}  // namespace
}  // namespace korvi
