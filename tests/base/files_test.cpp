/*
 * Tests the file helpers: resolving the user folder, reading whole files, making private folders,
 * replacing files through a temporary file and a rename, and FileLock. Each test works in a fresh
 * folder that mkdtemp makes in SetUp and TearDown removes. Tests lay out files, links, FIFOs and
 * modes there, then check results against the errno text that Error carries. Many also list the
 * folder afterwards to show that no temporary file was left behind.
 */
#include "base/files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/error.hpp"
#include "base/file_lock.hpp"
#include "base/user_folder.hpp"

namespace korvi {
namespace {

namespace fs = std::filesystem;

// An XDG value is used only when it is absolute. A relative or empty value falls back to
// HOME/.config, and an empty or missing HOME falls back to the current folder.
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
    // mkdtemp overwrites the XXXXXX in place, hence the writable copy of the pattern.
    std::string pattern = (fs::temp_directory_path() / "korvi-files-XXXXXX").string();
    root_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(root_); }

  void write(const fs::path& path, const std::string& content) const {
    // Binary mode keeps bytes such as \r and \0 unchanged in the fixtures.
    std::ofstream(path, std::ios::binary) << content;
  }
  // Only Error is caught; any other exception escapes and fails the test.
  [[nodiscard]] std::string message_of(const std::function<void()>& action) const {
    try {
      action();
    } catch (const Error& error) {
      return error.message();
    }
    return "no error";
  }
  // Keeps only the permission bits; a failed stat leaves them zero.
  [[nodiscard]] static unsigned mode_of(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 0777;
  }

  fs::path root_;
};

// A byte order mark is returned unchanged, not stripped. The _if_present form turns only a missing
// file into nullopt and still reports invalid UTF-8.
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
  // The length is passed explicitly because of the embedded NUL, which would end a plain C string
  // after "a".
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
  // Calling again on a folder that already exists is not an error.
  create_private_folder(root_ / "a" / "b");
  EXPECT_EQ(mode_of(root_ / "a"), 0700u);
  EXPECT_EQ(mode_of(root_ / "a" / "b"), 0700u);
  write(root_ / "file", "x");
  // A regular file standing in the path fails with EEXIST's text.
  EXPECT_EQ(message_of([&] { create_private_folder(root_ / "file" / "sub"); }), "File exists");
}

TEST_F(FilesTest, ReplacesFilesPrivatelyAndKeepsTheOldOneOnFailure) {
  const fs::path target = root_ / "store.json";
  write(target, "old");
  ::chmod(target.c_str(), 0644);
  // Replacing a file that was 0644 leaves it at 0600.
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
  // After the failures only the three entries made on purpose remain, so no write left a temporary
  // behind.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"fresh", "store.json", "taken"}));
}

// A FIFO would block the read until a writer comes, /dev/zero would grow without end.
TEST_F(FilesTest, RefusesWhatIsNoRegularFileBeforeReading) {
  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "zero-link");
  const std::vector<std::function<void(const fs::path&)>> readers = {
      [](const fs::path& path) { static_cast<void>(read_text_file(path)); },
      [](const fs::path& path) { static_cast<void>(read_file_bytes(path)); },
      [](const fs::path& path) { static_cast<void>(read_text_file_if_present(path)); },
  };
  // The message names the path as given, even for the link to /dev/zero.
  for (const fs::path& path :
       {fs::path("/dev/zero"), fs::path("/dev/null"), fifo, root_ / "zero-link"}) {
    for (const auto& read : readers) {
      EXPECT_EQ(message_of([&] { read(path); }), path.string() + " is not a regular file");
    }
  }
}

// A FIFO or device stays what it is: the rename would put the new file in its place.
TEST_F(FilesTest, RefusesToReplaceWhatIsNoRegularFile) {
  const fs::path fifo = root_ / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, root_ / "store.json");
  for (const fs::path& path : {fifo, root_ / "store.json"}) {
    EXPECT_EQ(message_of([&] { write_private_file(path, "new"); }),
              path.string() + " is not a regular file");
  }
  struct stat status {};
  ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  // Only the FIFO and the link remain, so the refused writes made no temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 2);
}

// The names in `folder`, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FilesTest, WritesThroughSymbolicLinks) {
  struct LinkCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> links;  // link name in root_, its target
    std::string target;                                      // the file written, in root_
  };
  // The "ROOT" prefix is replaced at run time because root_ is known only after SetUp.
  const std::vector<LinkCase> cases = {
      {"absolute",
       {{"store.json", (fs::path("ROOT") / "dots" / "korvi.json").string()}},
       "dots/korvi.json"},
      {"relative", {{"store.json", "dots/korvi.json"}}, "dots/korvi.json"},
      {"chain", {{"store.json", "hop.json"}, {"hop.json", "dots/korvi.json"}}, "dots/korvi.json"},
      {"dangling", {{"store.json", "dots/new.json"}}, "dots/new.json"},
  };
  for (const auto& [name, links, target] : cases) {
    // Each case starts from an empty folder.
    fs::remove_all(root_);
    fs::create_directories(root_ / "dots");
    if (name != "dangling") write(root_ / target, "old");
    for (const auto& [link, to] : links) {
      std::string resolved = to;
      // substr(5) drops the leading "ROOT/".
      if (resolved.starts_with("ROOT")) resolved = (root_ / resolved.substr(5)).string();
      fs::create_symlink(resolved, root_ / link);
    }
    // The link itself stays a link. The file it leads to, which is new in the dangling case, gets
    // the content and mode 0600.
    write_private_file(root_ / "store.json", "new");
    EXPECT_TRUE(fs::is_symlink(root_ / "store.json")) << name;
    EXPECT_EQ(read_text_file(root_ / target), "new") << name;
    EXPECT_EQ(mode_of(root_ / target), 0600u) << name;
    EXPECT_FALSE(fs::is_symlink(root_ / target)) << name;
  }
  // A link that points to itself fails with ELOOP's text.
  fs::create_symlink("loop.json", root_ / "loop.json");
  EXPECT_EQ(message_of([&] { write_private_file(root_ / "loop.json", "x"); }),
            "Too many levels of symbolic links");
}

TEST_F(FilesTest, RemovesTheTemporariesThatEarlierWritesLeft) {
  const fs::path target = root_ / "store.json";
  write(target, "old");
  // Only names made of ".store.json." plus six characters are cleared, so Ab3dE9 and zzzzzz go.
  // "short", "toolong", the other file's temporary and the name without the dot stay, as do the
  // six-character link and the locked file.
  for (const char* name : {".store.json.Ab3dE9", ".store.json.zzzzzz", ".store.json.short",
                           ".store.json.toolong", ".other.json.Ab3dE9", "store.json.Ab3dE9"}) {
    write(root_ / name, "secret");
  }
  fs::create_symlink(target, root_ / ".store.json.link00");
  // A write that is still running holds its temporary locked.
  write(root_ / ".store.json.Locked", "in progress");
  // flock locks belong to the open file description, so the lock taken here blocks any other open
  // of the same file, including the writer's.
  const int locked = ::open((root_ / ".store.json.Locked").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(locked, LOCK_EX), 0);
  write_private_file(target, "new");
  ::close(locked);
  EXPECT_EQ(read_text_file(target), "new");
  EXPECT_EQ(names_in(root_),
            (std::vector<std::string>{".other.json.Ab3dE9", ".store.json.Locked",
                                      ".store.json.link00", ".store.json.short",
                                      ".store.json.toolong", "store.json", "store.json.Ab3dE9"}));
}

// Korvi's own readers refuse such a folder first; the writer refuses it too, should it change
// in between.
TEST_F(FilesTest, RefusesToWriteInAFolderThatOthersMayWrite) {
  // 0702 is refused like 0777, since other-write alone is enough; group write alone gives its own
  // message.
  const std::vector<std::pair<unsigned, std::string>> cases = {
      {0777, "writable by others"}, {0702, "writable by others"}, {0720, "writable by its group"}};
  for (const auto& [mode, fault] : cases) {
    const fs::path folder = root_ / ("shared" + std::to_string(mode));
    fs::create_directory(folder);
    ::chmod(folder.c_str(), mode);
    EXPECT_EQ(message_of([&] { write_private_file(folder / "store.json", "secret"); }),
              folder.string() + " is " + fault);
    // The refusal comes before any temporary file is made in the folder.
    EXPECT_EQ(names_in(folder), std::vector<std::string>{}) << mode;
  }
}

// A file that others may have changed is not replaced with what was read from it.
TEST_F(FilesTest, RefusesToReplaceAFileThatOthersMayWrite) {
  struct Case {
    std::string name;
    unsigned mode;
    std::string fault;
  };
  const std::vector<Case> cases = {{"all.json", 0666, "writable by others"},
                                   {"others.json", 0602, "writable by others"},
                                   {"group.json", 0620, "writable by its group"}};
  for (const auto& [name, mode, fault] : cases) {
    write(root_ / name, "old");
    ::chmod((root_ / name).c_str(), mode);
    EXPECT_EQ(message_of([&] { write_private_file(root_ / name, "new"); }),
              (root_ / name).string() + " is " + fault);
    // The refused file keeps its old content.
    EXPECT_EQ(read_text_file(root_ / name), "old") << name;
  }
  EXPECT_EQ(names_in(root_), (std::vector<std::string>{"all.json", "group.json", "others.json"}));
}

// A write through a link puts its new file in the folder of the link's target and renames it there:
// such a folder that others may write is refused as korvi's own would be, and nothing is put there.
TEST_F(FilesTest, RefusesToWriteThroughALinkIntoAFolderThatOthersMayWrite) {
  const std::vector<std::pair<unsigned, std::string>> cases = {{0777, "writable by others"},
                                                               {0720, "writable by its group"}};
  for (const auto& [mode, fault] : cases) {
    const fs::path folder = root_ / ("shared" + std::to_string(mode));
    fs::create_directory(folder);
    ::chmod(folder.c_str(), mode);
    const fs::path link = root_ / ("store" + std::to_string(mode) + ".json");
    fs::create_symlink(folder / "store.json", link);
    // The error names the folder of the link's target, not root_, where the link itself lives.
    EXPECT_EQ(message_of([&] { write_private_file(link, "secret"); }),
              folder.string() + " is " + fault);
    EXPECT_EQ(names_in(folder), std::vector<std::string>{}) << mode;
  }
}

// True when another open file of `path` cannot take the lock now.
bool is_locked(const fs::path& path) {
  // A non-blocking try on a new descriptor fails with EWOULDBLOCK only while another open file
  // holds the lock, and a missing file counts as not locked. Closing the descriptor drops any lock
  // the try took.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (fd >= 0) ::close(fd);
  return locked;
}

TEST_F(FilesTest, LocksAPrivateLockFileAndRemovesItOnRelease) {
  const fs::path fresh = root_ / ".store.lock";
  const fs::path left_behind = root_ / ".left.lock";
  // A lock file left behind with mode 0644 is taken over rather than refused.
  write(left_behind, "");
  ::chmod(left_behind.c_str(), 0644);
  for (const fs::path& path : {fresh, left_behind}) {
    {
      // The lock is held only within this inner block, and its destruction must remove the file.
      const FileLock lock(path);
      EXPECT_TRUE(is_locked(path)) << path;
      // Mode 0600 is checked only for the lock file that FileLock makes itself.
      if (path == fresh) {
        EXPECT_EQ(mode_of(path), 0600u);
      }
    }
    EXPECT_FALSE(fs::exists(path)) << path;
  }
}

TEST_F(FilesTest, RefusesALockFileItCannotMakeOrThatIsALink) {
  fs::create_symlink(root_ / "target", root_ / ".link.lock");
  // A lock path that is a symbolic link fails with ELOOP's text, and the link's target is not
  // created.
  EXPECT_EQ(message_of([&] { const FileLock lock(root_ / ".link.lock"); }),
            "Too many levels of symbolic links");
  EXPECT_FALSE(fs::exists(root_ / "target"));
  // A lock in a folder that does not exist fails with ENOENT's text.
  EXPECT_EQ(message_of([&] { const FileLock lock(root_ / "missing" / ".store.lock"); }),
            "No such file or directory");
}

}  // namespace
}  // namespace korvi
