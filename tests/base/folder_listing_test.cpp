// Folder listing with wildcard names and sub-folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/files.h"

namespace fs = std::filesystem;

namespace {

// The open call fetches the first entry and each read call the next, so the loop body has a valid
// entry from its first pass. Gathering names in a set makes the result independent of the order in
// which the folder delivers them.
std::set<std::string> List(const std::string& pattern, uint16_t flags) {
  std::set<std::string> names;
  DirectoryListing listing;
  for (bool more = KivoOpenDirectory(pattern.c_str(), flags, &listing); more; more = KivoReadDirectory(&listing)) {
    names.insert(std::string(listing.kind == kKivoEntryFolder ? "dir:" : "") + listing.name);
  }
  KivoCloseDirectory(&listing);
  return names;
}

class FolderListing : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dot names are bait: ".hidden.txt" would match "*.txt" and ".git" is a folder, yet no
    // expected set below contains them.
    for (const char* name : {"a.txt", "B.TXT", "c.bmp", ".hidden.txt"}) std::ofstream(folder_.path() / name) << "x";
    fs::create_directory(folder_.path() / "sub");
    fs::create_directory(folder_.path() / ".git");
  }
  TempFolder folder_;
};

TEST_F(FolderListing, FilesMatchThePatternFoldersOnlyWhenAsked) {
  const std::string base = folder_.path().string() + "/";
  // "B.TXT" answers to "*.txt", so matching must ignore case.
  EXPECT_EQ(List(base + "*.txt", 0), (std::set<std::string>{"a.txt", "B.TXT"}));
  EXPECT_EQ(List(base + "*.*", 0), (std::set<std::string>{"a.txt", "B.TXT", "c.bmp"}));
  // "sub" does not match "*.bmp" and is still listed: with the flag set, the pattern filters files
  // but not folders.
  EXPECT_EQ(List(base + "*.bmp", kKivoListFolders), (std::set<std::string>{"c.bmp", "dir:sub"}));
}

TEST_F(FolderListing, NoMatchOrNoFolderGivesZero) {
  DirectoryListing listing;
  EXPECT_EQ(KivoOpenDirectory((folder_.path().string() + "/*.wav").c_str(), 0, &listing), 0);
  // A failed open must leave no stream behind, since this test never closes the listing.
  EXPECT_EQ(listing.stream, nullptr);
  EXPECT_EQ(KivoOpenDirectory((folder_.path().string() + "/none/*.*").c_str(), 0, &listing), 0);
}

TEST_F(FolderListing, PatternWithoutFolderListsTheCurrentFolder) {
  CurrentFolderSaver saver;
  fs::current_path(folder_.path());
  EXPECT_EQ(List("c.*", 0), (std::set<std::string>{"c.bmp"}));
}

}  // namespace
