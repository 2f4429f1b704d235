#include "tenant/atom_rows.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvi {
namespace {

struct LookupCase {
  std::string children;
  std::optional<std::string> text;
};

TEST(ChildText, ReadsTheFirstChildElementOfThatLocalName) {
  const std::vector<LookupCase> cases = {
      {"<d:Name>  x  </d:Name>", "x"},
      {"<d:Other>x</d:Other>", std::nullopt},
      {"<d:Name/>", std::nullopt},
      {"<d:Name></d:Name>", std::nullopt},
      {"<d:Name> \n\t </d:Name>", std::nullopt},
      {"<d:Name><!--c-->text</d:Name>", std::nullopt},
      {"<d:Name><?p?>text</d:Name>", std::nullopt},
      {"<d:Name>a<d:b/>c</d:Name>", "a"},
      {"<d:Name/><d:Name>x</d:Name>", std::nullopt},
      {"<d:Name>first</d:Name><d:Name>second</d:Name>", "first"},
      {"<d:Other><d:Name>x</d:Name></d:Other>", std::nullopt},
      {"<Name>plain</Name>", "plain"},
      {"<z:Name xmlns:z=\"urn:z\">other</z:Name>", "other"},
      {"<d:name>x</d:name>", std::nullopt},
      {"<!--c--><?p?>lead<d:Name>x</d:Name>", "x"},
      {"<d:Name>\xC2\xA0x  y\xE3\x80\x80</d:Name>", "x  y"},
      {"<d:Name><![CDATA[ <x> ]]></d:Name>", "<x>"},
      {"<d:Name>&amp;b&#x20;</d:Name>", "&b"},
  };
  for (const auto& [children, text] : cases) {
    const XmlDocument document = XmlDocument::parse(
        "<m:properties xmlns:m=\"urn:m\" xmlns:d=\"urn:d\">" + children + "</m:properties>");
    const XmlNode properties = *document.root_element();
    EXPECT_EQ(child_text(properties, "Name"), text.value_or("")) << children;
    EXPECT_EQ(child_text_opt(properties, "Name"), text) << children;
  }
}

TEST(FirstElementInside, FindsTheFirstAcceptedElementInsideEachNodeInDocumentOrder) {
  // Each element is named by its id; the expected text is the id of the first "p" inside it.
  const XmlDocument document = XmlDocument::parse(
      "<p id='root'><a id='a'><b id='b'><p id='p1'><p id='p2'/></p></b><p id='p3'/></a>"
      "<c id='c'><x:p xmlns:x='urn:x' id='p4'/></c><d id='d'/></p>");
  const FirstElementInside first_p(document, element_named("p"));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"root", "p1"}, {"a", "p1"}, {"b", "p1"}, {"p1", "p2"}, {"p2", ""},
      {"p3", ""},     {"c", "p4"}, {"p4", ""},  {"d", ""},
  };
  for (const auto& [id, expected] : cases) {
    std::optional<XmlNode> element;
    for (const XmlNode node : document.document_node().descendants()) {
      if (node.is_element() && node.attribute("id") == id) element = node;
    }
    ASSERT_TRUE(element) << id;
    const std::optional<XmlNode> found = first_p.of(*element);
    EXPECT_EQ(found ? std::string(*found->attribute("id")) : "", expected) << id;
  }
}

}  // namespace
}  // namespace korvi
