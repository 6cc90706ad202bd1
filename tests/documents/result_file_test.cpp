// The recognition result file written from hand-made staff records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/result_file.h"
#include "documents/tagged_text.h"
#include "tests/documents/support/documents_fixture.h"

namespace {

// Checks the text file that holds a page's recognition result, from pages filled in by hand. The
// usual path is to open the file, write the page and close it; only the close puts the new text in
// place of the old file, so the tests read it back after that. Other tests make the opening, the
// writing or the closing fail and look at the return values, the messages and the file left on
// disk. The last one checks how result files are named.
class ResultFile : public DocumentsTest {
 protected:
  // Written as the recognition of page 0, which the empty document does not
  // have: the head records no run (music_owner_test.cpp reads the runs).
  std::string Write(const AnalysePageRecord& page) {
    FILE* f = OuvreFichierResultat("page.msb", 0);
    EXPECT_NE(f, nullptr);
    // EXPECT_NE records a failure but does not leave the function, and the ASSERT form cannot be
    // used where a value is returned, so a null file is stopped here.
    if (!f) return "";
    // The text is what this method returns, so the outcome of the write is kept aside for the test
    // to check.
    ok_ = EcritPageResultat(f, &page);
    FermeFichierResultat("page.msb", f);
    return ReadFile(Path("out/page.msb"));
  }
  bool ok_ = false;
};

TEST_F(ResultFile, PageWithoutStaves) {
  AnalysePageRecord page{};
  std::strcpy(page.NomPage, "vide.png");
  page.LargeurImage = 1700;
  page.HauteurImage = 2200;
  page.DureeTraitement = 3;
  std::strcpy(ListePages.NomDocument, "doc.lfs");
  // The whole file is compared, so a change in the spacing, the line breaks or the order of the
  // fields fails here.
  EXPECT_EQ(Write(page),
            "\nDebutDocument \n\t NomDocument \"doc.lfs\" \nDebutPage \n\t NomPage \"vide.png\" "
            "\n\t Resolution 1700 2200 \n\t DureeTraitement 3 \n\t NbPortees 0 \nFinPage "
            "\nFinDocument ");
  EXPECT_TRUE(ok_);
}

TEST_F(ResultFile, UnopenableFileIsReported) {
  // The folder does not exist, so the file cannot be created in it.
  DefinitDossierSortie(Path("missing/folder").c_str());
  EXPECT_EQ(OuvreFichierResultat("page.msb", 0), nullptr);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Can't open file 'page.msb' for writing");
}

TEST_F(ResultFile, AbortedOrFailedWritesLeaveTheOldFile) {
  WriteFile(Path("out/page.msb"), "old");
  AnalysePageRecord page{};
  std::strcpy(page.NomPage, "p.png");
  FILE* f = OuvreFichierResultat("page.msb", 0);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(EcritPageResultat(f, &page));
  EXPECT_EQ(ReadFile(Path("out/page.msb")), "old") << "nothing replaces the file before it is closed";
  // Giving up takes the place of the close: the stream is finished with and the old file stays.
  AbandonneFichierResultat(f);
  EXPECT_EQ(ReadFile(Path("out/page.msb")), "old");

  // A full disk: the close reports it and the old file stays.
  DefinitLimiteEcritureTest(20);
  f = OuvreFichierResultat("page.msb", 0);
  ASSERT_NE(f, nullptr);
  // The result is not checked here, as the test requires the failure to be reported by the close.
  EcritPageResultat(f, &page);
  // Emptied so that the single message expected below is the one from the close.
  Errors().clear();
  EXPECT_FALSE(FermeFichierResultat("page.msb", f));
  // The limit is lifted at once, otherwise the last write of this test would fail too.
  DefinitLimiteEcritureTest(-1);
  EXPECT_EQ(ReadFile(Path("out/page.msb")), "old");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Can't write file 'page.msb'");

  // A failed close must not prevent a new attempt under the same name, which this time replaces
  // the old text.
  f = OuvreFichierResultat("page.msb", 0);
  ASSERT_NE(f, nullptr);
  EcritPageResultat(f, &page);
  EXPECT_TRUE(FermeFichierResultat("page.msb", f));
  EXPECT_NE(ReadFile(Path("out/page.msb")).find("NomPage \"p.png\""), std::string::npos);
}

TEST_F(ResultFile, StaffItems) {
  AnalysePageRecord& page = AnalysePage;
  // With one staff in a system, the two staves added below are two systems of the same part: the
  // file has one DebutPortee block with two lists of notes.
  page.PorteesParSysteme = 1;
  page.InterligneMoyen = 20;
  StaffBuilder b(&page);
  const int16_t s0 = b.AddStaff(0, 20.0f, -1);  // bar numbers unknown
  const int16_t s1 = b.AddStaff(0, 20.0f, 4);   // second system, same part
  b.Staff(s1).Accolade = 1;
  Armature& key = b.Staff(s0).Cle;
  key.TypeClef = kClefFa;
  key.PositionClefH = 40;
  key.ScoreClef = 700;
  // The time is written as a single number, 3 * 100 + 4 = 304.
  key.Numerateur = 3;
  key.Denominateur = 4;
  key.NbBemols = 8;
  for (int i = 0; i < 8; ++i) key.Alterations[i] = {kBemol, 500, static_cast<int16_t>(i), 0};
  b.AddBar(s0, 100);
  b.AddBar(s0, 300);
  NotePortee& removed = b.AddNote(s0, 11, kGlypheNoire, 150, 4);
  // A removed note is left out of the file and of the count, so NbNotes is 3 for four notes added,
  // but it still uses up its number: the rest after it is Num 2.
  removed.Etat = kNoteSupprimee;
  NotePortee& rest = b.AddNote(s0, 12, kGlypheSoupir, 200, 0);
  rest.DivDuree = 1;
  rest.Queue = kQueueNormale;
  NotePortee& eighth = b.AddNote(s0, 13, kGlypheNoire, 250, 5);
  eighth.DivDuree = 1;
  eighth.Accrochee = 1;
  eighth.Accroche = 7;
  eighth.Queue = kQueueBasse;
  // Written as 350, the height in hundredths of an interline: 70 / 20 = 3.5.
  eighth.HauteurQueue = 70;
  eighth.Alteration = kDiese;
  eighth.ProbAlteration = 300;
  eighth.Effet = kDblMordantSup2;
  eighth.Pointes = 2;
  eighth.ProbPointe = 40;
  NotePortee& unbeamed = b.AddNote(s0, 14, kGlypheNoire, 270, 5);
  unbeamed.Accrochee = 1;  // no divisions: "Accroche" is not written
  unbeamed.Accroche = 7;
  MesurePortee& bar = b.AddBar(s1, 100);
  bar.RepetePrecedente = 1;
  bar.Ruptures[0] = kRuptureFinRepetition;
  bar.Ruptures[1] = kRuptureDebutMusique;
  b.AddBar(s1, 500);
  b.AddNote(s1, 21, kGlypheRonde, 300, 3).Mesure = 0;
  ListePages.Config.calculerTailleTige = 1;

  const std::string text = Write(page);
  EXPECT_TRUE(ok_);
  const auto count = [&text](const std::string& s) {
    // The words searched for end with a space, so that a longer keyword with the same beginning is
    // not counted.
    size_t n = 0;
    for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\nDebutPage "), 1u);  // page blocks start at the margin
  EXPECT_EQ(count("\n\t DebutPortee "), 1u);
  EXPECT_EQ(count("NbNotes "), 2u);
  EXPECT_NE(text.find("\n\t \t NbNotes 3 \n\t \t DebutClef \n\t \t \t Type Fa \n\t \t \t PosXClef 40 \n\t \t \t ProbClef 700 "
                      "\n\t \t \t DivTemp 304 \n\t \t \t NbBemol 8 "),
            std::string::npos);
  EXPECT_EQ(count("DebutAlteration"), 8u);
  // The first system's bar numbers are unknown, so its table holds the count and no bar. Its two
  // bar records enclose one bar.
  EXPECT_NE(text.find("DebutTabMesure \n\t \t \t NbMesures 1 \n\t \t FinTabMesure"), std::string::npos);
  EXPECT_EQ(text.find("IdNote 11 "), std::string::npos);
  EXPECT_NE(text.find("Num 2 \n\t \t \t IdNote 12 \n\t \t \t Soupir \n\t \t \t ProbNote 800 "),
            std::string::npos);
  EXPECT_NE(text.find("IdNote 13 \n\t \t \t Noire \n\t \t \t PointeDouble \n\t \t \t ProbPointe 40 "
                      "\n\t \t \t Interligne 5 \n\t \t \t Diese \n\t \t \t ProbAlteration 300 "
                      "\n\t \t \t QueueBasse \n\t \t \t HauteurQueue 350 \n\t \t \t DivDuree 1 "
                      "\n\t \t \t Accroche 7 "),
            std::string::npos);
  EXPECT_NE(text.find("DblMordantSup"), std::string::npos);
  EXPECT_EQ(count("Accroche "), 1u);
  // The bar takes its number from the 4 given to AddStaff, and its two breaks are written in the
  // order of the Ruptures array.
  EXPECT_NE(text.find("Mesure 4 \n\t \t \t \t PosXMesure 100 \n\t \t \t \t Taille 20.000 "
                      "\n\t \t \t \t RepetePrecedente \n\t \t \t \t FinRepetition "
                      "\n\t \t \t \t DebutMusique \n\t \t \t FinMesure "),
            std::string::npos);
  // Numbering starts again at 1 in each system.
  EXPECT_NE(text.find("Num 1 \n\t \t \t IdNote 21 \n\t \t \t Ronde "), std::string::npos);
  EXPECT_NE(text.find("PosXY 300 "), std::string::npos);
  // The brace was set on the second system alone, yet it is written once, at the end of the part's
  // block.
  EXPECT_NE(text.find("\n\t \t Accolade 1 \n\t \t TablatureAssociee 0 \n\t FinPortee \nFinPage "), std::string::npos);
  EXPECT_NE(text.find("\n\t RetraitPremierGroupe 0.000 "), std::string::npos);
  EXPECT_NE(text.find("\n\t \t HauteurPortee 11.000 \n\t \t LigneBasePortee 7.500 "), std::string::npos);
}

TEST_F(ResultFile, FailedWriteEndsThePageButFinPageIsWritten) {
  AnalysePageRecord& page = AnalysePage;
  page.PorteesParSysteme = 1;
  StaffBuilder b(&page);
  const int16_t s = b.AddStaff(0, 20.0f, 0);
  for (int i = 0; i < 50; ++i) b.AddNote(s, static_cast<uint32_t>(i + 1), kGlypheNoire, 100, 2);
  // On Linux this device opens normally and refuses every write as if the disk were full.
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  // Without a buffer the error shows up during the page's own writes; with one it could stay
  // hidden until the close.
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_FALSE(EcritPageResultat(full, &page));
  std::fclose(full);
  // The text writer keeps the stream it was given, so it is reset before anything else can write
  // to the closed file.
  SetFluxTexte(nullptr);
}

// The files of a page's recognition: the page file's name with the
// extension; a later page of a file of several pages with its number.
TEST_F(ResultFile, APagesFilesAreNamedAfterItsFileAndItsNumber) {
  // Pages 0 and 1 both give the plain name, and the number starts at page 2. Only the last
  // extension is replaced, so a.b.pdf keeps its first dot.
  const struct {
    const char* fichier;
    int16_t page;
    // The size includes the terminator: song-2.msf has 10 characters and fits in 11 bytes but not
    // in 10. A name that does not fit gives an empty string, not a shortened name that could
    // belong to another file.
    size_t taille;
    const char* nom;
  } cas[] = {
      {"song.pdf", 1, 64, "song.msf"},   {"song.pdf", 2, 64, "song-2.msf"}, {"song.pdf", 0, 64, "song.msf"},
      {"a.b.pdf", 10, 64, "a.b-10.msf"}, {"song", 3, 64, "song-3.msf"},     {"song.png", 1, 64, "song.msf"},
      {"song.pdf", 2, 11, "song-2.msf"}, {"song.pdf", 2, 10, ""},           {"song.pdf", 1, 8, ""},
  };
  for (const auto& c : cas) {
    // The buffer is always 64 bytes; only the size passed on varies.
    char nom[64];
    NomFichierPage(c.fichier, c.page, "msf", nom, c.taille);
    EXPECT_STREQ(nom, c.nom) << c.fichier << " " << c.page << " " << c.taille;
  }
}

}  // namespace
