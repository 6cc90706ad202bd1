// The rule between a page and a page entering, and the index of a document's pages by file and name, on identities made up for them.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "documents/page_file_index.h"

namespace {

IdentiteFichier Id(uint64_t peripherique, uint64_t inode) { return {peripherique, inode, true}; }
const IdentiteFichier kInconnue{};

// A document of four pages, its files told by made-up identities: a PNG,
// pages 1 and 3 of a PDF, and a page whose file could not be reached.
TEST(PageFileIndex, APageEnteringIsFoundByItsFileOrItsName) {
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
TEST(PageFileIndex, TheFirstPageIsFound) {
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

// The index answers as the rule does page by page, in seeded random
// documents of a small world of files (several paths to one file as links
// make, one inode number on two devices, paths that reach no file, a page
// whose path was too long to build), each case replayable by its seed.
TEST(PageFileIndex, TheIndexAnswersAsTheRulePageByPage) {
  struct Page {
    FichierPage fichier;
    int16_t numPage;
    std::string nom;
  };
  const char* const noms[] = {"a.png", "A.PNG", "b.png", "\x8E.png", "E.png"};
  for (uint32_t graine = 1; graine <= 300; ++graine) {
    std::mt19937 hasard(graine);
    const auto tirage = [&hasard](int n) { return static_cast<int>(hasard() % static_cast<uint32_t>(n)); };
    // The world: path i reaches file fichierDe[i] (-1: none); file k is
    // inode 7 + k / 2 of device 1 + k % 2.
    std::vector<std::string> chemins;
    std::vector<int> fichierDe;
    for (int dossier = 0; dossier < 4; ++dossier)
      for (int n = 0; n < 5; ++n) {
        chemins.push_back("/d" + std::to_string(dossier) + "/" + noms[n]);
        fichierDe.push_back(tirage(6) - 1);
      }
    const auto unePage = [&]() {
      Page page;
      if (tirage(20) == 0) {
        page.nom = noms[tirage(5)];
      } else {
        const int i = tirage(static_cast<int>(chemins.size()));
        page.fichier.Chemin = chemins[static_cast<size_t>(i)];
        page.nom = page.fichier.Chemin.substr(page.fichier.Chemin.rfind('/') + 1);
        const int k = fichierDe[static_cast<size_t>(i)];
        if (k >= 0) page.fichier.Identite = Id(1 + static_cast<uint64_t>(k % 2), 7 + static_cast<uint64_t>(k / 2));
      }
      page.numPage = static_cast<int16_t>(tirage(4));
      return page;
    };
    std::vector<Page> pages;
    IndexFichiersPages index;
    for (int essai = 0; essai < 40; ++essai) {
      const Page entree = unePage();
      int16_t meme = -1, homonyme = -1;
      for (size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        if (meme < 0 && EstPageDuFichier(page.fichier, page.numPage, entree.fichier, entree.numPage))
          meme = static_cast<int16_t>(i);
        if (homonyme < 0 && EstHomonyme(page.fichier, page.nom.c_str(), entree.fichier, entree.nom.c_str()))
          homonyme = static_cast<int16_t>(i);
      }
      ASSERT_EQ(index.PageDuFichier(entree.fichier, entree.numPage), meme) << "seed " << graine << ", entry " << essai;
      ASSERT_EQ(index.Homonyme(entree.fichier, entree.nom.c_str()), homonyme)
          << "seed " << graine << ", entry " << essai;
      // Most entries join the pages, refused or not: the index answers for
      // any pages, as the rule does.
      if (tirage(4) != 0) {
        index.Ajoute(static_cast<int16_t>(pages.size()), entree.fichier, entree.numPage, entree.nom.c_str());
        pages.push_back(entree);
      }
    }
  }
}

}  // namespace
