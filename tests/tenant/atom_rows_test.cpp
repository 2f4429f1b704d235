/*
 * Checks child_text against the shared property cases, each wrapped in a namespaced properties
 * element.
 */
#include "tenant/atom_rows.hpp"

#include <gtest/gtest.h>

#include "tenant/property_value_cases.hpp"

namespace korvi {
namespace {

TEST(ChildText, ReadsTheFirstChildElementOfThatLocalName) {
  for (const auto& [children, text] : test::property_value_cases()) {
    const XmlDocument document = XmlDocument::parse(
        "<m:properties xmlns:m=\"urn:m\" xmlns:d=\"urn:d\">" + children + "</m:properties>");
    const XmlNode properties = *document.root_element();
    // A case with no expected text means child_text returns an empty string.
    EXPECT_EQ(child_text(properties, "Name"), text.value_or("")) << children;
  }
}

}  // namespace
}  // namespace korvi
