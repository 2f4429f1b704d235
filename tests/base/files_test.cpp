#include "base/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "base/user_folder.hpp"

namespace korvi {
namespace {

namespace fs = std::filesystem;

TEST(UserFolderFor, PrefersAbsoluteXdgThenHomeThenCurrentFolder) {
  struct Case {
    std::optional<std::string_view> xdg, home;
    std::string folder;
  };
  const std::vector<Case> cases = {
      {"/x/conf", "/home/u", "/x/conf/korvi"},
      {"relative", "/home/u", "/home/u/.config/korvi"},
      {"", "/home/u", "/home/u/.config/korvi"},
      {std::nullopt, "/home/u", "/home/u/.config/korvi"},
      {std::nullopt, "", "./korvi"},
      {std::nullopt, std::nullopt, "./korvi"},
  };
  for (const auto& [xdg, home, folder] : cases) {
    EXPECT_EQ(user_folder_for(xdg, home).string(), folder) << xdg.value_or("-");
  }
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "korvi-files-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const fs::path& path, const std::string& content) const {
    std::ofstream(path, std::ios::binary) << content;
  }
  [[nodiscard]] std::string message_of(const std::function<void()>& action) const {
    try {
      action();
    } catch (const Error& error) {
      return error.message();
    }
    return "no error";
  }
  [[nodiscard]] static unsigned mode_of(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 0777;
  }

  fs::path root_;
};

TEST_F(FilesTest, ReadsWholeUtf8FilesOnly) {
  write(root_ / "ok", "caf\xC3\xA9\n");
  write(root_ / "bad", "\xFF");
  write(root_ / "bom", "\xEF\xBB\xBF{}");
  EXPECT_EQ(read_text_file(root_ / "ok"), "caf\xC3\xA9\n");
  EXPECT_EQ(read_text_file(root_ / "bom"), "\xEF\xBB\xBF{}");
  EXPECT_EQ(message_of([&] { static_cast<void>(read_text_file(root_ / "bad")); }),
            "file is not valid UTF-8 text");
  EXPECT_EQ(message_of([&] { static_cast<void>(read_text_file(root_ / "none")); }),
            "No such file or directory");
  EXPECT_EQ(message_of([&] { static_cast<void>(read_text_file(root_)); }), "Is a directory");
  EXPECT_EQ(read_text_file_if_present(root_ / "none"), std::nullopt);
  EXPECT_EQ(message_of([&] { static_cast<void>(read_text_file_if_present(root_ / "bad")); }),
            "file is not valid UTF-8 text");
}

TEST_F(FilesTest, ReadsWholeFilesByteForByte) {
  const std::string bytes(
      "\xFF\xFE"
      "a\0b\r\n",
      7);
  write(root_ / "utf16", bytes);
  EXPECT_EQ(read_file_bytes(root_ / "utf16"), bytes);
  EXPECT_EQ(message_of([&] { static_cast<void>(read_file_bytes(root_ / "none")); }),
            "No such file or directory");
  EXPECT_EQ(message_of([&] { static_cast<void>(read_file_bytes(root_)); }), "Is a directory");
}

TEST_F(FilesTest, CreatesMissingFoldersPrivately) {
  create_private_folder(root_ / "a" / "b");
  create_private_folder(root_ / "a" / "b");
  EXPECT_EQ(mode_of(root_ / "a"), 0700u);
  EXPECT_EQ(mode_of(root_ / "a" / "b"), 0700u);
  write(root_ / "file", "x");
  EXPECT_EQ(message_of([&] { create_private_folder(root_ / "file" / "sub"); }), "File exists");
}

TEST_F(FilesTest, ReplacesFilesPrivatelyAndKeepsTheOldOneOnFailure) {
  const fs::path target = root_ / "store.json";
  write(target, "old");
  ::chmod(target.c_str(), 0644);
  write_private_file(target, "new content");
  EXPECT_EQ(read_text_file(target), "new content");
  EXPECT_EQ(mode_of(target), 0600u);

  write_private_file(root_ / "fresh", "");
  EXPECT_EQ(read_text_file(root_ / "fresh"), "");
  EXPECT_EQ(mode_of(root_ / "fresh"), 0600u);

  fs::create_directory(root_ / "taken");
  EXPECT_EQ(message_of([&] { write_private_file(root_ / "taken", "x"); }), "Is a directory");
  EXPECT_EQ(message_of([&] { write_private_file(root_ / "missing" / "f", "x"); }),
            "No such file or directory");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"fresh", "store.json", "taken"}));
}

}  // namespace
}  // namespace korvi
