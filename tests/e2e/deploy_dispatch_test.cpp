/*
 * Runs the bare 'deploy' command in a home whose store holds the dev profile, and checks that the
 * run then fails with the usage error alone on stderr, nothing on stdout and status 1.
 */
#include <gtest/gtest.h>

#include "e2e/store_fixture.hpp"
#include "support/korvi_process.hpp"

namespace korvi::test {
namespace {

TEST(Deploy, WithNeitherSubcommandNorFileFailsOnceTheStoreIsLoaded) {
  const KorviHome home;
  home.write_file(store_file(home), dev_store);
  const ProcessResult result = home.run({"deploy"});
  EXPECT_EQ(result.err,
            "Error: provide either 'iflow <id> <version>', 'bulk <file.csv>', or a CSV file path "
            "directly\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace korvi::test
