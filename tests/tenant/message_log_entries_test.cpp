/*
 * Checks that collect_message_log_entries gives one entry, in feed order, per entry whose
 * MessageGuid has non-blank text. Values are trimmed, and an empty, self-closed or blank value
 * becomes nullopt. A missing or blank guid drops the whole entry, a lower-case "messageGuid" does
 * not match, and repeated guids are each kept.
 */
#include "tenant/message_log_entries.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/atom_feed.hpp"

namespace korvi {
namespace {

using test::atom_entry;
using test::atom_feed;

TEST(CollectMessageLogEntries, ReadsEveryEntryWithAMessageGuid) {
  // The empty case shows that a feed with no entries yields no logs; a Status of " COMPLETED\n"
  // comes back trimmed.
  const std::vector<test::CollectCase<MessageLogEntry>> cases = {
      {"", {}},
      {atom_entry("<d:MessageGuid>g1</d:MessageGuid><d:IntegrationFlowName>Flow</d:"
                  "IntegrationFlowName><d:Status> COMPLETED\n</d:Status><d:LogStart>/Date(1)/"
                  "</d:LogStart><d:LogEnd>/Date(2)/</d:LogEnd>"),
       {{"g1", "Flow", "COMPLETED", "/Date(1)/", "/Date(2)/"}}},
      {atom_entry("<d:MessageGuid>g1</d:MessageGuid>") + atom_entry("<d:Status>FAILED</d:Status>") +
           atom_entry("<d:MessageGuid/><d:Status>FAILED</d:Status>") +
           atom_entry("<d:MessageGuid> \n </d:MessageGuid>") +
           atom_entry("<d:MessageGuid>g2</d:MessageGuid><d:Status/>") +
           atom_entry("<d:MessageGuid>g3</d:MessageGuid><d:Status></d:Status>") +
           atom_entry("<d:MessageGuid>g4</d:MessageGuid><d:Status>\n  \t</d:Status>"),
       {{"g1", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"g2", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"g3", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"g4", std::nullopt, std::nullopt, std::nullopt, std::nullopt}}},
      {atom_entry("<d:messageGuid>g</d:messageGuid>") +
           atom_entry("<d:MessageGuid>dup</d:MessageGuid>") +
           atom_entry("<d:MessageGuid>dup</d:MessageGuid>"),
       {{"dup", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"dup", std::nullopt, std::nullopt, std::nullopt, std::nullopt}}},
  };
  for (const auto& [entries, logs] : cases) {
    EXPECT_EQ(collect_message_log_entries(atom_feed(entries)), logs) << entries;
  }
}

}  // namespace
}  // namespace korvi
