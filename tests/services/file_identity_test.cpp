// Two files' identities compared as numbers (made up for the comparison: two devices, one inode number), and the identity read of the file a path reaches.
#include "services/file_identity.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

IdentiteFichier Id(uint64_t peripherique, uint64_t inode) { return {peripherique, inode, true}; }
const IdentiteFichier kInconnue{};

TEST(FileIdentity, OneFileIsOneInodeOfOneDevice) {
  const struct {
    const char* cas;
    IdentiteFichier a, b;
    bool meme;
  } cas[] = {
      {"one inode of one device", Id(1, 42), Id(1, 42), true},
      {"one inode number on two devices", Id(1, 42), Id(2, 42), false},
      {"two inodes of one device", Id(1, 42), Id(1, 43), false},
      {"a file not reached", Id(0, 0), kInconnue, false},
      {"two files not reached", kInconnue, kInconnue, false},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(MemeIdentite(c.a, c.b), c.meme) << c.cas;
    EXPECT_EQ(MemeIdentite(c.b, c.a), c.meme) << c.cas;
  }
}

// A file reached by a hard link or a symbolic link is the file itself; a
// copy is another; a missing name, or one through a link to nothing, is
// no file reached.
TEST(FileIdentity, APathIsTheFileItReaches) {
  TempFolder dossier;
  const std::string a = dossier.file("a.png"), copie = dossier.file("copy.png");
  std::ofstream(a) << "a page";
  std::ofstream(copie) << "a page";
  std::filesystem::create_hard_link(a, dossier.file("hard.png"));
  std::filesystem::create_symlink("a.png", dossier.file("link.png"));
  std::filesystem::create_symlink("gone.png", dossier.file("dangling.png"));
  const IdentiteFichier ia = LitIdentiteFichier(a.c_str());
  ASSERT_TRUE(ia.Connue);
  const struct {
    const char* nom;
    bool connue, meme;
  } cas[] = {
      {"hard.png", true, true},  {"link.png", true, true},      {"copy.png", true, false},
      {"gone.png", false, false}, {"dangling.png", false, false},
  };
  for (const auto& c : cas) {
    const IdentiteFichier i = LitIdentiteFichier(dossier.file(c.nom).c_str());
    EXPECT_EQ(i.Connue, c.connue) << c.nom;
    EXPECT_EQ(MemeIdentite(ia, i), c.meme) << c.nom;
  }
}

}  // namespace
