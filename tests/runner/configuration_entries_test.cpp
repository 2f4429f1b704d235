/*
 * Tests which key and value pairs collect_configuration_entries reads from an Atom feed. Each
 * case's entries are wrapped in a full feed and parsed before collecting.
 */
#include "runner/configuration_entries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/atom_feed.hpp"

namespace korvi {
namespace {

using test::atom_entry;
using test::atom_feed;

TEST(CollectConfigurationEntries, ReadsKeyAndValueOfEveryEntry) {
  // Keys are trimmed, and a missing key or value reads as empty, but an entry left with neither is
  // skipped. Repeated keys are kept, and only an entry's first properties element is read.
  // Elements match by their exact-case local name, whatever their namespace.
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
    EXPECT_EQ(collect_configuration_entries(XmlDocument::parse(atom_feed(entries))), parameters)
        << entries;
  }
}

}  // namespace
}  // namespace korvi
