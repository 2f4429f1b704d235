/*
 * Reads typed records out of an XML feed that has already been parsed into a node tree.
 * entry_elements lists every element whose local name is entry. collect_entry_records hands each
 * one to a reader that returns an optional record, and entries that give none are dropped. The
 * readers look at the first matching element inside an entry, found through FirstElementInside.
 * That class computes, in one backward pass over the node indices, the next accepted element at or
 * after every index, so of() answers with one array read checked against the node's subtree_end().
 * Values are the trimmed texts of child elements matched by name.
 */
#include "tree_feed_readers.hpp"

#include <string>
#include <string_view>

#include "base/text.hpp"

namespace korvi::tree_feed {
namespace {

// Matches by local name only, so a prefixed properties element in any namespace counts.
bool is_properties(const XmlNode& node) { return node.local_name() == "properties"; }

// Takes a properties element only when a direct child element named Version exists; the optional
// from first_child_element converts to bool.
bool is_endpoint_properties(const XmlNode& node) {
  return is_properties(node) && node.first_child_element("Version");
}

bool is_url(const XmlNode& node) { return node.local_name() == "Url"; }

// The trimmed text of the element's first child node when that is text; empty otherwise.
std::string element_text(const XmlNode& element) {
  return std::string(trim_white_space(element.first_child_text().value_or("")));
}

// The trimmed text of the first child element named `name`; empty without one.
std::string child_value(const XmlNode& element, std::string_view name) {
  const std::optional<XmlNode> child = element.first_child_element(name);
  return child ? element_text(*child) : std::string();
}

// A child that is present but blank after trimming gives nullopt just like a missing one, so
// callers cannot tell the two apart.
std::optional<std::string> optional_child_value(const XmlNode& element, std::string_view name) {
  std::string text = child_value(element, name);
  if (text.empty()) return std::nullopt;
  return text;
}

// The records that `read_entry` gives for the entries of `document`; entries for which it gives
// nothing are passed over.
template <typename ReadEntry>
auto collect_entry_records(const XmlDocument& document, ReadEntry&& read_entry) {
  // The record type is the value_type of the optional that read_entry returns; decltype does not
  // evaluate the call, so passing the document node here runs nothing.
  std::vector<typename decltype(read_entry(document.document_node()))::value_type> records;
  for (const XmlNode& entry : tree_feed::entry_elements(document)) {
    if (auto record = read_entry(entry)) records.push_back(std::move(*record));
  }
  return records;
}

// The records that `read_properties` gives for the first properties element inside each entry;
// entries without one, and those for which it gives nothing, are passed over.
template <typename ReadProperties>
auto collect_first_properties(const XmlDocument& document, ReadProperties&& read_properties) {
  // Built once over the whole document, so each entry's lookup is a single array read instead of a
  // walk of its subtree.
  const FirstElementInside properties(document, is_properties);
  return collect_entry_records(document,
                               [&](const XmlNode& entry) -> decltype(read_properties(entry)) {
                                 const std::optional<XmlNode> found = properties.of(entry);
                                 if (!found) return std::nullopt;
                                 return read_properties(*found);
                               });
}

std::optional<ConfigurationParameter> read_configuration(const XmlNode& properties) {
  ConfigurationParameter parameter{child_value(properties, "ParameterKey"),
                                   child_value(properties, "ParameterValue")};
  // A row is dropped only when both are blank; a key with an empty value, or a value with no key,
  // is kept.
  if (parameter.key.empty() && parameter.value.empty()) return std::nullopt;
  return parameter;
}

std::optional<MessageLogEntry> read_message_log(const XmlNode& properties) {
  std::optional<std::string> guid = optional_child_value(properties, "MessageGuid");
  // MessageGuid is the only required field; the other four stay nullopt when missing or blank.
  if (!guid) return std::nullopt;
  return MessageLogEntry{std::move(*guid), optional_child_value(properties, "IntegrationFlowName"),
                         optional_child_value(properties, "Status"),
                         optional_child_value(properties, "LogStart"),
                         optional_child_value(properties, "LogEnd")};
}

std::optional<IflowParameterRow> read_iflow_parameter(const XmlNode& properties) {
  // Never gives nullopt, so every entry with a properties element yields a row, even one whose
  // three values are all empty.
  return IflowParameterRow{child_value(properties, "ParameterKey"),
                           child_value(properties, "ParameterValue"),
                           child_value(properties, "DataType")};
}

// Like read_iflow_parameter, this never gives nullopt.
std::optional<IflowResourceRow> read_resource(const XmlNode& properties) {
  return IflowResourceRow{child_value(properties, "Name"), child_value(properties, "ResourceType")};
}

}  // namespace

std::vector<ConfigurationParameter> collect_configuration_entries(const XmlDocument& document) {
  return collect_first_properties(document, read_configuration);
}

std::vector<MessageLogEntry> collect_message_log_entries(const XmlDocument& document) {
  return collect_first_properties(document, read_message_log);
}

std::vector<ServiceEndpointRow> collect_service_endpoint_entries(const XmlDocument& document) {
  // Two indexes over the same document: one for properties elements that carry a Version child,
  // one for Url elements. Both search the entry's whole subtree, so the Url need not sit inside
  // the chosen properties element.
  const FirstElementInside properties(document, is_endpoint_properties);
  const FirstElementInside url(document, is_url);
  return collect_entry_records(
      document, [&](const XmlNode& entry) -> std::optional<ServiceEndpointRow> {
        const std::optional<XmlNode> found = properties.of(entry);
        if (!found) return std::nullopt;
        // A missing Url still yields a row, with an empty url.
        const std::optional<XmlNode> first_url = url.of(entry);
        return ServiceEndpointRow{child_value(*found, "Name"), child_value(*found, "Version"),
                                  child_value(*found, "Protocol"),
                                  first_url ? element_text(*first_url) : std::string()};
      });
}

std::vector<IflowParameterRow> collect_iflow_configuration_entries(const XmlDocument& document) {
  return collect_first_properties(document, read_iflow_parameter);
}

std::vector<IflowResourceRow> collect_resource_entries(const XmlDocument& document) {
  return collect_first_properties(document, read_resource);
}

std::vector<XmlNode> entry_elements(const XmlDocument& document) {
  std::vector<XmlNode> entries;
  // Every descendant is visited, those inside other entries included, so a nested entry is listed
  // after its parent in document order.
  for (const XmlNode node : document.document_node().descendants()) {
    if (node.is_element() && node.local_name() == "entry") entries.push_back(node);
  }
  return entries;
}

FirstElementInside::FirstElementInside(const XmlDocument& document,
                                       const std::function<bool(const XmlNode&)>& accepts)
    : document_(&document), next_(document.node_count() + 1) {
  // next starts as the node count, the sentinel meaning no accepted element at or after this
  // index.
  auto next = static_cast<std::uint32_t>(document.node_count());
  // The extra last slot lets of() read next_[index + 1] for the final node too.
  next_.back() = next;
  // Walks from the last node to the first. Example: five nodes with accepted elements at 2 and 4
  // give next_ = [2, 2, 2, 4, 4, 5].
  for (std::uint32_t index = next; index-- > 0;) {
    const XmlNode node = document.node(index);
    if (node.is_element() && accepts(node)) next = index;
    next_[index] = next;
  }
}

std::optional<XmlNode> FirstElementInside::of(const XmlNode& node) const {
  // Reading at index + 1 skips the node itself, so a node is never found inside itself.
  const std::uint32_t first = next_[node.index() + 1];
  // An index at or past subtree_end() lies outside node. With the next_ above, node 1 with
  // subtree_end 4 finds node 2, while node 2 with subtree_end 3 reads 4 and gets nullopt.
  if (first >= node.subtree_end()) return std::nullopt;
  return document_->node(first);
}

}  // namespace korvi::tree_feed
