// Folders standing for resource files: reading, lookups and writing back.
#include "toolkit/base/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources_testing.h"

namespace fs = std::filesystem;

namespace {

std::string Text(Handle h) { return h ? std::string(*h, static_cast<size_t>(GetHandleSize(h))) : "<null>"; }

// A file that can't be opened reads as an empty string, so comparing it with the expected bytes
// fails for a missing file too.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ResourceFolders : public ::testing::Test {
 protected:
  // Builds the folder form by hand: a folder for each four-character type, so "STR " keeps its
  // trailing space, and in it a file for each resource, named by its id with an optional name in
  // parentheses.
  void SetUp() override {
    fs::current_path(folder_.path());
    fs::create_directories("set.rsr/STR ");
    fs::create_directories("set.rsr/STR#");
    fs::create_directories("set.rsr/TEXT");
    fs::create_directories("set.rsr/toolong");  // not a type: five characters or more
    std::ofstream("set.rsr/STR /128(Hello).bin", std::ios::binary) << "\x05Hello";
    std::ofstream("set.rsr/STR /-7.bin", std::ios::binary) << "\x01X";
    std::ofstream("set.rsr/STR#/1000.bin", std::ios::binary) << std::string("\x00\x01\x01" "a", 4);
    std::ofstream("set.rsr/TEXT/5(Notes).txt") << "not loaded";
    std::ofstream("set.rsr/TEXT/readme.md") << "not a resource";
    std::ofstream("set.rsr/toolong/1.bin") << "x";
  }
  void TearDown() override { EXPECT_EQ(KivoOpenResourceFileCount(), 0); }
  CurrentFolderSaver saver_;
  TempHome home_;
  TempFolder folder_;
};

TEST_F(ResourceFolders, TypeFoldersAndResourceFilesAreRead) {
  const int16_t file = OpenResFile("set.rsr");
  ASSERT_GT(file, 0);
  EXPECT_EQ(fs::current_path(), folder_.path());
  EXPECT_EQ(Count1Types(), 3);
  EXPECT_EQ(Text(GetResource(FourCC("STR "), 128)), "\x05Hello");
  EXPECT_EQ(Text(GetNamedResource(FourCC("STR "), "Hello")), "\x05Hello");
  EXPECT_EQ(Text(GetResource(FourCC("STR "), -7)), "\x01X");
  EXPECT_EQ(GetHandleSize(GetResource(FourCC("STR#"), 1000)), 4);
  EXPECT_EQ(GetResource(FourCC("TEXT"), 5), nullptr) << "a .txt resource loads no data";
  // 5(Notes).txt counts as a resource although its data isn't loaded; readme.md, which has no id,
  // doesn't count.
  EXPECT_EQ(Count1Resources(FourCC("TEXT")), 1);
  char name[256];
  int16_t id = 0;
  GetResInfo(GetResource(FourCC("STR "), 128), &id, nullptr, name);
  EXPECT_EQ(id, 128);
  EXPECT_STREQ(name, "Hello");
  CloseResFile(file);
}

TEST_F(ResourceFolders, ChangesAreWrittenAsFiles) {
  const int16_t file = OpenResFile("set.rsr");
  Handle hello = GetResource(FourCC("STR "), 128);
  // The resize comes first and *hello is read after it, since resizing a handle may move its
  // block. The four bytes are the length 3 and "Hey".
  SetHandleSize(hello, 4);
  std::memcpy(*hello, "\x03Hey", 4);
  ChangedResource(hello);
  Handle removed = GetResource(FourCC("STR "), -7);
  // Removing gives the handle back to the caller, who disposes of it; the two handles added below
  // go over to the file and are not disposed of here.
  RemoveResource(removed);
  DisposeHandle(removed);
  Handle added = NewHandle(2, FourCC("test"));
  std::memcpy(*added, "ok", 2);
  AddResource(added, FourCC("ICON"), 300, "Mark");
  Handle unnamed = NewHandle(1, FourCC("test"));
  **unnamed = 'u';
  AddResource(unnamed, FourCC("ICON"), 301, nullptr);
  // The folder is checked only after the close, which writes what is still pending: the changed
  // resource under its old file name, the added ones in a new type folder, and the removed one's
  // file deleted.
  CloseResFile(file);
  EXPECT_EQ(ReadFile("set.rsr/STR /128(Hello).bin"), "\x03Hey");
  EXPECT_FALSE(fs::exists("set.rsr/STR /-7.bin"));
  EXPECT_EQ(ReadFile("set.rsr/ICON/300(Mark).bin"), "ok");
  EXPECT_EQ(ReadFile("set.rsr/ICON/301.bin"), "u");
  // Each resource's file was written beside its name and renamed over it: nothing left beside.
  for (const auto& entry : fs::recursive_directory_iterator("set.rsr")) {
    EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos) << entry.path();
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }

  const int16_t again = OpenResFile("set.rsr");
  // "ICON" joins the three earlier types; "STR " stays, because 128 is still in it.
  EXPECT_EQ(Count1Types(), 4);
  EXPECT_EQ(Text(GetNamedResource(FourCC("ICON"), "Mark")), "ok");
  EXPECT_EQ(Text(GetResource(FourCC("ICON"), 301)), "u");
  EXPECT_EQ(GetResource(FourCC("STR "), -7), nullptr);
  CloseResFile(again);
}

TEST_F(ResourceFolders, ANewFolderFormFileStartsEmpty) {
  // The closing slash asks for the folder form; the file is then opened by its name without the
  // slash.
  CreateResFile("fresh.rsr/");
  ASSERT_EQ(ResError(), noErr);
  const int16_t file = OpenResFile("fresh.rsr");
  ASSERT_GT(file, 0);
  EXPECT_EQ(Count1Types(), 0);
  Handle h = NewHandle(1, FourCC("test"));
  **h = 'x';
  AddResource(h, FourCC("a/bc"), 1, nullptr);  // a type that can't name a folder
  // The type's slash matters when the resource has to be written: the update fails and ResError
  // says so.
  UpdateResFile(file);
  EXPECT_EQ(ResError(), resNotFound);
  // Taken out again, so that the close has nothing left that it can't write.
  RemoveResource(h);
  DisposeHandle(h);
  CloseResFile(file);
}

}  // namespace
