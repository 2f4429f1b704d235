// Every seed and every kept finding of the fuzz corpora, replayed through its fuzz entry point in
// the ordinary test builds (and so under the sanitizers of the asan preset too).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "adapters/fuzz.hpp"
#include "commands/deploy/fuzz.hpp"
#include "csv/fuzz.hpp"
#include "http/fuzz.hpp"
#include "json/fuzz.hpp"
#include "records/fuzz.hpp"
#include "support/fixtures.hpp"
#include "tenant/fuzz.hpp"
#include "xml/fuzz.hpp"
#include "zip/fuzz.hpp"

namespace korvi {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, std::function<bool(std::string_view)>> entry_points = {
    {"json_reader", fuzz_json_reader},         {"json_records", fuzz_json_records},
    {"xml_reader", fuzz_xml_reader},           {"zip_reader", fuzz_zip_reader},
    {"csv_reader", fuzz_csv_reader},           {"deploy_csv", fuzz_deploy_csv},
    {"atom_collectors", fuzz_atom_collectors}, {"adapter_extraction", fuzz_adapter_extraction},
    {"error_body_text", fuzz_error_body_text},
};

const fs::path corpus = fs::path(KORVI_TEST_FIXTURES).parent_path() / "fuzz" / "corpus";

// Seeds are valid inputs of their kind unless named "refused-…"; findings ("finding-…") are
// inputs that once broke a reader and must now only be read or refused cleanly.
TEST(FuzzCorpus, EverySeedIsReadAndEveryFindingHandled) {
  for (const auto& [target, entry_point] : entry_points) {
    ASSERT_TRUE(fs::is_directory(corpus / target)) << target;
    EXPECT_FALSE(fs::is_empty(corpus / target)) << target;
    for (const auto& file : fs::directory_iterator(corpus / target)) {
      const std::string name = file.path().filename();
      const bool read =
          entry_point(test::read_fixture(fs::path("..") / "fuzz" / "corpus" / target / name));
      if (name.starts_with("refused-")) {
        EXPECT_FALSE(read) << target << "/" << name;
      } else if (!name.starts_with("finding-")) {
        EXPECT_TRUE(read) << target << "/" << name;
      }
    }
  }
}

TEST(FuzzCorpus, EveryCorpusHasItsEntryPoint) {
  for (const auto& folder : fs::directory_iterator(corpus)) {
    EXPECT_TRUE(entry_points.contains(folder.path().filename())) << folder.path();
  }
}

}  // namespace
}  // namespace korvi
