// The dispatcher's command files: the kind of a document, the case of file
// names, the application path file, and appending beside a reader.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "companions/dispatcher/velmar_manager.h"
#include "toolkit/base/locked_append.h"
#include "tests/support/file_text.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(DispatchKind, ChosenByExtensionIgnoringCase) {
  struct Case {
    const char* path;
    const char* requestFile;
  };
  const Case cases[] = {
      {"/m/Score.PDF", "VelmarManagerPdf.cmd"},  {"/m/score.pdf", "VelmarManagerPdf.cmd"},
      {"pdf", "VelmarManagerVlr.cmd"},           {"/m/pdf", "VelmarManagerVlr.cmd"},
      {"/m/x.xpdf", "VelmarManagerVlr.cmd"},     {".pdf", "VelmarManagerPdf.cmd"},
      {"/m/Book.LfS", "VelmarManagerLfs.cmd"},   {"/m/book.lfs.msf", "VelmarManagerVlr.cmd"},
      {"/m/tune.msf", "VelmarManagerVlr.cmd"},   {"", "VelmarManagerVlr.cmd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_STREQ(DispatchKindOf(c.path).requestFile, c.requestFile);
  }
  EXPECT_FALSE(cmp_extension("pdf", "pdf"));  // the extension must be shorter than the path
  EXPECT_FALSE(cmp_extension(nullptr, "pdf"));
  EXPECT_STREQ(DispatchKindOf("a.lfs").fallbacks[0], "ZInT");
  EXPECT_EQ(DispatchKindOf("a.lfs").fallbacks[1], nullptr);
}

TEST(ApplicationPathFile, ReadWhateverCaseItWasWrittenIn) {
  TempHome home;
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << "/opt/velmar/ZInT";
  char path[kDispatchMaxAppPath + 1];
  ASSERT_EQ(GetPathApp("VelmarManagerAppLFS.cmd", path, sizeof path), 1);
  EXPECT_STREQ(path, "/opt/velmar/ZInT");
  // Where two spellings exist, the exact one wins.
  std::ofstream(home.preferences() / "VelmarManagerAppLFS.cmd") << "/exact";
  ASSERT_EQ(GetPathApp("VelmarManagerAppLFS.cmd", path, sizeof path), 1);
  EXPECT_STREQ(path, "/exact");
  EXPECT_EQ(GetPathApp("VelmarManagerAppPDF.cmd", path, sizeof path), 0);
}

TEST(ApplicationPathFile, BytesKeptSkippedAndCut) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      {"plain", "/a/ZInT", "/a/ZInT"},
      {"NUL bytes skipped", std::string("/a\0/Z\0\0InT", 10), "/a/ZInT"},
      {"control characters kept", "/a/ZInT\n", "/a/ZInT\n"},
      {"cut after 512 bytes", std::string(600, 'x'), std::string(512, 'x')},
      {"NULs count among the 512", std::string(510, '\0') + "abcd", "ab"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char out[kDispatchMaxAppPath + 1];
    const size_t n = ExtractAppPath(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out, sizeof out);
    EXPECT_EQ(std::string(out, n), c.expected);
  }
  char small[4];
  EXPECT_EQ(ExtractAppPath(reinterpret_cast<const uint8_t*>("/abcdef"), 7, small, sizeof small), 3u);
  EXPECT_STREQ(small, "/ab");

  // A path file holding nothing but NUL bytes names no application.
  TempHome home;
  std::ofstream(home.preferences() / "VelmarManagerAppLfs.cmd") << std::string(8, '\0');
  char path[kDispatchMaxAppPath + 1];
  EXPECT_EQ(GetPathApp("VelmarManagerAppLFS.cmd", path, sizeof path), 0);
}

// A path file whose name stands for no file (a FIFO without a writer, where
// the read waited for ever; a link to /dev/zero; a folder) names no
// application, at once, and the log says what it is; FileExist takes none of
// them for a file. (Each read is held to a few seconds.)
TEST(ApplicationPathFile, ANameThatIsNoFileNamesNoApplicationAtOnce) {
  TempHome home;
  const fs::path file = home.preferences() / "VelmarManagerAppLfs.cmd";
  const struct {
    const char* what;
    void (*make)(const fs::path&);
    const char* reason;
  } cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a pipe or a socket, not a file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is a device, not a file"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a file"},
  };
  StepWatch watch(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(c.make(file));
    watch.Step(std::string("GetPathApp, ") + c.what);
    char path[kDispatchMaxAppPath + 1];
    EXPECT_EQ(GetPathApp("VelmarManagerAppLFS.cmd", path, sizeof path), 0);
    watch.Step(std::string("FileExist, ") + c.what);
    EXPECT_FALSE(FileExist(file.c_str()));
    watch.Step("after");
    const std::string said = "'" + file.string() + "' " + c.reason;
    EXPECT_NE(ReadFileText(home.preferences() / "LogKivo.txt").find(said), std::string::npos) << said;
    fs::remove_all(file);
    fs::remove(home.preferences() / "LogKivo.txt");
  }
}

TEST(AppendLocked, LineGoesToTheNewFileWhenTheReaderTookTheOldOne) {
  TempFolder folder;
  const std::string name = folder.file("VelmarManagerLfs.cmd");
  std::ofstream(name) << "open /a.lfs\n";
  // The reader: takes the file's lock, then renames it away.
  const int reader = open(name.c_str(), O_RDONLY);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(flock(reader, LOCK_EX), 0);
  bool appended = false;
  std::thread writer([&] { appended = KivoAppendLocked(name.c_str(), "open /b.lfs\n", 12); });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  fs::rename(name, folder.file("taken.cmd"));
  flock(reader, LOCK_UN);
  close(reader);
  writer.join();
  EXPECT_TRUE(appended);
  EXPECT_EQ(ReadFileText(folder.file("taken.cmd")), "open /a.lfs\n");
  EXPECT_EQ(ReadFileText(name), "open /b.lfs\n");
  EXPECT_EQ(fs::status(name).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AppendLocked, FailsWhereTheFileCantBeMade) {
  TempFolder folder;
  EXPECT_FALSE(KivoAppendLocked(folder.file("no/such/folder.cmd").c_str(), "x", 1));
}

}  // namespace
