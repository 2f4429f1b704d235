/*
 * Checks collect_service_endpoint_entries against entries shaped as the service sends them, with
 * the expanded entry points written inside an inline feed ahead of the endpoint's own properties.
 * collect flattens each row to a tuple of name, version, protocol and url so a table can state
 * whole results. The cases show that an endpoint needs a Version child, though it may be empty,
 * and that absent values come out as "". The url is the first Url in document order, so it is
 * taken from the first entry point. Entries inside the inline feed that carry a Version are
 * endpoints too.
 */
#include "tenant/service_endpoint_entries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "support/atom_feed.hpp"

namespace korvi {
namespace {

using test::atom_feed;

// An endpoint entry as the service sends it with its entry points expanded: the inline feed of
// entry points stands before the endpoint's own properties.
std::string endpoint_entry(const std::string& properties, const std::string& entry_points) {
  // The inline feed comes before content, so any entry point's Url precedes the endpoint's own
  // properties in document order.
  return "<entry><id>e</id><link rel=\"related/EntryPoints\" "
         "title=\"EntryPoints\"><m:inline><feed>" +
         entry_points +
         "</feed></m:inline></link><content type=\"application/xml\"><m:properties>" + properties +
         "</m:properties></content></entry>";
}

// Each entry point carries a Name but no Version, so on its own it gives no row.
std::string entry_point(const std::string& url) {
  return "<entry><content type=\"application/xml\"><m:properties><d:Name>ep</d:Name><d:Url>" + url +
         "</d:Url><d:Type>PROD</d:Type></m:properties></content></entry>";
}

std::string endpoint(const std::string& name, const std::string& version,
                     const std::string& protocol) {
  // Id, like Type in entry_point, is never read back into a row; it only sits among the values the
  // reader must pass over.
  return "<d:Name>" + name + "</d:Name><d:Id>" + name + "$endpointAddress=x</d:Id><d:Version>" +
         version + "</d:Version><d:Protocol>" + protocol + "</d:Protocol>";
}

using Rows = std::vector<std::tuple<std::string, std::string, std::string, std::string>>;

Rows collect(const std::string& entries) {
  Rows rows;
  for (const ServiceEndpointRow& row : collect_service_endpoint_entries(atom_feed(entries))) {
    rows.emplace_back(row.name, row.version, row.protocol, row.url);
  }
  return rows;
}

struct CollectCase {
  std::string entries;
  Rows rows;
};

// Cases to note: the inner entry in the outer/inner case makes a row of its own, and the outer
// entry's first properties are the inner ones, so the same row appears twice. "<Entry>" does not
// match, while an entry with xmlns="" and unprefixed names does.
TEST(CollectServiceEndpointEntries, ReadsOneRowPerEndpointEntry) {
  const std::vector<CollectCase> cases = {
      {"", {}},
      {endpoint_entry("<d:Name>A</d:Name><d:Protocol>SOAP</d:Protocol>", entry_point("u")), {}},
      {endpoint_entry(endpoint("A", "1.0.0", "SOAP"), entry_point(" https://t/cxf/a\n")) +
           endpoint_entry(endpoint("B", "2", "REST"), entry_point("https://t/http/b")) +
           endpoint_entry(endpoint("A", "1.0.0", "SOAP"), ""),
       {{"A", "1.0.0", "SOAP", "https://t/cxf/a"},
        {"B", "2", "REST", "https://t/http/b"},
        {"A", "1.0.0", "SOAP", ""}}},
      {endpoint_entry(endpoint("A", "1", "AS2"), entry_point("first") + entry_point("second")),
       {{"A", "1", "AS2", "first"}}},
      {endpoint_entry("<d:Name> N </d:Name><d:Version/>", entry_point("u")), {{"N", "", "", "u"}}},
      {endpoint_entry("<d:Name>outer</d:Name><d:Version>1</d:Version>",
                      "<entry><m:properties><d:Name>inner</d:Name><d:Version>2</d:Version>"
                      "</m:properties></entry>"),
       {{"inner", "2", "", ""}, {"inner", "2", "", ""}}},
      {"<Entry><m:properties><d:Version>1</d:Version></m:properties></Entry>"
       "<entry xmlns=\"\"><properties><Name>bare</Name><Version>3</Version></properties>"
       "<Url>u</Url></entry>",
       {{"bare", "3", "", "u"}}},
      {"<entry><m:properties><d:Other><d:Version>1</d:Version></d:Other></m:properties></entry>",
       {}},
  };
  for (const auto& [entries, rows] : cases) EXPECT_EQ(collect(entries), rows) << entries;
}

// Entries nested 200 000 deep, each holding its own endpoint properties, the next entry and then
// a Url: every entry's first Url in document order is that of the innermost entry, so a walk
// that searches each entry's whole subtree takes quadratic time.
TEST(CollectServiceEndpointEntries, ReadsDeeplyNestedEntriesInOnePass) {
  constexpr int depth = 200'000;
  std::string entries;
  for (int level = 0; level < depth; ++level) {
    entries += "<entry><m:properties>" + endpoint("E" + std::to_string(level), "1", "SOAP") +
               "</m:properties><link>";
  }
  for (int level = depth - 1; level >= 0; --level) {
    entries +=
        "</link><m:properties><d:Url>u" + std::to_string(level) + "</d:Url></m:properties></entry>";
  }
  Rows expected;
  // Every row expects the innermost Url, "u199999", since that Url comes first in document order
  // inside every enclosing entry.
  for (int level = 0; level < depth; ++level) {
    expected.emplace_back("E" + std::to_string(level), "1", "SOAP",
                          "u" + std::to_string(depth - 1));
  }
  EXPECT_EQ(collect(entries), expected);
}

}  // namespace
}  // namespace korvi
