// The comparison of two files' identities and the index of a document's pages by file and name, on identities made up for them.
#include <gtest/gtest.h>

#include <string>

#include "documents/page_file_index.h"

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

// A document of four pages, its files told by made-up identities: a PNG,
// pages 1 and 3 of a PDF, and a page whose file could not be reached.
TEST(FileIdentity, APageEnteringIsFoundByItsFileOrItsName) {
  IndexFichiersPages index;
  index.Ajoute(0, {"/a/x.png", Id(1, 42)}, 1, "x.png");
  index.Ajoute(1, {"/b/doc.pdf", Id(1, 7)}, 1, "doc.pdf");
  index.Ajoute(2, {"/b/doc.pdf", Id(1, 7)}, 3, "doc.pdf");
  index.Ajoute(3, {"/gone/z.png", kInconnue}, 1, "z.png");
  const struct {
    const char* cas;
    FichierPage fichier;
    int16_t numPage;
    const char* nom;
    int16_t page, homonyme;  // the pages found, -1 for none
  } cas[] = {
      {"x.png's inode on another device", {"/c/y.png", Id(2, 42)}, 1, "y.png", -1, -1},
      {"x.png's inode on its device", {"/c/y.png", Id(1, 42)}, 1, "y.png", 0, -1},
      {"x.png's path, its file not reached now", {"/a/x.png", kInconnue}, 1, "x.png", 0, -1},
      {"another file of x.png's name", {"/c/X.PNG", Id(3, 42)}, 1, "X.PNG", -1, 0},
      {"x.png by another folder's name", {"/link/x.png", Id(1, 42)}, 1, "x.png", 0, -1},
      {"the PDF's page 2 by another name", {"/d/other.pdf", Id(1, 7)}, 2, "other.pdf", -1, -1},
      {"the PDF's page 3 by another name", {"/d/other.pdf", Id(1, 7)}, 3, "other.pdf", 2, -1},
      {"any page of the PDF", {"/d/other.pdf", Id(1, 7)}, 0, "other.pdf", 1, -1},
      {"the PDF's page 2 by a name of its own", {"/e/DOC.PDF", Id(1, 7)}, 2, "DOC.PDF", -1, -1},
      {"the PDF's inode on another device", {"/e/doc.pdf", Id(2, 7)}, 3, "doc.pdf", -1, 1},
      {"another file not reached", {"/else/w.png", kInconnue}, 1, "w.png", -1, -1},
      {"z.png's path", {"/gone/z.png", kInconnue}, 1, "z.png", 3, -1},
      {"another z.png", {"/here/z.png", Id(1, 9)}, 1, "z.png", -1, 3},
      {"no path, of x.png's name", {"", kInconnue}, 1, "x.png", -1, 0},
  };
  for (const auto& c : cas) {
    EXPECT_EQ(index.PageDuFichier(c.fichier, c.numPage), c.page) << c.cas;
    EXPECT_EQ(index.Homonyme(c.fichier, c.nom), c.homonyme) << c.cas;
  }
}

// The page found is the first of its file or name, whatever the order the
// pages were put in.
TEST(FileIdentity, TheFirstPageIsFound) {
  IndexFichiersPages index;
  index.Ajoute(5, {"/a/p.pdf", Id(1, 1)}, 2, "p.pdf");
  index.Ajoute(3, {"/b/q.pdf", Id(1, 1)}, 2, "q.pdf");
  index.Ajoute(4, {"/a/p.pdf", Id(1, 1)}, 1, "p.pdf");
  index.Ajoute(2, {"/b/p.pdf", Id(1, 1)}, 7, "p.pdf");
  EXPECT_EQ(index.PageDuFichier({"/a/p.pdf", Id(1, 1)}, 2), 3);
  EXPECT_EQ(index.PageDuFichier({"/a/p.pdf", Id(1, 1)}, 0), 2);
  EXPECT_EQ(index.PageDuFichier({"/a/p.pdf", kInconnue}, 2), 5) << "by its path alone";
  EXPECT_EQ(index.Homonyme({"/c/p.pdf", Id(1, 2)}, "P.pdf"), 2);
}

}  // namespace
