#include "feed_differential.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "feed_generator.hpp"
#include "support/atom_feed.hpp"

namespace korvi::test {
namespace {

TEST(FeedReaders, GiveWhatTheTreeBasedReadersGiveOnGeneratedFeeds) {
  constexpr std::uint64_t kFeeds = 2'000;
  FeedTally tally;
  for (std::uint64_t seed = 0; seed < kFeeds; ++seed) {
    const std::string feed = generate_feed(seed);
    const FeedComparison comparison = compare_feed_readers(feed);
    ASSERT_FALSE(comparison.difference) << "seed " << seed << "\n"
                                        << feed << "\n"
                                        << *comparison.difference;
    tally.add(comparison);
  }
  // The feeds reach every reader: most of them parse, some do not, and each reader gives records
  // on many of them.
  EXPECT_GT(tally.well_formed, kFeeds * 9 / 10) << tally.summary();
  EXPECT_GT(tally.feeds - tally.well_formed, kFeeds / 50) << tally.summary();
  for (const std::size_t feeds : tally.feeds_with_records) {
    EXPECT_GT(feeds, kFeeds / 10) << tally.summary();
  }
}

std::string repeated(std::string_view text, int count) {
  std::string result;
  for (int index = 0; index < count; ++index) result += text;
  return result;
}

// Entries nested `depth` deep; each holds properties without a Version, the next entry, then
// properties with one and a Url of its level.
std::string nested_entries(int depth) {
  std::string entries;
  for (int level = 0; level < depth; ++level) {
    entries += "<entry><m:properties><d:Name>n" + std::to_string(level) +
               "</d:Name><d:MessageGuid> g </d:MessageGuid></m:properties><link>";
  }
  for (int level = depth - 1; level >= 0; --level) {
    entries += "</link><m:properties><d:Version>" + std::to_string(level) +
               "</d:Version></m:properties><d:Url>u" + std::to_string(level) + "</d:Url></entry>";
  }
  return entries;
}

struct LargeFeedCase {
  std::string name;
  std::string feed;
  std::size_t entries;
};

// Feeds past the sizes that the generator writes: deep nesting, long runs of properties that an
// entry passes over, long texts and many entries.
TEST(FeedReaders, GiveWhatTheTreeBasedReadersGiveOnLargeFeeds) {
  const std::string unversioned = "<m:properties><d:Name>x</d:Name></m:properties>";
  const std::vector<LargeFeedCase> cases = {
      {"nested entries", atom_feed(nested_entries(1000)), 1000},
      {"properties passed over",
       atom_feed("<entry>" + repeated(unversioned, 2000) + "<entry>" + repeated(unversioned, 500) +
                 "</entry><m:properties><d:Version>1</d:Version></m:properties></entry>"),
       2},
      {"long text",
       atom_feed("<entry><m:properties><d:ParameterKey>\xE3\x80\x80" +
                 repeated("a&amp;<![CDATA[b]]>&#x20;\n", 20'000) +
                 "\xC2\xA0</d:ParameterKey></m:properties></entry>"),
       1},
      {"many entries",
       atom_feed(repeated("<entry><m:properties><d:ParameterKey>k</d:ParameterKey><d:Name>n"
                          "</d:Name></m:properties></entry>",
                          5'000)),
       5'000},
  };
  for (const auto& [name, feed, entries] : cases) {
    const FeedComparison comparison = compare_feed_readers(feed);
    EXPECT_FALSE(comparison.difference) << name << "\n" << comparison.difference.value_or("");
    EXPECT_EQ(comparison.entries, entries) << name;
  }
}

}  // namespace
}  // namespace korvi::test
