// The recent files: order of the list, its file read line by line (bad magic, truncated and corrupt files) and the recent-files menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/recent_files.h"
#include "services/app_strings.h"
#include "tests/documents/support/documents_fixture.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/ui/menus.h"

namespace {

// Checks the list of recent files kept in the global FichiersRecents, the file that stores it and
// the menu built from it. A test adds or removes entries, compares the names in memory with the
// order it expects, then reads the list back from its file to see that the change was stored.
// Because the list is shared by the whole process, it is forgotten before and after each test.
// Forgetting clears memory but not the file, and the read-back depends on that.
class RecentFiles : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    OublieFichiersRecents();
  }
  // The list is cleared while the base fixture is still up, in the reverse order of SetUp.
  void TearDown() override {
    OublieFichiersRecents();
    DocumentsTest::TearDown();
  }
  // Copies the names in list order, the latest first. The copies stay valid when the list is later
  // cleared or reordered.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int16_t i = 0; i < FichiersRecents.Nombre; ++i) names.emplace_back(FichiersRecents.Entrees[i].Nom);
    return names;
  }
  // The list as read back from its file.
  static std::vector<std::string> ReadBack() {
    // With memory emptied first, the names returned can only come from the file.
    OublieFichiersRecents();
    LitFichiersRecents();
    return Names();
  }
  std::string File() const { return PreferencesPath(kFichierFichiersRecents); }
};

using V = std::vector<std::string>;

TEST_F(RecentFiles, TheTwentyFifthDropsTheOldest) {
  // Adds f0.png to f24.png, one more than the 24 places: f0.png, the oldest, falls out and f1.png
  // becomes the last.
  for (int i = 0; i < 25; ++i) AjouteFichierRecent(kRecentImage, "/pages", ("f" + std::to_string(i) + ".png").c_str());
  ASSERT_EQ(FichiersRecents.Nombre, 24);
  EXPECT_EQ(Names().front(), "f24.png");
  EXPECT_EQ(Names().back(), "f1.png");
  EXPECT_EQ(ReadBack(), Names());
  EXPECT_EQ(ReadBack().size(), 24u);
}

TEST_F(RecentFiles, AnEntryAddedAgainIsExchangedWithTheFirst) {
  struct Cas {
    const char* again;
    V expected;
  } cas[] = {{"R", {"R", "Q", "P"}}, {"Q", {"Q", "P", "R"}}, {"P", {"P", "Q", "R"}}, {"r", {"r", "Q", "P"}}};
  for (const Cas& c : cas) {
    OublieFichiersRecents();
    // Forgetting the list leaves the previous case's file on disk, so the file is removed as well
    // and each case starts from nothing.
    std::remove(File().c_str());
    for (const char* n : {"R", "Q", "P"}) AjouteFichierRecent(kRecentImage, "/a", n);
    ASSERT_EQ(Names(), (V{"P", "Q", "R"}));
    // The folder differs from the one first recorded, yet no fourth entry appears: entries are
    // matched by name alone.
    AjouteFichierRecent(kRecentImage, "/b", c.again);
    EXPECT_EQ(Names(), c.expected) << c.again;
    EXPECT_STREQ(FichiersRecents.Entrees[0].Dossier, "/b") << "the latest folder";
    EXPECT_EQ(ReadBack(), c.expected);
  }
}

TEST_F(RecentFiles, FoldersBeginningWithDigitsAndLongNames) {
  // The kind stands just before the folder in the file, so a folder that begins with digits must
  // not be read as part of that number.
  AjouteFichierRecent(kRecentDocument, "2024 scores", "a.lfs");
  AjouteFichierRecent(kRecentImage, "", "b.png");
  // One byte over the limit of 63; the folder of 801 bytes below is over its own limit of 780.
  const std::string longName(64, 'n');
  AjouteFichierRecent(kRecentImage, "/x", longName.c_str());
  AjouteFichierRecent(kRecentImage, ("/" + std::string(800, 'd')).c_str(), "c.png");
  EXPECT_EQ(Names(), (V{"b.png", "a.lfs"})) << "a name over 63 bytes or a folder over 780 is not recorded";
  EXPECT_EQ(ReadBack(), (V{"b.png", "a.lfs"}));
  EXPECT_STREQ(FichiersRecents.Entrees[1].Dossier, "2024 scores");
  EXPECT_EQ(FichiersRecents.Entrees[1].Genre, kRecentDocument);
  EXPECT_STREQ(FichiersRecents.Entrees[0].Dossier, "");
  // Removal ignores case as well, and the read-back shows that it reaches the file.
  SupprimeFichierRecent("A.LFS");
  EXPECT_EQ(ReadBack(), (V{"b.png"}));
  SupprimeFichierRecent("absent");
  EXPECT_EQ(Names(), (V{"b.png"}));
}

// The file keeps an entry on lines of its own: a folder or name with a line break is not recorded, and the
// entries around it read back in step.
TEST_F(RecentFiles, AFolderOrNameWithALineBreakIsNotRecorded) {
  AjouteFichierRecent(kRecentDocument, "/a", "a.lfs");
  AjouteFichierRecent(kRecentDocument, "/home/d\nFinDocument x", "b.lfs");
  // Written as it stands, this name would spread over four lines and pass for the end of one entry
  // and the start of another.
  AjouteFichierRecent(kRecentImage, "/c", "c\n1\n/x\ny.png");
  AjouteFichierRecent(kRecentImage, "/c", "c\r.png");
  AjouteFichierRecent(kRecentImage, "/e", "e.png");
  EXPECT_EQ(Names(), (V{"e.png", "a.lfs"}));
  EXPECT_EQ(ReadBack(), (V{"e.png", "a.lfs"}));
  EXPECT_STREQ(FichiersRecents.Entrees[1].Dossier, "/a");
}

TEST_F(RecentFiles, BadTruncatedAndCorruptFiles) {
  const std::string magic = std::to_string(kMagicFichiersRecents) + "\n";
  const std::string longName(70, 'n');
  // The text is the whole file. A name that is too long or empty costs only its own entry, so
  // z.png is still found, while a kind that is no number ends the reading and the sound entry
  // after it is lost. A count of 99 gives just the two entries present, and an entry cut before
  // its name is dropped.
  struct Cas {
    const char* what;
    std::string text;
    V expected;
  } cas[] = {
      {"bad magic", "1418133504\n1\n1\n/a\nx.png\n", {}},
      {"empty", "", {}},
      {"no count", magic, {}},
      {"negative count", magic + "-3\n1\n/a\nx.png\n", {}},
      {"count over 24", magic + "99\n1\n/a\nx.png\n0\n/b\ny.lfs\n", {"x.png", "y.lfs"}},
      {"cut in an entry", magic + "3\n1\n/a\nx.png\n0\n/b", {"x.png"}},
      {"no last line break", magic + "1\n1\n/a\nx.png", {"x.png"}},
      {"name too long is left out", magic + "3\n1\n/a\n" + longName + "\n1\n/a\nz.png\n1\n/a\n\n", {"z.png"}},
      {"kind not a number", magic + "2\nzz\n/a\nx.png\n1\n/a\nz.png\n", {}},
      {"CR LF lines", std::to_string(kMagicFichiersRecents) + "\r\n1\r\n1\r\n/a\r\nx.png\r\n", {"x.png"}},
  };
  for (const Cas& c : cas) {
    WriteFile(File(), c.text);
    EXPECT_EQ(ReadBack(), c.expected) << c.what;
  }
  // A bad file is written over at the next change.
  WriteFile(File(), "garbage\n");
  AjouteFichierRecent(kRecentImage, "/a", "x.png");
  // After the magic come the count, then three lines for each entry: kind, folder, name. The first
  // 1 is the count, the second the kind of an image.
  EXPECT_EQ(ReadFile(File()), magic + "1\n1\n/a\nx.png\n");
}

TEST_F(RecentFiles, MenuHasTwoSectionsAndFindsItsEntries) {
  InitRecognitionForTest();
  InitMenus();
  MenuHandle menu = NewMenu(kMenuFichiersRecents, "Recent");
  ASSERT_NE(menu, nullptr);
  InsertMenu(menu, 0);
  ConstruitMenuFichiersRecents();
  EXPECT_EQ(CountMenuItems(menu), 0) << "an empty list leaves the menu empty";
  AjouteFichierRecent(kRecentImage, "/img", "a-b/c.png");
  AjouteFichierRecent(kRecentDocument, "/docs", "doc.lfs");
  AjouteFichierRecent(kRecentImage, "/img", "z.png");
  AjouteFichierRecent(kRecentImage, "/img", "(BWV-127).png");
  // Two headers, one document and three images. The menu was built by hand only while the list was
  // empty, so adding an entry must rebuild it.
  ASSERT_EQ(CountMenuItems(menu), 6);
  char text[256];
  // Entries in italics, their names as they stand, whatever characters the
  // menu reads as marks; the headers dimmed in bold, unlike any entry.
  const std::string headers[] = {GetChaineLangue(16), GetChaineLangue(17)};
  EXPECT_EQ(headers[0], "Page lists");
  const std::string expected[] = {headers[0], "doc.lfs", headers[1], "(BWV-127).png", "z.png", "a-b/c.png"};
  // Menu items count from 1, the expected names from 0.
  for (int16_t i = 1; i <= 6; ++i) {
    GetMenuItemText(menu, i, text);
    EXPECT_EQ(text, expected[i - 1]) << i;
    const bool header = i == 1 || i == 3;
    EXPECT_EQ(KivoGetMenuItem(menu, i)->style, header ? 1 : 2) << i;
    EXPECT_EQ(KivoGetMenuItem(menu, i)->enabled, header ? 0 : 1) << i;
  }
  int32_t genre = -1;
  // Room for the longest folder and name the list accepts, 780 and 63 bytes, plus the terminator.
  char dossier[781], nom[64];
  // The position counts from 0 and includes the headers: 0 is the first header, 1 doc.lfs, 2 the
  // second header, and 5 the last image.
  ASSERT_TRUE(TrouveFichierRecent(5, &genre, dossier, nom));
  EXPECT_EQ(genre, kRecentImage);
  EXPECT_STREQ(dossier, "/img");
  EXPECT_STREQ(nom, "a-b/c.png");
  ASSERT_TRUE(TrouveFichierRecent(1, &genre, dossier, nom));
  EXPECT_STREQ(nom, "doc.lfs");
  EXPECT_FALSE(TrouveFichierRecent(0, &genre, dossier, nom)) << "a header is no entry";
  KivoDisposeMenus();
}

}  // namespace
