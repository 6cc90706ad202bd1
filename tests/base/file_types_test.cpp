// The standard file panels' type lists, format extensions and replies, with the panels replaced by scripted answers.
#include "toolkit/base/file_types.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/files.h"

namespace {

// Checks a chain of conversions from a panel's filter string to the reply a caller receives. The
// filter is split into extensions, which decide the names that match, and into format titles,
// which supply the extension of a saved name. The last tests run the whole path: the fixture
// installs two fake panels, a test sets the globals they answer from, and the reply and the
// current folder are then checked.
constexpr const char* kImageFilter = "BMP|*.bmp|TIFF|*.tiff|TIFF|*.tif|PNG|*.png|PDF|*.pdf|JPEG|*.jpg|JPEG|*.jpeg|All|*.*";

TEST(FileTypes, FiltersGiveTheirExtensions) {
  using V = std::vector<std::string>;
  EXPECT_EQ(KivoFilterExtensions(kImageFilter), (V{"bmp", "tiff", "tif", "png", "pdf", "jpg", "jpeg", "*"}));
  // A semicolon separates patterns under one label, and the letters keep the case they were
  // written in.
  EXPECT_EQ(KivoFilterExtensions("Pictures|*.png;*.JPG|Text|*.txt"), (V{"png", "JPG", "txt"}));
  EXPECT_TRUE(KivoFilterExtensions(nullptr).empty());
  EXPECT_TRUE(KivoFilterExtensions("no bar here.png").empty());
  EXPECT_TRUE(KivoFilterExtensions("Label|").empty());
}

TEST(FileTypes, NamesMatchWithoutRegardToCase) {
  const std::vector<std::string> images = {"png", "jpeg"};
  struct Case {
    const char* name;
    bool match;
  } cases[] = {{"page.png", true}, {"PAGE.PNG", true}, {"a.JpEg", true}, {"png", false},
               {"a.xpng", false},  {"a.png.txt", false}, {".png", true}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(KivoNameMatchesExtensions(c.name, images), c.match) << c.name;
  EXPECT_TRUE(KivoNameMatchesExtensions("anything", {"png", "*"}));
  // An empty list restricts nothing, so it accepts a name just as "*" does.
  EXPECT_TRUE(KivoNameMatchesExtensions("anything", {}));
}

TEST(FileTypes, SaveFormatsAndTheirExtensions) {
  using V = std::vector<std::string>;
  // Entry 0 is an empty title, which lets the panel's item number index the list directly and
  // leaves 0 for no format.
  EXPECT_EQ(KivoFilterFormats("LFS file|*.lfs"), (V{"", "LFS file"}));
  EXPECT_EQ(KivoFilterFormats("A|*.a|B|*.b"), (V{"", "A", "B"}));
  EXPECT_EQ(KivoFilterFormats(std::string(300, 'x').c_str())[1].size(), 250u);
  struct Case {
    const char* title;
    const char* extension;
  } cases[] = {
      {"Music (*.xml)", "xml"},  // not "xml)"
      {"PostScript (*.ps)", "ps"}, {"JPEG (*.jpeg)", "jpeg"}, {"LFS file", "LFS"},
      {"ab", "ab"},              {"Archive.tar.gz", "gz"},     {"Dot.", ""},
  };
  // The extension is what follows the title's last dot, without a closing bracket; a title with no
  // dot gives its first three characters, so "LFS file" gives "LFS".
  for (const Case& c : cases) EXPECT_EQ(KivoFormatExtension(c.title), c.extension) << c.title;
  EXPECT_EQ(KivoNameForFormat("score.old.msf", "Music (*.xml)"), "score.old.xml");
  // Unlike in the matching above, a leading dot starts no extension here, so ".txt" is added
  // rather than put in place of ".profile".
  EXPECT_EQ(KivoNameForFormat(".profile", "Text (*.txt)"), ".profile.txt");
  EXPECT_EQ(KivoNameForFormat("score", "LFS file"), "score.LFS");
}

TEST(FileTypes, TheChosenFormatGivesTheName) {
  // The list becomes "", "Music (*.xml)", "Score", "Scores old". With item 0 selected, a typed
  // "sc" agrees with the start of both items 2 and 3; the last wins, and its title, not its
  // "*.sco" pattern, gives "Sco".
  const std::vector<std::string> formats = KivoFilterFormats("Music (*.xml)|*.xml|Score|*.msf|Scores old|*.sco");
  struct Case {
    const char* what;
    const char* path;
    int16_t selected;
    int16_t index;
    const char* result;
  } cases[] = {
      {"the pop-up's item", "/d/score.old.msf", 1, 1, "/d/score.old.xml"},
      {"typed extension, last match", "/d/piece.sc", 0, 3, "/d/piece.Sco"},
      {"typed extension, no match", "/d/piece.abc", 0, 0, "/d/piece.abc"},
      {"no extension, nothing chosen", "/d/piece", 0, 0, "/d/piece"},
      {"a dot in a folder is no extension", "/d.x/piece", 0, 0, "/d.x/piece"},
      {"an item past the list", "/d/piece.msf", 9, 0, "/d/piece.msf"},
  };
  for (const Case& c : cases) {
    std::string result;
    EXPECT_EQ(KivoChooseSaveFormat(c.path, formats, c.selected, &result), c.index) << c.what;
    EXPECT_EQ(result, c.result) << c.what;
  }
}

// Scripted panels.
std::vector<std::string> gOpenPaths;
std::string gSeenFilter;
std::string gSavePath;
int16_t gSaveSelected = 0;

// Reports each path through the callback before returning; an empty list stands for a cancelled
// panel and returns 0.
int16_t ScriptedOpen(const char* types, void (*chosen)(const char*, void*), void* context) {
  gSeenFilter = types ? types : "(null)";
  for (const std::string& p : gOpenPaths) chosen(p.c_str(), context);
  return gOpenPaths.empty() ? 0 : 1;
}

// Sets the selected item even when cancelling, so a caller must go by the return value first.
int16_t ScriptedSave(const char*, const char*, const char* filter, char* path, size_t size, int16_t* selected) {
  gSeenFilter = filter ? filter : "(null)";
  *selected = gSaveSelected;
  if (gSavePath.empty()) return 0;
  std::snprintf(path, size, "%s", gSavePath.c_str());
  return 1;
}

class FilePanelReplies : public ::testing::Test {
 protected:
  void SetUp() override { KivoSetFilePanelProcs(ScriptedOpen, ScriptedSave); }
  void TearDown() override {
    KivoSetFilePanelProcs(nullptr, nullptr);
    gOpenPaths.clear();
    gSavePath.clear();
    gSaveSelected = 0;
  }
  // Declared before folder_, so it is built first and destroyed last, around tests that change the
  // current folder.
  CurrentFolderSaver saver_;
  TempFolder folder_;
};

TEST_F(FilePanelReplies, OpenFillsTheReplyAndMakesTheFolderCurrent) {
  std::filesystem::create_directories(folder_.path() / "pages");
  gOpenPaths = {(folder_.path() / "pages/score.png").string()};
  StandardFileReply reply;
  // Filled with a nonzero pattern so that a field the call fails to clear shows up below.
  std::memset(&reply, 0x5A, sizeof reply);
  KivoGetFileForOpen(&reply, kImageFilter);
  EXPECT_EQ(gSeenFilter, kImageFilter);
  EXPECT_EQ(reply.good, 1);
  EXPECT_STREQ(reply.name, "score.png");
  EXPECT_EQ(reply.reserved, 0) << "the reply is cleared first";
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder_.path() / "pages"));

  gOpenPaths.clear();  // cancelled
  // The reply still holds the first answer, so this also shows that a cancel wipes the old name.
  KivoGetFileForOpen(&reply, kImageFilter);
  EXPECT_EQ(reply.good, 0);
  EXPECT_STREQ(reply.name, "");
}

TEST_F(FilePanelReplies, SaveGivesTheFormatAndItsExtension) {
  gSavePath = (folder_.path() / "score.old.msf").string();
  gSaveSelected = 1;
  StandardFileReply reply;
  EXPECT_EQ(KivoGetFileForSave("Save as", "score.old.msf", "Music (*.xml)|*.xml", &reply), 1);
  EXPECT_EQ(reply.good, 1);
  EXPECT_STREQ(reply.name, "score.old.xml");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder_.path()));

  // Without a filter the path comes back as typed.
  EXPECT_EQ(KivoGetFileForSave("Save as", "x", nullptr, &reply), 0);
  // The 0 returned above is the format's index, not a cancel: the name is still filled in.
  EXPECT_STREQ(reply.name, "score.old.msf");

  // A path longer than the reply holds counts as cancelled.
  gSavePath = "/" + std::string(800, 'a');
  EXPECT_EQ(KivoGetFileForSave("Save as", "x", nullptr, &reply), 0);
  EXPECT_EQ(reply.good, 0);

  gSavePath.clear();  // cancelled
  // Item 1 is still selected, yet the cancel makes the index 0.
  EXPECT_EQ(KivoGetFileForSave("Save as", "x", "Music (*.xml)|*.xml", &reply), 0);
  EXPECT_EQ(reply.good, 0);
  EXPECT_STREQ(reply.name, "");
}

}  // namespace
