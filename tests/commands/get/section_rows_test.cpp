/*
 * Tests how Atom feeds become table rows for the get command's configuration and resource
 * sections, each row exposing its cells through fields().
 */
#include "commands/get/section_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/atom_feed.hpp"

namespace korvi {
namespace {

using test::atom_entry;
using test::atom_feed;
using Cells = std::vector<std::vector<std::string>>;

// The cells of `rows`, in row and column order.
template <typename Row>
Cells cells_of(const std::vector<Row>& rows) {
  Cells cells;
  for (const Row& row : rows) {
    // Copying fields() into a vector lets rows of either type be compared as plain strings.
    const auto fields = row.fields();
    cells.emplace_back(fields.begin(), fields.end());
  }
  return cells;
}

// An entry yields a row when it has a properties element, even an empty one, and the row takes
// only that element's direct children, trimmed, with m:null read as empty. Only an entry's first
// properties counts, and properties outside any entry are ignored. Entry and properties match by
// local name but case-sensitively. In the last case the outer entry's first properties lies inside
// its nested entry, so the inner and outer entries both give "inner"; duplicate rows are kept.
TEST(CollectIflowConfigurationEntries, GivesARowForEveryEntryWithProperties) {
  const std::vector<test::CollectCase<std::vector<std::string>>> cases = {
      {"", {}},
      {"<entry><id>no properties</id></entry><entry/>", {}},
      {atom_entry("<d:ParameterKey> host </d:ParameterKey><d:ParameterValue>\n a.b\t"
                  "</d:ParameterValue><d:DataType>xsd:string</d:DataType>"),
       {{"host", "a.b", "xsd:string"}}},
      {atom_entry("") + atom_entry("<d:Other>x</d:Other>") +
           atom_entry("<d:ParameterKey m:null=\"true\"/><d:ParameterValue> </d:ParameterValue>"),
       {{"", "", ""}, {"", "", ""}, {"", "", ""}}},
      {atom_entry("<d:Wrapper><d:ParameterKey>nested</d:ParameterKey></d:Wrapper>"
                  "<d:DataType>xsd:int</d:DataType>"),
       {{"", "", "xsd:int"}}},
      {"<entry><m:properties><d:ParameterKey>first</d:ParameterKey></m:properties>"
       "<m:properties><d:ParameterKey>second</d:ParameterKey></m:properties></entry>",
       {{"first", "", ""}}},
      {"<m:properties><d:ParameterKey>outside</d:ParameterKey></m:properties>" +
           atom_entry("<d:ParameterKey>inside</d:ParameterKey>"),
       {{"inside", "", ""}}},
      {"<x:entry xmlns:x=\"urn:x\"><properties><ParameterKey>k</ParameterKey></properties>"
       "</x:entry><Entry><m:properties><d:ParameterKey>case</d:ParameterKey></m:properties></"
       "Entry>",
       {{"k", "", ""}}},
      {"<entry><link><entry><m:properties><d:ParameterKey>inner</d:ParameterKey></m:properties>"
       "</entry></link><m:properties><d:ParameterKey>outer</d:ParameterKey></m:properties></"
       "entry>" +
           atom_entry("<d:ParameterKey>last</d:ParameterKey>") +
           atom_entry("<d:ParameterKey>last</d:ParameterKey>"),
       {{"inner", "", ""}, {"inner", "", ""}, {"last", "", ""}, {"last", "", ""}}},
  };
  for (const auto& [entries, rows] : cases) {
    EXPECT_EQ(cells_of(collect_iflow_configuration_entries(atom_feed(entries))), rows) << entries;
  }
}

// Only Name and ResourceType become cells, trimmed. ResourceContent is ignored, an entry without
// properties gives no row, and missing fields give empty cells.
TEST(CollectResourceEntries, GivesNameAndTypeOfEveryEntryWithProperties) {
  const std::vector<test::CollectCase<std::vector<std::string>>> cases = {
      {"", {}},
      {atom_entry("<d:Name> mapping.xsl </d:Name><d:ResourceType>xslt</d:ResourceType>"
                  "<d:ResourceContent m:null=\"true\"/>") +
           "<entry><id>none</id></entry>" + atom_entry("<d:ResourceType>groovy</d:ResourceType>") +
           atom_entry(""),
       {{"mapping.xsl", "xslt"}, {"", "groovy"}, {"", ""}}},
  };
  for (const auto& [entries, rows] : cases) {
    EXPECT_EQ(cells_of(collect_resource_entries(atom_feed(entries))), rows) << entries;
  }
}

}  // namespace
}  // namespace korvi
