// The writes of a file by a name of the program's own: whatever stands at the name (nothing, a file, a pipe, a socket, a device, a folder, links), each write answers at once, writes only a regular file or nothing, and leaves every other thing and the user's files as they were.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/file_text.h"
#include "tests/support/names_no_file.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/file_writes.h"
#include "toolkit/base/files.h"
#include "toolkit/base/locked_append.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOwnOldBytes = "old bytes";

// The files of a folder made by a write beside a name and left there.
std::vector<std::string> PartialFilesIn(const fs::path& folder) {
  std::vector<std::string> left;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.path().filename().string().find(".partial-") != std::string::npos) left.push_back(entry.path());
  return left;
}

// What stands at the name `name` of a folder of its own (the user's file
// "mine.txt" and a FIFO "user-pipe" stand beside it), what each write
// answers there, and what the log says of it. A fixed path (a device) takes
// the place of the name.
struct NameKind {
  const char* what;
  std::function<void(const fs::path& name)> make;
  OSErr error;
  std::string said;  // after the name's full path in the log
  const char* path = nullptr;
};

// One way of writing "new" at a name: the error it answers (noErr when
// written), what the file then holds when there was `before` (empty for
// nothing), and whether the write itself logs a refusal.
struct OwnWrite {
  const char* what;
  std::function<OSErr(const fs::path& name)> write;
  std::function<std::string(const std::string& before)> holds;
  bool logs;
};

// "new" through the descriptor an open gave (`error` its answer when none).
OSErr WriteNewThrough(int fd, OSErr error) {
  if (fd < 0) return error;
  const bool written = write(fd, "new", 3) == 3;
  close(fd);
  return written ? noErr : kKivoFileUnwritableErr;
}

const OwnWrite kOwnWrites[] = {
    {"written whole", [](const fs::path& n) { return KivoWriteWholeFile(n.c_str(), "new", 3); },
     [](const std::string&) { return std::string("new"); }, true},
    {"streamed whole",
     [](const fs::path& n) {
       KivoFileWrite write;
       OSErr error = noErr;
       FILE* stream = KivoBeginFileWrite(n.c_str(), &write, &error);
       if (!stream) return error;
       std::fputs("new", stream);
       return KivoEndFileWrite(&write);
     },
     [](const std::string&) { return std::string("new"); }, true},
    {"appended to",
     [](const fs::path& n) {
       OSErr error = noErr;
       const int fd = KivoOpenFileToWrite(n.c_str(), kKivoWriteAppend, 0600, &error);
       return WriteNewThrough(fd, error);
     },
     [](const std::string& before) { return before + "new"; }, false},
    {"emptied and written",
     [](const fs::path& n) {
       OSErr error = noErr;
       const int fd = KivoOpenFileToWrite(n.c_str(), kKivoWriteTruncate, 0600, &error);
       return WriteNewThrough(fd, error);
     },
     [](const std::string&) { return std::string("new"); }, false},
    {"opened \"ab\" by stdio",
     [](const fs::path& n) {
       OSErr error = noErr;
       FILE* file = KivoFOpenToWrite(n.c_str(), "ab", &error);
       if (!file) return error;
       std::fputs("new", file);
       return std::fclose(file) == 0 ? noErr : kKivoFileUnwritableErr;
     },
     [](const std::string& before) { return before + "new"; }, true},
    {"opened \"wb\" by the toolkit's fopen",
     [](const fs::path& n) {
       FILE* file = KivoFOpen(n.c_str(), "wb");
       if (!file) return KivoJudgeNameToWrite(n.c_str());
       std::fputs("new", file);
       return std::fclose(file) == 0 ? noErr : kKivoFileUnwritableErr;
     },
     [](const std::string&) { return std::string("new"); }, true},
    {"appended under a lock",
     [](const fs::path& n) {
       OSErr error = noErr;
       return KivoAppendLocked(n.c_str(), "new", 3, &error) ? noErr : error;
     },
     [](const std::string& before) { return before + "new"; }, false},
};

// Every write, at every kind of name: written where nothing or a regular
// file stands (with what the file then holds), else refused at once with
// the reason, the thing at the name left as it stood, a file a link leads
// to left byte for byte (and one a dangling link names never made), no new
// file left beside the name, and the refusal of a write that logs said with
// the name's full path. Each write is held to a few seconds: one that waits
// (a FIFO without a reader held an open for writing for ever) fails the
// test at once.
TEST(FileWrites, EveryWriteTakesOnlyAFileOrNothingAndLeavesAnythingElseAsItStands) {
  TempHome home;
  TempFolder root;
  const fs::path log = home.preferences() / "LogKivo.txt";
  const UsersThings user(root.path());
  const std::string left = ": left as it is, not written";
  std::vector<NameKind> kinds = {
      {"nothing", [](const fs::path&) {}, noErr, ""},
      {"a regular file", [](const fs::path& n) { std::ofstream(n, std::ios::binary) << kOwnOldBytes; }, noErr, ""},
      {"a socket",
       [](const fs::path& n) {
         const int s = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         ASSERT_LT(n.string().size(), sizeof address.sun_path);
         std::strcpy(address.sun_path, n.c_str());
         ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         close(s);
       },
       kKivoPipeNotFileErr, "is a pipe or a socket, not a file" + left},
      {"the device /dev/null itself", [](const fs::path&) {}, kKivoDeviceNotFileErr, "is a device, not a file" + left,
       "/dev/null"},
  };
  for (const NameNoFile& k : NamesNoFile(user)) kinds.push_back({k.what, k.make, k.error, k.said});
  StepWatch watch(10);
  int n = 0;
  for (const OwnWrite& w : kOwnWrites) {
    for (const NameKind& k : kinds) {
      SCOPED_TRACE(std::string(w.what) + " at " + k.what);
      const fs::path folder = root.path() / ("case-" + std::to_string(++n));
      fs::create_directory(folder);
      const fs::path name = k.path ? fs::path(k.path) : folder / "ours.cfg";
      ASSERT_NO_FATAL_FAILURE(k.make(name));
      const fs::file_type type = fs::symlink_status(name).type();
      const std::string target = fs::is_symlink(name) ? fs::read_symlink(name).string() : "";
      const std::string before = fs::is_regular_file(fs::symlink_status(name)) ? ReadFileText(name) : "";
      fs::remove(log);
      watch.Step(std::string(w.what) + " at " + k.what);
      const OSErr error = w.write(name);
      watch.Step("after " + std::string(w.what) + " at " + k.what);
      EXPECT_EQ(error, k.error);
      if (k.error == noErr) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name)));
        EXPECT_EQ(ReadFileText(name), w.holds(before));
      } else {
        EXPECT_EQ(fs::symlink_status(name).type(), type) << "left as it stands";
        if (!target.empty()) { EXPECT_EQ(fs::read_symlink(name).string(), target); }
        const std::string said = "'" + name.string() + "' " + k.said;
        if (w.logs) { EXPECT_NE(ReadFileText(log).find(said), std::string::npos) << said << "\nnot in:\n" << ReadFileText(log); }
      }
      user.ExpectUntouched();
      if (fs::is_directory(fs::symlink_status(name))) { EXPECT_EQ(ReadFileText(name / "inside.txt"), "the user's"); }
      EXPECT_EQ(PartialFilesIn(folder), std::vector<std::string>{}) << "nothing left beside the name";
      EXPECT_EQ(PartialFilesIn(root.path()), std::vector<std::string>{});
    }
  }
}

// The program's own folders may be links (its preferences folder kept
// elsewhere): a write at a name inside one lands in the folder it leads to,
// the link stays a link, and nothing else is touched.
TEST(FileWrites, AFolderOfTheProgramsOwnAsALinkTakesTheWritesInTheFolderItLeadsTo) {
  TempHome home;
  TempFolder root;
  fs::create_directory(root.path() / "elsewhere");
  fs::create_directory_symlink(root.path() / "elsewhere", root.path() / "Preferences");
  const fs::path through = root.path() / "Preferences";
  EXPECT_EQ(KivoWriteWholeFile((through / "whole.cfg").c_str(), "whole", 5), noErr);
  EXPECT_TRUE(KivoAppendLocked((through / "requests.cmd").c_str(), "open /a\n", 8));
  OSErr error = noErr;
  const int fd = KivoOpenFileToWrite((through / "journal.txt").c_str(), kKivoWriteTruncate, 0600, &error);
  ASSERT_GE(fd, 0) << error;
  close(fd);
  EXPECT_TRUE(fs::is_symlink(through));
  EXPECT_EQ(ReadFileText(root.path() / "elsewhere/whole.cfg"), "whole");
  EXPECT_EQ(ReadFileText(root.path() / "elsewhere/requests.cmd"), "open /a\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root.path() / "elsewhere")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"journal.txt", "requests.cmd", "whole.cfg"}));
  names.clear();
  for (const auto& e : fs::directory_iterator(root.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Preferences", "elsewhere"}));
}

// A whole write judges the name again before its file takes it: a pipe or a
// link put there while the file was written stays, the new file goes, and
// the user's file a link leads to is left byte for byte.
TEST(FileWrites, WhatIsPutAtTheNameWhileTheFileIsWrittenStays) {
  TempHome home;
  TempFolder root;
  const fs::path name = root.path() / "ours.cfg", mine = root.path() / "mine.txt";
  std::ofstream(mine, std::ios::binary) << UsersThings::kBytes;
  const struct {
    const char* what;
    void (*put)(const fs::path& name, const fs::path& mine);
    OSErr error;
  } cases[] = {
      {"a FIFO", [](const fs::path& n, const fs::path&) { ASSERT_EQ(mkfifo(n.c_str(), 0600), 0); }, kKivoPipeNotFileErr},
      {"a link to the user's file", [](const fs::path& n, const fs::path& m) { fs::create_symlink(m, n); },
       kKivoLinkNotFileErr},
      {"a folder", [](const fs::path& n, const fs::path&) { fs::create_directory(n); }, kKivoFolderNotFileErr},
  };
  StepWatch watch(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(name, std::ios::binary) << kOwnOldBytes;
    KivoFileWrite write;
    FILE* stream = KivoBeginFileWrite(name.c_str(), &write, nullptr);
    ASSERT_NE(stream, nullptr);
    std::fputs("new", stream);
    fs::remove(name);
    ASSERT_NO_FATAL_FAILURE(c.put(name, mine));
    const fs::file_type type = fs::symlink_status(name).type();
    watch.Step(std::string("the end of a write at ") + c.what);
    EXPECT_EQ(KivoEndFileWrite(&write), c.error);
    watch.Step("after");
    EXPECT_EQ(fs::symlink_status(name).type(), type);
    EXPECT_EQ(ReadFileText(mine), UsersThings::kBytes);
    EXPECT_EQ(PartialFilesIn(root.path()), std::vector<std::string>{});
    fs::remove(name);
  }
}

// A file replaced keeps its permissions, a new one has those of a new file
// (the umask's); a write that fails halfway (here, past the file size limit,
// as a full disk would) leaves the old file whole, nothing beside it, and
// says why.
TEST(FileWrites, AReplacedFileKeepsItsPermissionsAndAFailedWriteLeavesItWhole) {
  TempHome home;
  TempFolder root;
  const fs::path kept = root.path() / "kept.cfg", fresh = root.path() / "fresh.cfg";
  std::ofstream(kept, std::ios::binary) << kOwnOldBytes;
  fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  const mode_t mask = umask(027);
  EXPECT_EQ(KivoWriteWholeFile(kept.c_str(), "new", 3), noErr);
  EXPECT_EQ(KivoWriteWholeFile(fresh.c_str(), "new", 3), noErr);
  umask(mask);
  EXPECT_EQ(fs::status(kept).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  std::ofstream(kept, std::ios::binary) << kOwnOldBytes;
  const std::string big(256 * 1024, 'x');
  rlimit limit{}, before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  limit = before;
  limit.rlim_cur = 64 * 1024;
  sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const OSErr error = KivoWriteWholeFile(kept.c_str(), big.data(), big.size());
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(error, kKivoFileUnwritableErr);
  EXPECT_EQ(ReadFileText(kept), kOwnOldBytes);
  EXPECT_EQ(PartialFilesIn(root.path()), std::vector<std::string>{});
  const std::string said = "'" + kept.string() + "' can't be written (" + std::strerror(EFBIG) + ")";
  EXPECT_NE(ReadFileText(home.preferences() / "LogKivo.txt").find(said), std::string::npos) << said;
}

TEST(FileWrites, EachReasonSaysWhatStandsAtTheName) {
  const struct {
    OSErr error;
    const char* reason;
  } cases[] = {
      {noErr, "is a file"},
      {fnfErr, "is not found"},
      {kKivoLinkNotFileErr, "is a link, not a file"},
      {kKivoFolderNotFileErr, "is a folder, not a file"},
      {kKivoDeviceNotFileErr, "is a device, not a file"},
      {kKivoPipeNotFileErr, "is a pipe or a socket, not a file"},
      {kKivoNameTooLongErr, "has a path too long to keep"},
      {kKivoFileUnwritableErr, "can't be written"},
  };
  for (const auto& c : cases) EXPECT_STREQ(KivoFileWriteReason(c.error), c.reason);
}

}  // namespace
