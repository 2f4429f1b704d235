/*
 * Tests collect_configuration_entries on Atom feeds built from entry fragments: which entries
 * yield parameters, and that deeply nested entries are read without a whole-subtree search per
 * entry.
 */
#include "tenant/configuration_entries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/atom_feed.hpp"

namespace korvi {
namespace {

using test::atom_entry;
using test::atom_feed;

TEST(CollectConfigurationEntries, ReadsKeyAndValueOfEveryEntry) {
  // These cases expect keys trimmed, a missing key or value read as empty, entries with neither
  // (or a blank key and empty value) dropped, duplicates kept, only an entry's first properties
  // read, and names matched by local name, case-sensitively.
  const std::vector<test::CollectCase<ConfigurationParameter>> cases = {
      {"", {}},
      {"<entry><id>1</id></entry><entry/>", {}},
      {atom_entry(
           "<d:ParameterKey> host </d:ParameterKey><d:ParameterValue>a.b</d:ParameterValue>"),
       {{"host", "a.b"}}},
      {atom_entry("<d:ParameterKey>only</d:ParameterKey>") +
           atom_entry("<d:ParameterValue>v</d:ParameterValue>"),
       {{"only", ""}, {"", "v"}}},
      {atom_entry("<d:ParameterKey>a</d:ParameterKey>") +
           atom_entry("<d:ParameterKey> </d:ParameterKey><d:ParameterValue/>") +
           atom_entry("<d:DataType>xsd:string</d:DataType>") +
           atom_entry("<d:ParameterKey>a</d:ParameterKey>"),
       {{"a", ""}, {"a", ""}}},
      {"<entry><m:properties/><m:properties><d:ParameterKey>k</d:ParameterKey></m:properties>"
       "</entry>",
       {}},
      {"<Entry><m:properties><d:ParameterKey>k</d:ParameterKey></m:properties></Entry>"
       "<x:entry xmlns:x=\"urn:x\"><properties><ParameterKey>k</ParameterKey></properties>"
       "</x:entry>",
       {{"k", ""}}},
  };
  for (const auto& [entries, parameters] : cases) {
    EXPECT_EQ(collect_configuration_entries(atom_feed(entries)), parameters) << entries;
  }
}

// Entries nested 200 000 deep, each with its properties after the next entry: the first
// properties in document order inside every entry is the innermost one's, and a walk that
// searches each entry's whole subtree for it takes quadratic time.
TEST(CollectConfigurationEntries, ReadsDeeplyNestedEntriesInOnePass) {
  constexpr std::size_t depth = 200'000;
  std::string entries;
  for (std::size_t level = 0; level < depth; ++level) entries += "<entry><link>";
  // Counts down so that the first closing properties carry the innermost key, k199999.
  for (std::size_t level = depth; level-- > 0;) {
    entries += "</link><m:properties><d:ParameterKey>k" + std::to_string(level) +
               "</d:ParameterKey><d:ParameterValue>v</d:ParameterValue></m:properties></entry>";
  }
  // Every entry's first properties in document order is the innermost one's, so all 200 000
  // records are k199999 with v; at depth 2 both would be k1 with v.
  const std::vector<ConfigurationParameter> expected(depth, {"k" + std::to_string(depth - 1), "v"});
  EXPECT_EQ(collect_configuration_entries(atom_feed(entries)), expected);
}

}  // namespace
}  // namespace korvi
