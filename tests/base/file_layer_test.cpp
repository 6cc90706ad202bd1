// The toolkit's fopen, path splitting and folder creation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/current_folder.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/files.h"
#include "toolkit/base/regular_files.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(FileOpen, ReadRetriesWithColonsInPlaceOfSlashes) {
  CurrentFolderSaver saver;
  TempFolder folder;
  fs::current_path(folder.path());
  WriteFile("Docs:a.txt", "old style");
  FILE* file = KivoFOpen("Docs/a.txt", "r");
  ASSERT_NE(file, nullptr);
  char text[16] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 9u);
  std::fclose(file);
  EXPECT_STREQ(text, "old style");
  EXPECT_EQ(KivoFileExists("Docs/a.txt"), 1);
  EXPECT_EQ(KivoFileExists("Docs/b.txt"), 0);
}

TEST(FileOpen, WriteModesNeverCreateAColonNamedFile) {
  CurrentFolderSaver saver;
  TempFolder folder;
  fs::current_path(folder.path());
  for (const char* mode : {"w", "wb", "a", "ab", "w+"}) {
    EXPECT_EQ(KivoFOpen("Docs/a.txt", mode), nullptr) << mode;
  }
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(FileOpen, ResourceForkNameOpensThePlainFile) {
  TempFolder folder;
  WriteFile(folder.path() / "x.rsr", "layout");
  KivoSetUseResourceFork(1);
  FILE* file = KivoFOpenResFork(folder.file("x.rsr").c_str(), "rb");
  KivoSetUseResourceFork(0);
  ASSERT_NE(file, nullptr);
  std::fclose(file);
}

// Every fopen of the toolkit that reads a file by name (KivoFOpen and
// KivoFOpenResFork in a read mode, KivoFileExists, KivoFOpenToRead) takes a
// name that stands for no regular file as no file, at once: a FIFO without a
// writer (whose open waited for ever), /dev/zero and a link to it (read
// without end), /dev/null, a folder (which fopen "r" opened). The refusal is
// logged with its reason and the full path; a missing file is not; the old
// colon name is not tried in place of a name that stands for something.
// Each open is held to a few seconds, so that one that waits fails at once.
TEST(FileOpen, AReadOfANameThatIsNoFileIsRefusedAtOnceAndLogged) {
  CurrentFolderSaver saver;
  TempHome home;
  TempFolder folder;
  fs::current_path(folder.path());
  fs::create_directory("Docs");
  ASSERT_EQ(mkfifo("Docs/pipe.cfg", 0600), 0);
  fs::create_symlink("/dev/zero", "Docs/zero.cfg");
  fs::create_directory("Docs/folder.cfg");
  // What the old colon names would find in their place.
  for (const char* name : {"Docs:pipe.cfg", "Docs:zero.cfg", "Docs:folder.cfg"}) WriteFile(name, "old style");
  const std::string log = (home.preferences() / "LogKivo.txt").string();
  const auto logged = [&] {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"Docs/pipe.cfg", "is a pipe or a socket, not a file"},
      {"Docs/zero.cfg", "is a device, not a file"},
      {"Docs/folder.cfg", "is a folder, not a file"},
      {"/dev/zero", "is a device, not a file"},
      {"/dev/null", "is a device, not a file"},
  };
  StepWatch watch(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Named from the root.
    const std::string named = c.path[0] == '/' ? c.path : (fs::current_path() / c.path).string();
    const std::string said = "'" + named + "' " + c.reason + ": it is read as no file";
    for (const char* mode : {"r", "rb"}) {
      watch.Step("KivoFOpen " + c.path + " " + mode);
      FILE* file = KivoFOpen(c.path.c_str(), mode);
      EXPECT_EQ(file, nullptr) << mode;
      if (file) std::fclose(file);
      watch.Step("KivoFOpenResFork " + c.path + " " + mode);
      file = KivoFOpenResFork(c.path.c_str(), mode);
      EXPECT_EQ(file, nullptr) << mode;
      if (file) std::fclose(file);
    }
    watch.Step("KivoFileExists " + c.path);
    EXPECT_EQ(KivoFileExists(c.path.c_str()), 0);
    watch.Step("KivoFOpenToRead " + c.path);
    OSErr error = noErr;
    int64_t size = 1;
    EXPECT_EQ(KivoFOpenToRead(c.path.c_str(), &size, &error), nullptr);
    EXPECT_EQ(KivoRegularFileReason(error), std::string(c.reason));
    EXPECT_EQ(size, 0);
    EXPECT_NE(logged().find(said), std::string::npos) << said << " not in the log:\n" << logged();
  }
  // A missing file is no news; a regular file opens with its size.
  OSErr error = noErr;
  EXPECT_EQ(KivoFOpenToRead("Docs/none.cfg", nullptr, &error), nullptr);
  EXPECT_EQ(error, fnfErr);
  EXPECT_EQ(logged().find("none.cfg"), std::string::npos);
  int64_t size = 0;
  FILE* file = KivoFOpenToRead("Docs:pipe.cfg", &size, &error);
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_EQ(error, noErr);
  EXPECT_EQ(size, 9);
}

TEST(SplitPath, Cases) {
  struct Case {
    const char* what;
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"empty", "", "", ""},
      {"one character", "a", "", ""},
      {"name only", "abc", "", "abc"},
      {"slash then name", "/abc", "", "abc"},
      {"folder and name", "/a/b/c.txt", "/a/b", "c.txt"},
      {"relative", "a/b", "a", "b"},
      {"final slash", "a/b/", "a/b", ""},
  };
  for (const Case& c : cases) {
    char folder[64] = "x", name[64] = "x";
    KivoSplitPath(c.path, folder, name);
    EXPECT_STREQ(folder, c.folder) << c.what;
    EXPECT_STREQ(name, c.name) << c.what;
  }
  char name[16];
  KivoSplitPath("/a/b", nullptr, name);
  EXPECT_STREQ(name, "b");
}

TEST(RootPath, SeparatorIsSetByTheFirstRootCall) {
  EXPECT_STREQ(KivoGetRootPath(), "/");
  EXPECT_EQ(KivoGetPathSeparator(), '/');
  EXPECT_EQ(KivoSetDrive(3), -1);
}

TEST(MakeDir, CreatesEveryMissingFolderWithoutAShell) {
  TempFolder folder;
  const fs::path deep = folder.path() / "a b" / "it's" / "c";
  ASSERT_EQ(SystemDependantMakeDir(deep.c_str()), 0);
  EXPECT_TRUE(fs::is_directory(deep));
  struct stat info;
  ASSERT_EQ(stat(deep.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0775u);
  EXPECT_EQ(SystemDependantMakeDir(deep.c_str()), 0) << "an existing folder is fine";
  WriteFile(folder.path() / "file", "x");
  EXPECT_EQ(SystemDependantMakeDir((folder.path() / "file" / "sub").c_str()), -1);
  EXPECT_EQ(SystemDependantMakeDir((folder.path() / "file").c_str()), -1);
}

TEST(AppPath, NamesDerivedFromTheProgramsPath) {
  CurrentFolderSaver saver;
  TempFolder folder;
  fs::create_directories(folder.path() / "ZInT" / "bin");
  const std::string program = (folder.path() / "ZInT" / "bin" / "zint").string();
  TempHome home;
  AppFileName(program.c_str());
  EXPECT_EQ(fs::current_path(), folder.path() / "ZInT" / "bin");
  char path[kKivoPathBufferSize];
  EXPECT_EQ(KivoGetAppParentPath(path), 1);
  EXPECT_EQ(std::string(path), (folder.path() / "ZInT").string() + "/");
  KivoGetAppBundlePath(path);
  EXPECT_EQ(std::string(path), (folder.path() / "ZInT").string());
  KivoGetAppName(path);
  EXPECT_STREQ(path, "ZInT");
}

}  // namespace
