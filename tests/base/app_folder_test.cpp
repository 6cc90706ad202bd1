// The staged application folder: the compiled resource files open through the Resource Manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/current_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"

namespace fs = std::filesystem;

namespace {

// A null handle becomes the marker "<null>", so a missing resource shows as a text mismatch and
// not as a null dereference. Otherwise the length comes from GetHandleSize, which keeps a leading
// length byte in the compared text.
std::string Text(Handle h) { return h ? std::string(*h, static_cast<size_t>(GetHandleSize(h))) : "<null>"; }

TEST(AppFolder, HoldsTheFoldersTheProgramsRead) {
  const fs::path app = ZINT_APP_DIR;
  for (const char* child : {"zint.rsr", "Wkivo/DAriz.rsr", "Wkivo/kchr.rsr", "Fonts", "Themes",
                            "Docs/templates/template.htm"}) {
    EXPECT_TRUE(fs::exists(app / child)) << child;
  }
}

// What is staged is what the programs read: no folder is there empty.
TEST(AppFolder, NoFolderIsEmpty) {
  for (const auto& entry : fs::recursive_directory_iterator(ZINT_APP_DIR))
    if (entry.is_directory() && !entry.is_symlink()) {
      EXPECT_FALSE(fs::is_empty(entry.path())) << entry.path();
    }
}

TEST(AppFolder, CompiledResourceFilesOpen) {
  CurrentFolderSaver saver;
  // The resource files are opened by relative name, so the current folder has to be set first; the
  // later step into "Wkivo" starts from here.
  fs::current_path(ZINT_APP_DIR);
  const int16_t zint = OpenResFile("zint.rsr");
  ASSERT_GT(zint, 0);
  // The first byte is the string's length: 4 for "ZInT", and 0x15, or 21, for "Kivo system
  // resources" below.
  EXPECT_EQ(Text(GetNamedResource(FourCC("STR "), "ProductName")), "\x04ZInT");
  fs::current_path("Wkivo");
  const int16_t system = OpenResFile("DAriz.rsr");
  ASSERT_GT(system, 0);
  EXPECT_EQ(Text(GetResource(FourCC("STR "), -16396)), "\x15Kivo system resources");
  // DAriz.rsr was opened last, so the lookup of id 128 is preceded by a switch back to the first
  // file.
  UseResFile(zint);
  EXPECT_EQ(Text(GetResource(FourCC("STR "), 128)), "\x04ZInT");
  const int16_t keys = OpenResFile("kchr.rsr");
  EXPECT_GT(keys, 0);
  CloseResFile(keys);
  CloseResFile(system);
  CloseResFile(zint);
  EXPECT_EQ(ResError(), noErr);
}

}  // namespace
