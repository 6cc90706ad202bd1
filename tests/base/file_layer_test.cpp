// The toolkit's fopen, path splitting and folder creation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/files.h"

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
