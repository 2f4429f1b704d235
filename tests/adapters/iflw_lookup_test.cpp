/*
 * Tests find_iflw_in_zip on archives built by make_test_zip. It returns the text of the first
 * entry, in archive order, whose name begins with the exact flow folder and ends in .iflw, at any
 * depth below it. Entries are read in turn, so a faulty entry ahead of the match fails the lookup,
 * while one after it is never reached. A missing archive, no match, content that is not UTF-8 and
 * a CRC or size mismatch are each reported with their cause.
 */
#include "adapters/iflw_lookup.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback/zip_writer.hpp"
#include "support/thrown_error.hpp"

namespace korvi {
namespace {

using test::make_test_zip;
using test::TestZipEntry;

const std::string kFolder = "src/main/resources/scenarioflows/integrationflow/";

TestZipEntry document(const std::string& name, const std::string& content) {
  // Method 8 is deflate, so each document is stored compressed.
  return {.name = name, .content = content, .method = 8};
}

// What the lookup gives: the document text, or the error with its causes.
std::string lookup(const std::vector<TestZipEntry>& entries) {
  std::string found;
  const std::string error =
      test::thrown_error([&] { found = find_iflw_in_zip(make_test_zip(entries)); });
  return error == "no error" ? found : error;
}

TEST(FindIflwInZip, TakesTheFirstDocumentInOrUnderTheFolder) {
  // Flag bit 0 marks the entry as encrypted.
  const TestZipEntry encrypted = {.name = "META-INF/secret", .content = "x", .flags = 0x0001};
  const TestZipEntry unsupported = {.name = "ppmd.bin", .content = "x", .method = 98};
  // Names match case-sensitively and the folder must start the name, so each decoy in the fifth
  // case is passed over. Of two matches, the one stored first wins, not the first by name.
  const std::vector<std::pair<std::vector<TestZipEntry>, std::string>> cases = {
      {{document(kFolder + "Flow.iflw", "<flow/>")}, "<flow/>"},
      {{document(kFolder + "sub/deeper/Flow.iflw", "<deep/>")}, "<deep/>"},
      {{document(kFolder + ".iflw", "<bare/>")}, "<bare/>"},
      {{document(kFolder + "b.iflw", "first"), document(kFolder + "a.iflw", "second")}, "first"},
      {{document("SRC/main/resources/scenarioflows/integrationflow/Flow.iflw", "upper"),
        document(kFolder + "Flow.IFLW", "suffix"), document(kFolder + "Flow.iflw.bak", "bak"),
        document("src/main/resources/other/Flow.iflw", "other"),
        document("x/" + kFolder + "Flow.iflw", "nested"), document(kFolder + "Flow.iflw", "ok")},
       "ok"},
      {{document(kFolder + "Flow.iflw", "ok"), encrypted, unsupported}, "ok"},
      {{encrypted, document(kFolder + "Flow.iflw", "ok")},
       "failed to read zip entry\ncaused by: entry \"META-INF/secret\" is encrypted"},
      {{unsupported, document(kFolder + "Flow.iflw", "ok")},
       "failed to read zip entry\ncaused by: entry \"ppmd.bin\" uses the unsupported compression "
       "method 98"},
      {{{.name = "renamed", .content = "x", .local_name = "other"},
        document(kFolder + "Flow.iflw", "ok")},
       "failed to read zip entry\ncaused by: entry \"renamed\" has a local header that does not "
       "match the directory"},
      {{}, "no .iflw file found under path: " + kFolder},
      {{document("src/main/resources/other/flow.iflw", "<flow/>")},
       "no .iflw file found under path: " + kFolder},
      {{document(kFolder + "Latin.iflw", "caf\xE9")},
       "failed to read .iflw file: " + kFolder +
           "Latin.iflw\ncaused by: the content is not valid UTF-8"},
      {{{.name = kFolder + "Crc.iflw", .content = "<flow/>", .method = 8, .crc32 = 1}},
       "failed to read .iflw file: " + kFolder +
           "Crc.iflw\ncaused by: CRC-32 mismatch: the directory says 00000001, the content has "
           "9146da15"},
      {{{.name = kFolder + "Short.iflw",
         .content = "<flow/>",
         .method = 8,
         .data_descriptor = true,
         .size = 99}},
       "failed to read .iflw file: " + kFolder +
           "Short.iflw\ncaused by: data decodes to 7 bytes, not the declared 99"},
  };
  // In the short case the data descriptor declares 99 bytes while "<flow/>" decodes to 7. In the
  // CRC case the entry declares 1, and the message shows it beside the computed value, both in
  // hex.
  for (const auto& [entries, expected] : cases) EXPECT_EQ(lookup(entries), expected);
}

TEST(FindIflwInZip, RefusesWhatIsNoArchive) {
  EXPECT_EQ(test::thrown_error(
                [] { static_cast<void>(find_iflw_in_zip("<html><body>Sign in</body></html>")); }),
            "failed to open zip archive\ncaused by: not a ZIP archive: no end of central "
            "directory record");
}

// Archives of the service carry folder entries, data descriptors and UTF-8 names.
TEST(FindIflwInZip, ReadsAnArchiveShapedLikeTheServices) {
  std::vector<TestZipEntry> entries;
  for (const std::string& name :
       std::vector<std::string>{"META-INF/", "src/", "src/main/", "src/main/resources/",
                                "src/main/resources/scenarioflows/", kFolder}) {
    // Folder entries end in a slash and carry no content. Flag 0x0800 marks names as UTF-8, and
    // every entry uses a data descriptor.
    entries.push_back({.name = name, .method = 8, .flags = 0x0800, .data_descriptor = true});
  }
  entries.push_back({.name = "META-INF/MANIFEST.MF",
                     .content = "Manifest-Version: 1.0\n",
                     .method = 8,
                     .flags = 0x0800,
                     .data_descriptor = true});
  // The literal is split because a hex escape takes every hex digit after it, and b is one, so the
  // escape would swallow it.
  entries.push_back({.name = kFolder + "Bestellung \xC3\xBC"
                                       "bertragen.iflw",
                     .content = "<bpmn2:definitions/>",
                     .method = 8,
                     .flags = 0x0800,
                     .data_descriptor = true});
  EXPECT_EQ(lookup(entries), "<bpmn2:definitions/>");
}

}  // namespace
}  // namespace korvi
