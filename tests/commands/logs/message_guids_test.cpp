/*
 * collect_message_guids adds each entry's guid to the seen set. Empty input and already-seen guids
 * change nothing. Repeats are stored once, and guids differing only in letter case stay distinct.
 */
#include "commands/logs/message_guids.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvi {
namespace {

MessageLogEntry entry(std::string guid) {
  return {std::move(guid), "Flow", "COMPLETED", std::nullopt, std::nullopt};
}

TEST(CollectMessageGuids, AddsEachGuidOnceAndKeepsLetterCase) {
  SeenMessageGuids seen = {"old"};
  collect_message_guids(seen, {});
  EXPECT_EQ(seen, (SeenMessageGuids{"old"}));
  collect_message_guids(seen, {entry("A1"), entry("a1"), entry("A1"), entry("old")});
  EXPECT_EQ(seen, (SeenMessageGuids{"old", "A1", "a1"}));
}

}  // namespace
}  // namespace korvi
