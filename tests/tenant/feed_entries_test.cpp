/*
 * Tests how read_feed_entries and collect_feed_rows walk small Atom feeds that atom_feed wraps
 * around the given entries. entries_seen turns each callback into an "ordinal:Name/Url" string, so
 * each table checks both the order in which entries are handed out and which properties and
 * element each one got. The cases cover how a value's text is trimmed (through the shared
 * property_value_cases table), which properties and element an entry takes when entries nest, the
 * filter on a required child, the order of collected rows, and the error text for malformed input.
 */
#include "tenant/feed_entries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/atom_feed.hpp"
#include "support/thrown_error.hpp"
#include "tenant/property_value_cases.hpp"

namespace korvi {
namespace {

using test::atom_feed;

// Each entry seen, as "ordinal:Name/Url", in the order the reader hands them out.
std::vector<std::string> entries_seen(const std::string& entries, const FeedShape& shape) {
  std::vector<std::string> seen;
  // The ordinal counts entries in the order their start tags appear, while the callback runs for
  // an inner entry before its outer one, as the nested cases below show. properties[0] is the
  // value of the shape's first name, and element is empty when no element was found.
  read_feed_entries(atom_feed(entries), shape, [&](std::size_t ordinal, FeedEntry& entry) {
    seen.push_back(std::to_string(ordinal) + ":" + entry.properties[0] + "/" + entry.element);
  });
  return seen;
}

TEST(ReadFeedEntries, ReadsEachValueAsTheTrimmedTextOfItsFirstChildNode) {
  const FeedShape shape{{"Name"}, {}, {}};
  // A case whose expected text is absent must come out as an empty Name, so the reader gives no
  // value and an empty string alike as "".
  for (const auto& [children, text] : test::property_value_cases()) {
    EXPECT_EQ(entries_seen("<entry><m:properties>" + children + "</m:properties></entry>", shape),
              std::vector<std::string>{"0:" + text.value_or("") + "/"})
        << children;
  }
}

struct EntriesCase {
  std::string entries;
  std::vector<std::string> seen;
};

const std::string p_a = "<m:properties><d:Name>a</d:Name></m:properties>";
const std::string p_b = "<m:properties><d:Name>b</d:Name></m:properties>";
const std::string versioned_c = "<m:properties><d:Name>c</d:Name><d:Version/></m:properties>";

// The cases show that an entry's first properties and its first Url are searched in document order
// across its whole subtree, nested entries included. For example,
// "<entry><link><entry>a</entry></link>b</entry>" gives "1:a/" for the inner entry and "0:a/" for
// the outer one, whose first properties lie inside the inner entry. Properties are matched by
// local name in any namespace, a Url inside properties counts, and a Url whose first child node is
// a comment yields "".
TEST(ReadFeedEntries, TakesTheFirstPropertiesAndElementInsideEachEntryInDocumentOrder) {
  const FeedShape shape{{"Name"}, {}, "Url"};
  const std::vector<EntriesCase> cases = {
      {"<entry/><entry><id/></entry>", {}},
      {"<entry>" + p_a + p_b + "</entry><entry>" + p_b + "</entry>", {"0:a/", "1:b/"}},
      {"<entry><link><entry>" + p_a + "</entry></link>" + p_b + "</entry>", {"1:a/", "0:a/"}},
      {"<entry>" + p_a + "<link><entry>" + p_b + "</entry></link></entry>", {"1:b/", "0:a/"}},
      {"<entry><m:properties><entry><m:properties><d:Name>in</d:Name></m:properties></entry>"
       "<d:Name>out</d:Name></m:properties></entry>",
       {"1:in/", "0:out/"}},
      {"<m:properties><d:Name>x</d:Name><entry>" + p_a + "</entry></m:properties>", {"0:a/"}},
      {"<entry><x:p xmlns:x='urn:x'/><x:properties xmlns:x='urn:x'><Name>ns</Name>"
       "</x:properties></entry>",
       {"0:ns/"}},
      {"<entry><Url>u0</Url>" + p_a + "<Url>u1</Url></entry>", {"0:a/u0"}},
      {"<entry>" + p_a + "<entry><a><Url> inner </Url></a>" + p_b + "</entry><Url>u</Url></entry>",
       {"1:b/inner", "0:a/inner"}},
      {"<entry><m:properties><d:Name>a</d:Name><d:Url>in-properties</d:Url></m:properties>"
       "</entry>",
       {"0:a/in-properties"}},
      {"<entry><Url><!--c-->x</Url>" + p_a + "</entry>", {"0:a/"}},
  };
  for (const auto& [entries, seen] : cases) {
    EXPECT_EQ(entries_seen(entries, shape), seen) << entries;
  }
}

// With Name and Version as the names and 1 as the required index, properties count only when they
// have a direct Version child. A Version nested under <x> does not count. When an outer properties
// element qualifies, it wins over a versioned one nested inside it ("0:a/"). A Version that
// appears only inside nested entries leaves the outer entry with nothing.
TEST(ReadFeedEntries, TakesOnlyPropertiesWithTheRequiredChild) {
  const FeedShape shape{{"Name", "Version"}, 1, {}};
  const std::vector<EntriesCase> cases = {
      {"<entry>" + p_a + "</entry>", {}},
      {"<entry>" + p_a + versioned_c + "</entry>", {"0:c/"}},
      {"<entry><m:properties><d:Name>a</d:Name>" + versioned_c + "</m:properties></entry>",
       {"0:c/"}},
      {"<entry><m:properties><d:Name>a</d:Name>" + versioned_c +
           "<d:Version/></m:properties>"
           "</entry>",
       {"0:a/"}},
      {"<entry><m:properties><d:Name>a</d:Name><x><d:Version/></x></m:properties></entry>", {}},
      {"<entry>" + p_a + "<entry>" + p_b + versioned_c + "</entry>" + p_a + "</entry>",
       {"1:c/", "0:c/"}},
      {"<entry><entry>" + p_a + "</entry>" + p_b + "</entry>", {}},
  };
  for (const auto& [entries, seen] : cases) {
    EXPECT_EQ(entries_seen(entries, shape), seen) << entries;
  }
}

// Entry 1 holds 2, which holds "skip" and 3; the inner entries close first, yet the rows follow
// start order 1, 2, 3, 4, and a nullopt from the row maker drops only that row.
TEST(CollectFeedRows, GivesTheRowsInTheOrderTheirEntriesStart) {
  const FeedShape shape{{"Name"}, {}, {}};
  const auto name_unless_skipped = [](FeedEntry& entry) -> std::optional<std::string> {
    if (entry.properties[0] == "skip") return std::nullopt;
    return entry.properties[0];
  };
  const std::string entries =
      "<entry><m:properties><d:Name>1</d:Name></m:properties><entry>"
      "<m:properties><d:Name>2</d:Name></m:properties><entry><m:properties><d:Name>skip"
      "</d:Name></m:properties></entry></entry><entry><m:properties><d:Name>3</d:Name>"
      "</m:properties></entry></entry><entry><m:properties><d:Name>4</d:Name></m:properties>"
      "</entry>";
  EXPECT_EQ(collect_feed_rows(atom_feed(entries), shape, name_unless_skipped),
            (std::vector<std::string>{"1", "2", "3", "4"}));
}

// Every refusal names the fault and ends with the line and column at which the parser stopped,
// including a rejected document type declaration and input that ends before the root closes.
TEST(ReadFeedEntries, RefusesWhatIsNoWellFormedDocumentWithTheReadersPosition) {
  const FeedShape shape{{"Name"}, {}, {}};
  const auto read = [&](const std::string& text) {
    return test::thrown_error(
        [&] { read_feed_entries(text, shape, [](std::size_t, FeedEntry&) {}); });
  };
  EXPECT_EQ(read("<feed><entry></feed>"), "mismatched tag at line 1 column 16");
  EXPECT_EQ(read("<!DOCTYPE feed><feed/>"),
            "document type declarations are not allowed at line 1 column 15");
  EXPECT_EQ(read("<feed><entry>"), "no element found at line 1 column 14");
}

}  // namespace
}  // namespace korvi
