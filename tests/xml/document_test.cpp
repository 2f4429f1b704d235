/*
 * Checks that XmlDocument::parse turns bytes into a tree of document, element, text, comment and
 * processing-instruction nodes, compared through the indented dump of to_debug_string. It also
 * checks that parse refuses malformed input with a positioned Error that has no nested causes.
 * Other cases walk the tree through XmlNode handles, keep those handles and string views valid
 * across moves of the document, parse a feed of 300000 entries, and read fuzz_xml_reader's boolean
 * result.
 */
#include "xml/document.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "xml/fuzz.hpp"

namespace korvi {
namespace {

// One input with the exact dump to_debug_string must give: a node per line, two spaces of indent
// per level, bound names written as {uri}local.
struct TreeCase {
  std::string xml;
  std::string tree;
};

TEST(XmlDocument, KeepsEveryNodeInDocumentOrder) {
  // The XML declaration leaves no node. CR LF in text becomes \n, CDATA joins the text around it,
  // and an empty CDATA leaves no node. Literal tabs and newlines in attribute values become spaces
  // while &#9; stays a tab. xmlns="" unbinds the default namespace, and the xml prefix is bound
  // without a declaration. A Latin-1 declaration turns its one-byte character into two UTF-8
  // bytes.
  const std::vector<TreeCase> cases = {
      {"<a/>", "document\n  element a\n"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c --><?go now?><a/><!--end-->",
       "document\n  comment \" c \"\n  pi go \"now\"\n  element a\n  comment \"end\"\n"},
      {"<f:feed xmlns:f=\"urn:f\" xmlns=\"urn:d\"><entry f:id=\"1\" x=\"y\"><f:e/></entry>"
       "</f:feed>",
       "document\n  element {urn:f}feed\n    element {urn:d}entry {urn:f}id=\"1\" x=\"y\"\n"
       "      element {urn:f}e\n"},
      {"<a xmlns=\"urn:d\"><b xmlns=\"\"/></a>", "document\n  element {urn:d}a\n    element b\n"},
      {"<a xml:lang=\"en\"/>",
       "document\n  element a {http://www.w3.org/XML/1998/namespace}lang=\"en\"\n"},
      {"<a> one <![CDATA[<two> & ]]>three&amp;&lt;&#x41;&#66;\r\nfour</a>",
       "document\n  element a\n    text \" one <two> & three&<AB\\nfour\"\n"},
      {"<a>x<!--c-->y<b>z</b>w<?p?></a>",
       "document\n  element a\n    text \"x\"\n    comment \"c\"\n    text \"y\"\n"
       "    element b\n      text \"z\"\n    text \"w\"\n    pi p \"\"\n"},
      {"<a v=\"1\t&quot;2&quot;\n&#9;\"/>", "document\n  element a v=\"1 \\\"2\\\" \\t\"\n"},
      {"<a><![CDATA[]]></a>", "document\n  element a\n"},
      {"<a>caf\xC3\xA9</a>", "document\n  element a\n    text \"caf\xC3\xA9\"\n"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xE9</a>",
       "document\n  element a\n    text \"caf\xC3\xA9\"\n"},
  };
  for (const auto& [xml, tree] : cases) {
    EXPECT_EQ(to_debug_string(XmlDocument::parse(xml)), tree) << xml;
  }
}

TEST(XmlDocument, ReadsADecodedTextAsUtf8WhateverItDeclares) {
  // The bytes are already UTF-8 but declare ISO-8859-1, so parse_text keeps them as they are.
  // parse reads each of the two bytes as a Latin-1 character, turning them into four.
  const std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>caf\xC3\xA9</a>";
  EXPECT_EQ(to_debug_string(XmlDocument::parse_text(xml)),
            "document\n  element a\n    text \"caf\xC3\xA9\"\n");
  EXPECT_EQ(to_debug_string(XmlDocument::parse(xml)),
            "document\n  element a\n    text \"caf\xC3\x83\xC2\xA9\"\n");
}

struct ErrorCase {
  std::string xml;
  std::string message;
};

TEST(XmlDocument, RefusesDocumentsThatAreNotWellFormed) {
  // Columns count from 1 at the construct's start: the unbound m:b is reported at column 4, its
  // '<'. Errors at end of input, as for "<a>", point one past the last byte. Any DOCTYPE is
  // refused, even one that defines the entity used later.
  const std::vector<ErrorCase> cases = {
      {"", "no element found at line 1 column 1"},
      {"<a><m:b/></a>", "unbound prefix at line 1 column 4"},
      {"<a m:x=\"1\"/>", "unbound prefix at line 1 column 1"},
      {"<a>&nbsp;</a>", "undefined entity at line 1 column 4"},
      {"<!DOCTYPE a><a/>", "document type declarations are not allowed at line 1 column 12"},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
       "document type declarations are not allowed at line 2 column 13"},
      {"<a>\n<b></a>", "mismatched tag at line 2 column 6"},
      {"<a/><b/>", "junk after document element at line 1 column 5"},
      {"<a>", "no element found at line 1 column 4"},
      {"{\"d\":1}", "not well-formed (invalid token) at line 1 column 1"},
  };
  for (const auto& [xml, message] : cases) {
    try {
      (void)XmlDocument::parse(xml);
      ADD_FAILURE() << "parsed: " << xml;
    } catch (const Error& error) {
      EXPECT_EQ(error.message(), message) << xml;
      // A malformed document gives one flat Error, with no chain of causes.
      EXPECT_TRUE(error.causes().empty()) << xml;
    }
  }
}

// An element by its local name, text as "#text", a comment as "!comment".
std::string describe_kind(const XmlNode& node) {
  switch (node.kind()) {
    case XmlNodeKind::element:
      return std::string(node.local_name());
    case XmlNodeKind::text:
      return "#" + std::string(node.value());
    case XmlNodeKind::comment:
      return "!" + std::string(node.value());
    // Processing instructions and any other kind read as "?".
    default:
      return "?";
  }
}

TEST(XmlNode, WalksChildrenSiblingsAndDescendants) {
  const XmlDocument document = XmlDocument::parse(
      "<r xmlns:m=\"urn:m\">t<m:a k=\"v\" m:k=\"w\"><b/>u</m:a><!--c--><a>second</a></r>");
  const XmlNode root = *document.root_element();
  EXPECT_EQ(root.local_name(), "r");
  EXPECT_EQ(root.parent(), document.document_node());
  // first_child_text reads the first child only when it is text; here that is "t", before <m:a>.
  EXPECT_EQ(root.first_child_text(), "t");

  std::vector<std::string> children;
  for (const XmlNode child : root.children()) children.push_back(describe_kind(child));
  EXPECT_EQ(children, (std::vector<std::string>{"#t", "a", "!c", "a"}));

  std::vector<std::string> descendants;
  // descendants leaves out r itself and goes into m:a before its following comment, so b and u
  // come between a and !c.
  for (const XmlNode node : root.descendants()) descendants.push_back(describe_kind(node));
  EXPECT_EQ(descendants, (std::vector<std::string>{"#t", "a", "b", "#u", "!c", "a", "#second"}));

  const XmlNode first_a = *root.first_child_element("a");
  EXPECT_EQ(first_a.namespace_uri(), "urn:m");
  // Without a namespace argument, attribute matches only the unprefixed k; m:k needs "urn:m".
  EXPECT_EQ(first_a.attribute("k"), "v");
  EXPECT_EQ(first_a.attribute("k", "urn:m"), "w");
  EXPECT_EQ(first_a.attribute("z"), std::nullopt);
  // m:a starts with element b, so this gives nullopt rather than skipping ahead to u.
  EXPECT_EQ(first_a.first_child_text(), std::nullopt);
  EXPECT_EQ(first_a.first_child_element("b")->first_child(), std::nullopt);
  EXPECT_EQ(first_a.next_sibling()->kind(), XmlNodeKind::comment);
  EXPECT_EQ(first_a.next_sibling()->next_sibling()->first_child_text(), "second");
  EXPECT_EQ(first_a.next_sibling()->next_sibling()->next_sibling(), std::nullopt);
  EXPECT_EQ(root.first_child_element("x"), std::nullopt);
  EXPECT_EQ(root.next_sibling(), std::nullopt);
  EXPECT_EQ(document.document_node().parent(), std::nullopt);
}

TEST(XmlDocument, HandlesStayValidWhenTheDocumentIsMoved) {
  XmlDocument parsed = XmlDocument::parse_text("<a k=\"v\"><b>t</b></a>");
  const XmlNode root = parsed.root_element().value();
  const XmlNode text = root.first_child()->first_child().value();
  const std::string_view attribute = root.attribute("k").value();

  std::optional<XmlDocument> moved(std::move(parsed));
  XmlDocument assigned = XmlDocument::parse_text("<other/>");
  assigned = std::move(*moved);
  // Resetting destroys the moved-from document; the handles below now read through the one held by
  // assigned.
  moved.reset();

  // A handle taken before both moves equals the root fetched from the final owner, so node
  // identity travels with the storage.
  EXPECT_EQ(root, assigned.root_element());
  EXPECT_EQ(root.local_name(), "a");
  EXPECT_EQ(attribute, "v");
  EXPECT_EQ(text.value(), "t");
  EXPECT_EQ(text.parent()->local_name(), "b");
  EXPECT_EQ(to_debug_string(assigned),
            "document\n  element a k=\"v\"\n    element b\n      text \"t\"\n");
}

TEST(XmlDocument, HasNoLimitOnTheNumberOfNodes) {
  constexpr int kEntries = 300000;
  std::string xml = "<feed>";
  for (int i = 0; i < kEntries; ++i) xml += "<entry>" + std::to_string(i) + "</entry>";
  xml += "</feed>";
  const XmlDocument document = XmlDocument::parse(xml);
  // One document node and one feed element, plus an element and a text node per entry: 2 + 2 ×
  // 300000 = 600002.
  EXPECT_EQ(document.node_count(), 2 + 2 * kEntries);
  int index = 0;
  for (const XmlNode entry : document.root_element()->children()) {
    EXPECT_EQ(entry.first_child_text(), std::to_string(index++));
  }
  EXPECT_EQ(index, kEntries);
}

TEST(FuzzXmlReader, TellsWhetherTheBytesParsed) {
  EXPECT_TRUE(fuzz_xml_reader("<a b=\"c\"><!--d--><?e f?>g</a>"));
  EXPECT_FALSE(fuzz_xml_reader("<a>"));
  // The explicit length 8 keeps the NUL byte, where a plain literal would end; with it the bytes
  // do not parse.
  EXPECT_FALSE(fuzz_xml_reader(std::string_view("<a>\0</a>", 8)));
}

}  // namespace
}  // namespace korvi
