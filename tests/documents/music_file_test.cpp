// Music file: key codes, vertical positions, date texts, repeated bars, the document's and the parts' keys, ties.
#include <gtest/gtest.h>


#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "documents/music_file.h"
#include "documents/tagged_text.h"
#include "services/app_strings.h"
#include "services/progress.h"
#include "tests/documents/support/documents_fixture.h"

namespace {

TEST(MusicFile, KeyCodes) {
  struct Case {
    int16_t sharps, flats, code;
  } cases[] = {{3, 0, 3}, {0, 2, 9}, {0, 0, 0}, {8, 1, 8}, {0, 7, 14}, {0, 8, 0}, {7, 3, 7}};
  for (const Case& c : cases) EXPECT_EQ(CodeTonalite(c.sharps, c.flats), c.code);
}

TEST(MusicFile, VerticalPositions) {
  EXPECT_EQ(HauteurMusique(1, 10), 35);
  EXPECT_EQ(HauteurMusique(0, 10), 35);
  EXPECT_EQ(HauteurMusique(2, 10), 23);
  EXPECT_EQ(HauteurMusique(3, 10), 29);
  EXPECT_EQ(HauteurMusique(4, 10), 0);
}

class MusicDate : public DocumentsTest {};

TEST_F(MusicDate, DateTextsByLanguage) {
  const DateTimeRec date = {2026, 12, 8, 7, 5, 9, 3};
  FixeDateTexteTest(&date);
  struct Case {
    int16_t language;
    const char* expected;
  } cases[] = {
      {kLangueAnglais, "Tuesday, December 8, 2026  7:05:09"},
      {kLangueFrancais, "mardi 8 d\u00e9cembre 2026  7:05:09"},
      {kLangueEspagnol, "martes 8 de diciembre de 2026  7:05:09"},
      {kLangueJaponais, "2026\u5e74 12\u6708 8\u65e5 \u706b\u66dc\u65e5  7:05:09"},
      {kLangueNeerlandais, "dinsdag, december 8, 2026  7:05:09"},  // the English form
      {42, ",  8, 2026  7:05:09"},  // a language without lists keeps the English form
  };
  for (const Case& c : cases) {
    LangueInterface = c.language;
    EXPECT_STREQ(TexteDateHeure(), c.expected) << c.language;
  }
  char small[8];
  LangueInterface = kLangueAnglais;
  TexteDate(small, sizeof small);
  EXPECT_STREQ(small, "Tuesday");  // bounded by its buffer
}

class MusicWriter : public DocumentsTest {
 protected:
  std::string Write() {
    FILE* f = std::tmpfile();
    FILE* previous = SetFluxTexte(f);
    ok_ = EcritFichierMusique();
    SetFluxTexte(previous);
    std::rewind(f);
    std::string s;
    for (int c; (c = std::getc(f)) != EOF;) s.push_back(static_cast<char>(c));
    std::fclose(f);
    return s;
  }
  bool ok_ = false;
};

TEST_F(MusicWriter, RepeatedBarsTakeTheNearestRealBar) {
  NewModel(1, 6);
  for (int16_t b = 0; b < 6; ++b) {
    ArmatureConversion& a = Bar(0, b)->Armature;
    a.Numerateur = 3;
    a.Denominateur = 4;
  }
  AddModelNote(0, 0, kDureeNoire, 0).Silence = 1;  // bar 1: one rest, repeat flag: its own
  Bar(0, 0)->RepetePrecedente = 1;
  AddModelNote(0, 2, kDureeBlanche, 0).DureeEffective = kDureeBlanche;  // bar 3
  for (int16_t b : {3, 4}) {
    AddModelNote(0, b, kDureeRonde, 0).Silence = 1;
    Bar(0, b)->RepetePrecedente = 1;
  }
  Bar(0, 5)->Armature.NbBemols = 2;
  Bar(0, 5)->Armature.TypeClef = 2;
  const std::string text = Write();
  EXPECT_TRUE(ok_);
  // No time at the part's start: the document is in the time of its first bar, which changes nothing.
  EXPECT_NE(text.find("\n\t DivTemp 304 "), std::string::npos);
  EXPECT_NE(text.find("\n\t \t DebutMesure 1 \n\t \t \t Taille "), std::string::npos);
  EXPECT_EQ(text.find("DivTemp", text.find("DebutMesure 1 ")), std::string::npos);
  for (const char* bar : {"DebutMesure 4 ", "DebutMesure 5 "}) {
    const size_t at = text.find(bar);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(text.compare(text.find("DureeNote", at), 16, "DureeNote 80640 "), 0) << bar;
  }
  EXPECT_NE(text.find("DebutMesure 6 \n\t \t \t Tonalite 9 \n\t \t \t Type Fa "), std::string::npos);
}

TEST_F(MusicWriter, TheDocumentsKeyIsThatOfItsFirstPartWithAStaffAndEachPartCarriesItsOwn) {
  // Four parts: the first has no staff on the page read (its staves begin on a later one), the second
  // and the third hold two flats at their start, the fourth three sharps; the third's first bar also
  // records its two flats.
  NewModel(4, 2);
  for (int16_t p : {1, 2}) {
    PartieConversion(p)->Armature.TypeClef = 1;
    PartieConversion(p)->Armature.NbBemols = 2;
  }
  Bar(2, 0)->Armature.NbBemols = 2;
  PartieConversion(3)->Armature.TypeClef = 2;
  PartieConversion(3)->Armature.NbDieses = 3;
  const std::string text = Write();
  EXPECT_TRUE(ok_);
  EXPECT_NE(text.find("\n\t Tonalite 9 \n"), std::string::npos);
  // The keys written inside each part, in order.
  std::vector<std::vector<std::string>> cles;
  for (size_t at = text.find("DebutPortee "); at != std::string::npos; at = text.find("DebutPortee ", at + 1)) {
    cles.emplace_back();
    const size_t fin = text.find("FinPortee ", at);
    for (size_t k = text.find("Tonalite ", at); k < fin; k = text.find("Tonalite ", k + 1))
      cles.back().push_back(text.substr(k, text.find(' ', k + 9) - k));
  }
  const std::vector<std::vector<std::string>> attendues = {{}, {}, {}, {"Tonalite 3"}};
  EXPECT_EQ(cles, attendues);
}

TEST_F(MusicWriter, ATieIsWrittenAtBothItsEnds) {
  // Three half notes tied over a bar line, the middle one ending the first tie and starting the second:
  // each note writes the tie it starts and the tie it ends, by the tie's number, and a note that ends
  // none writes no end (a player joins the heads by these).
  NewModel(1, 2);
  struct Cas {
    int16_t mesure, place, debut, fin;
  } cas[] = {{0, 0, 0, 0}, {0, 500, 7, 0}, {1, 0, 8, 7}, {1, 500, 0, 8}};
  for (const Cas& c : cas) {
    NoteConversion& n = AddModelNote(0, c.mesure, kDureeBlanche, c.place);
    n.DureeEffective = kDureeBlanche;
    n.DebutLiaison = c.debut;
    n.FinLiaison = c.fin;
  }
  const std::string text = Write();
  EXPECT_TRUE(ok_);
  std::vector<std::string> ecrites, attendues;
  for (size_t at = text.find("DebutNote "); at != std::string::npos; at = text.find("DebutNote ", at + 1)) {
    const size_t fin = text.find("FinNote ", at);
    std::string liaisons;
    for (const char* cle : {"DebutLiaison ", "FinLiaison "})
      for (size_t k = text.find(cle, at); k < fin; k = text.find(cle, k + 1))
        liaisons += text.substr(k, text.find(' ', k + std::strlen(cle)) - k) + ";";
    ecrites.push_back(liaisons);
  }
  for (const Cas& c : cas)
    attendues.push_back((c.debut ? "DebutLiaison " + std::to_string(c.debut) + ";" : std::string()) +
                        (c.fin ? "FinLiaison " + std::to_string(c.fin) + ";" : std::string()));
  EXPECT_EQ(ecrites, attendues);
}

TEST_F(MusicWriter, AbortStopsTheNotesButWritesTheRest) {
  NewModel(1, 2);
  AddModelNote(0, 0, kDureeRonde, 0);
  AddModelNote(0, 1, kDureeRonde, 0);
  SetInterruption(true);
  const std::string text = Write();
  EXPECT_FALSE(ok_);
  EXPECT_EQ(text.find("DebutNote"), std::string::npos);
  EXPECT_NE(text.find("FinMesure 2 "), std::string::npos);
  EXPECT_NE(text.find("\nFinDocument "), std::string::npos);
}

TEST_F(MusicWriter, HeaderLinesAndChordStarts) {
  NewModel(1, 1);
  AddModelNote(0, 0, kDureeNoire, 0).DureeEffective = kDureeNoire;
  AddModelNote(0, 0, kDureeNoire, 0, 1).DureeEffective = kDureeCroche;
  AddModelNote(0, 0, kDureeNoire, 500).DureeEffective = kDureeNoire;
  const std::string text = Write();
  EXPECT_EQ(text.rfind("ZInT Music File\n ", 0), 0u);
  EXPECT_NE(text.find("please don't use!)\n \nDebutDocument "), std::string::npos);
  EXPECT_NE(text.find("DebutNote 3 \n\t \t \t \t DureeNote 40320 \n\t \t \t \t PosNote 20160 "),
            std::string::npos);
}

TEST_F(MusicWriter, NotesOfABarTakingLongerThanItStartInsideIt) {
  // Four-four bars holding five quarters (squeezed in: the last ends with the bar), eight quarters (two
  // bars read as one: they keep their places) and four quarters (as they are).
  const int16_t counts[] = {5, 8, 4};
  NewModel(1, 3);
  for (int16_t b = 0; b < 3; ++b) {
    ArmatureConversion& a = Bar(0, b)->Armature;
    a.Numerateur = 4;
    a.Denominateur = 4;
    a.Duree = CalculeDureeArmature(&a);
    for (int16_t k = 0; k < counts[b]; ++k) AddModelNote(0, b, kDureeNoire, static_cast<int16_t>(k * 100)).DureeEffective = kDureeNoire;
  }
  const std::string text = Write();
  std::vector<std::vector<int32_t>> places;
  for (size_t at = text.find("DebutMesure "); at != std::string::npos; at = text.find("DebutMesure ", at + 1)) {
    places.emplace_back();
    const size_t end = text.find("FinMesure ", at);
    for (size_t p = text.find("PosNote ", at); p < end; p = text.find("PosNote ", p + 1))
      places.back().push_back(std::atoi(text.c_str() + p + 8));
  }
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0], (std::vector<int32_t>{0, 30240, 60480, 90720, 120960}));
  for (int16_t b : {1, 2}) {
    std::vector<int32_t> quarters;
    for (int16_t k = 0; k < counts[b]; ++k) quarters.push_back(k * kDureeNoire);
    EXPECT_EQ(places[static_cast<size_t>(b)], quarters) << "bar " << b;
  }
}

}  // namespace
