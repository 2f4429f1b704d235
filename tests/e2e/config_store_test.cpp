#include <gtest/gtest.h>
#include <sys/stat.h>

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

// A store that is a FIFO would block the read, one that leads to /dev/zero would grow without end:
// both are refused at once, before anything is read (the process time-out would end a hang).
TEST(TenantCommands, RefuseAStoreThatIsNoRegularFile) {
  for (const bool fifo : {true, false}) {
    const KorviHome home;
    std::filesystem::create_directories(home.config_dir());
    if (fifo) {
      ASSERT_EQ(::mkfifo(store_path(home).c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", store_path(home));
    }
    const ProcessResult result = home.run({"list", "packages"}, {}, {}, 10);
    EXPECT_EQ(result.err,
              store_refusal(home, store_path(home).string() + " is not a regular file"));
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 1);
  }
}

}  // namespace
}  // namespace korvi::test
