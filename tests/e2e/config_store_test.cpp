#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/store_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

// Every command that works on a tenant loads the store before it checks anything of its own.
TEST(TenantCommands, NeedAUsableStoreFirst) {
  const std::vector<std::vector<std::string>> commands = {
      {"list", "packages"},
      {"list", "iflows", "pkg"},
      {"list", "service-endpoints"},
      {"list", "configurations"},
      {"get", "iflow", "flow", "1.0"},
      {"deploy"},
      {"deploy", "iflow", "flow", "1.0"},
      {"logs", "--api-key", "key"},
  };
  for (const auto& args : commands) {
    for (const std::optional<std::string>& store : {std::optional<std::string>(), {"{}"}}) {
      const KorviHome home;
      if (store) home.write_file(store_file(home), *store);
      const ProcessResult result = home.run(args);
      const std::optional<std::string> cause =
          store ? std::nullopt : std::optional<std::string>("No such file or directory");
      EXPECT_EQ(result.err, store_refusal(home, cause)) << args.front();
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.status, 1);
    }
  }
}

}  // namespace
}  // namespace korvi::test
