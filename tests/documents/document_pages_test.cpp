// Page entries of the document: defaults of the first page, settings inherited by later ones.
#include <gtest/gtest.h>

#include <cstdio>

#include "documents/document.h"
#include "toolkit/base/memory.h"

namespace {

// Checks what AjouteEntreePage puts in a new page record of the global ListePages. The first entry
// gets fixed defaults; a later one copies the user's settings from the entry before it, while
// state tied to one page starts afresh. Records are reached by index through PageDuDocument, and
// the fixture empties the shared table around each test.
class DocumentPages : public ::testing::Test {
 protected:
  void SetUp() override { ListePages = ListePagesRecord{}; }
  void TearDown() override {
    // The handle goes first: resetting the record would lose the only pointer to the table.
    DisposeHandle(ListePages.Pages);
    ListePages = ListePagesRecord{};
  }
};

TEST_F(DocumentPages, FirstPageGetsTheDefaultsAndLaterPagesInheritTheLastOnesSettings) {
  const int16_t first = AjouteEntreePage();
  ASSERT_EQ(first, 0);
  ASSERT_EQ(ListePages.NbPages, 1);
  PageDocument* p = PageDuDocument(first);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Seuillage, 0);
  EXPECT_EQ(p->Seuil, 182000);
  EXPECT_EQ(p->MangeMarge, 1);
  EXPECT_EQ(p->Depoussiere, 0);
  EXPECT_EQ(p->NiveauDepoussiere, 3);
  EXPECT_EQ(p->VideoInverse, -1);
  EXPECT_EQ(p->HauteurIcone, 16);

  // The user's settings of page 1, and state that belongs to page 1 only.
  std::snprintf(p->NomFichier, sizeof p->NomFichier, "a.png");
  // These values differ from the defaults, so Seuil 150000 on page 2, not 182000, proves a copy.
  p->Seuillage = 1;
  p->Seuil = 150000;
  p->NbRotations = 2;
  p->Depoussiere = 1;
  p->NiveauDepoussiere = 5;
  p->VideoInverse = 1;
  p->QualiteConnue = 1;
  p->HauteurIcone = 40;
  FILE* spool = std::tmpfile();
  p->FichierPortees = spool;

  // Growing the table may move its records, so p is not used after this call.
  const int16_t second = AjouteEntreePage();
  ASSERT_EQ(second, 1);
  ASSERT_EQ(ListePages.NbPages, 2);
  const PageDocument* q = PageDuDocument(second);
  EXPECT_EQ(q->Seuillage, 1);
  EXPECT_EQ(q->Seuil, 150000);
  EXPECT_EQ(q->NbRotations, 2);
  EXPECT_EQ(q->Depoussiere, 1);
  EXPECT_EQ(q->NiveauDepoussiere, 5);
  EXPECT_EQ(q->VideoInverse, -1) << "inversion is decided again for every page";
  EXPECT_EQ(q->QualiteConnue, 0);
  EXPECT_EQ(q->HauteurIcone, 16);
  EXPECT_EQ(q->FichierPortees, nullptr) << "a spool belongs to one page";
  EXPECT_EQ(q->Aires, nullptr);
  // Growing the table kept page 1 whole.
  EXPECT_EQ(PageDuDocument(first)->FichierPortees, spool);
  EXPECT_STREQ(PageDuDocument(first)->NomFichier, "a.png");
  std::fclose(spool);
}

}  // namespace
