// Conversion of a result file into a music file: the golden page, refused and
// truncated files, failed writes, the carrying back of corrections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <sstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "documents/conversion.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/music_file.h"
#include "documents/music_owner.h"
#include "documents/result_file.h"
#include "services/progress.h"
#include "tests/documents/support/documents_fixture.h"
#include "tests/support/test_locale.h"
#include "tests/support/text_golden.h"

namespace {

class Conversion : public DocumentsTest {
 protected:
  void SetUp() override {
    DocumentsTest::SetUp();
    const DateTimeRec date = {2026, 12, 8, 7, 5, 9, 3};
    FixeDateTexteTest(&date);
  }
  // A page of one system of `portees` staves, 20 pixels an interline.
  static void PageDUnSysteme(AnalysePageRecord& page, const char* nom, int16_t portees) {
    std::strcpy(page.NomPage, nom);
    page.LargeurImage = 1700;
    page.HauteurImage = 2200;
    page.InterligneMoyen = 20;
    page.PorteesParSysteme = portees;
    page.NbSystemes = 1;
  }
  // Two parts of one system over three bars; see the golden file.
  void BuildPage(StaffBuilder& b) {
    AnalysePageRecord& page = *b.page;
    PageDUnSysteme(page, "sonate.png", 2);
    page.DureeTraitement = 12;
    const int16_t s0 = b.AddStaff(0, 20.0f, 0);
    const int16_t s1 = b.AddStaff(1, 20.0f, 0);
    b.Staff(s0).Accolade = 1;
    Armature& k0 = b.Staff(s0).Cle;
    k0.TypeClef = kClefSol;
    k0.Numerateur = 4;
    k0.Denominateur = 4;
    k0.NbDieses = 2;
    k0.Alterations[0] = {kDiese, 600, 0, 0};
    k0.Alterations[1] = {kDiese, 600, 3, 0};
    b.Staff(s1).Cle.TypeClef = kClefFa;
    for (int16_t s : {s0, s1}) {
      for (int16_t x : {100, 300, 500, 700}) b.AddBar(s, x);
    }
    reinterpret_cast<MesurePortee*>(*b.Staff(s0).Mesures)[2].RepetePrecedente = 1;
    reinterpret_cast<MesurePortee*>(*b.Staff(s0).Mesures)[1].Ruptures[0] = kRuptureDebutRepetition;
    auto note = [&b](int16_t s, uint32_t id, int32_t glyph, int16_t x, int16_t pos, int16_t bar,
                     uint32_t stem = kQueueNormale) -> NotePortee& {
      NotePortee& n = b.AddNote(s, id, glyph, x, pos);
      n.Mesure = bar;
      n.PosMesure = static_cast<int16_t>((x - (100 + 200 * bar)) * 1000 / 200);
      if (!n.Silence && glyph != kGlypheAppogiature && glyph != kGlypheRonde) {
        n.Queue = stem;
        n.HauteurQueue = 70;
      }
      return n;
    };
    // Part 1, bar 1: a chord found slightly apart, a sharp, a half.
    note(s0, 1, kGlypheNoire, 150, 6, 0);
    note(s0, 2, kGlypheNoire, 155, 4, 0);
    note(s0, 3, kGlypheNoire, 200, 5, 0).Alteration = kDiese;
    note(s0, 4, kGlypheBlanche, 250, 7, 0, kQueueBasse);
    note(s0, 5, kGlypheNoire, 260, 2, 0).Etat = kNoteSupprimee;
    // Bar 2: four beamed eighths, a grace note and a half.
    for (int16_t k = 0; k < 4; ++k) {
      NotePortee& e = note(s0, 6 + k, kGlypheNoire, static_cast<int16_t>(320 + 30 * k), 3, 1);
      e.DivDuree = 1;
      e.Accrochee = 1;
      e.Accroche = 1;
    }
    note(s0, 10, kGlypheAppogiature, 440, 2, 1);
    NotePortee& half = note(s0, 11, kGlypheBlanche, 460, 3, 1);
    half.DebutLiaison = 1;
    half.Effet = kTrille;
    // Bar 3: a repeat of the previous bar.
    note(s0, 12, kGlyphePause, 600, 1, 2);
    // Part 2, bar 1: four quarters and a spurious eighth; bar 2: a pickup of two
    // quarters; bar 3: a whole note.
    for (int16_t k = 0; k < 4; ++k) {
      note(s1, 20 + k, kGlypheNoire, static_cast<int16_t>(120 + 40 * k), 4, 0);
    }
    note(s1, 24, kGlypheNoire, 270, 5, 0).DivDuree = 1;
    note(s1, 25, kGlypheNoire, 420, 6, 1).Alteration = kBemol;
    note(s1, 26, kGlypheNoire, 460, 6, 1);
    note(s1, 27, kGlypheRonde, 550, 8, 2);
  }
  bool WriteResult(const char* name, const AnalysePageRecord& page) {
    FILE* f = OuvreFichierResultat(name, kRunLot);
    if (!f) return false;
    const bool ok = EcritPageResultat(f, &page);
    FermeFichierResultat(name, f);
    return ok;
  }
};

TEST_F(Conversion, HandMadePageGivesTheGoldenMusicFile) {
  StaffBuilder b(&AnalysePage);
  BuildPage(b);
  std::strcpy(ListePages.NomDocument, "sonate.lfs");
  ASSERT_TRUE(WriteResult("sonate.msb", AnalysePage));
  ASSERT_TRUE(ConvertitFichierIntermediaire("sonate.msb", "sonate.msf")) << ::testing::PrintToString(Errors());
  const std::string music = ReadFile(Path("out/sonate.msf"));
  EXPECT_TRUE(MatchesGoldenText(music, std::string(ZINT_TEST_DATA) + "/documents/sonate.msf"));
  EXPECT_TRUE(Errors().empty());

  // Corrections go back to the recognised notes.
  ReporteModifs();
  const NotePortee* n0 = reinterpret_cast<const NotePortee*>(*b.Staff(0).Notes);
  EXPECT_EQ(n0[0].Etat, kNoteReconnue);  // unchanged
  EXPECT_EQ(n0[4].Etat, kNoteSupprimee);  // never converted
  EXPECT_EQ(n0[9].Etat, kNoteReconnue);   // the grace note: found inside its main note
  EXPECT_EQ(n0[9].Glyphe, static_cast<uint32_t>(kGlypheAppogiature));
  EXPECT_EQ(n0[0].Etat, kNoteReconnue);
  const NotePortee* n1 = reinterpret_cast<const NotePortee*>(*b.Staff(1).Notes);
  EXPECT_EQ(n1[4].Etat, kNoteReconnue);  // the eighth too many is kept: no head is dropped to fit a bar
  EXPECT_EQ(n1[5].Etat, kNoteReconnue);
  LibereTablesConversion();
}

// The result and music files' figures, written and read under the C locale
// and under one with a decimal comma: each file holds the figure printed
// with 3 decimals, with a point, and the conversion reads it as that
// figure's float, whichever locale wrote the result file.
TEST_F(Conversion, FiguresOfTheResultAndMusicFilesAreThePrintedOnesUnderEveryLocale) {
  for (const char* ecriture : {"C", kCommaLocale}) {
    for (const char* lecture : {"C", kCommaLocale}) {
      for (const FileFigure& c : kFileFigures) {
        SCOPED_TRACE(std::string(c.printed) + " written under " + ecriture + ", read under " + lecture);
        StaffBuilder b(&AnalysePage);
        BuildPage(b);
        AnalysePage.RetraitPremierGroupe = c.value;
        {
          ScopedLocale locale(ecriture);
          ASSERT_TRUE(locale.ok());
          ASSERT_TRUE(WriteResult("figures.msb", AnalysePage));
        }
        const std::string resultat = ReadFile(Path("out/figures.msb"));
        EXPECT_NE(resultat.find(std::string("RetraitPremierGroupe ") + c.printed + " "), std::string::npos);
        EXPECT_NE(resultat.find("Taille 10.000 "), std::string::npos) << "a bar of 200 pixels, 20 an interline";
        ScopedLocale locale(lecture);
        ASSERT_TRUE(locale.ok());
        ASSERT_TRUE(ConvertitFichierIntermediaire("figures.msb", "figures.msf")) << ::testing::PrintToString(Errors());
        const float lue = EtatConversion.RetraitPremierGroupe, attendue = ReadInC(c.printed);
        EXPECT_EQ(std::memcmp(&lue, &attendue, sizeof lue), 0) << lue;
        const std::string musique = ReadFile(Path("out/figures.msf"));
        EXPECT_NE(musique.find(std::string("RetraitPremierGroupe ") + c.printed + " "), std::string::npos);
        EXPECT_NE(musique.find("Taille 10.000 "), std::string::npos);
        EXPECT_FALSE(std::regex_search(musique, std::regex("[0-9],[0-9]"))) << "no figure with a comma";
        LibereTablesConversion();
      }
    }
  }
}

// A result file that the program wrote under a locale with a decimal comma
// before its figures had one form ("Taille 10,000", "RetraitPremierGroupe
// 1,423"): converted under either locale, it gives the music file of the
// same result written with points, the golden one.
TEST_F(Conversion, AResultFileWithDecimalCommasGivesTheMusicItMeant) {
  StaffBuilder b(&AnalysePage);
  BuildPage(b);
  AnalysePage.RetraitPremierGroupe = 1.4227049f;
  ASSERT_TRUE(WriteResult("points.msb", AnalysePage));
  const std::string points = ReadFile(Path("out/points.msb"));
  std::string virgules = points;
  size_t figures = 0;
  for (const char* cle : {"Taille ", "HauteurPortee ", "LigneBasePortee ", "RetraitPremierGroupe "}) {
    for (size_t at = virgules.find(cle); at != std::string::npos; at = virgules.find(cle, at + 1)) {
      const size_t point = virgules.find('.', at);
      ASSERT_LT(point, virgules.find('\n', at)) << virgules.substr(at, 40);
      virgules[point] = ',';
      ++figures;
    }
  }
  EXPECT_GE(figures, 8u);
  WriteFile(Path("out/commas.msb"), virgules);
  for (const char* lecture : {"C", kCommaLocale}) {
    SCOPED_TRACE(lecture);
    ScopedLocale locale(lecture);
    ASSERT_TRUE(locale.ok());
    ASSERT_TRUE(ConvertitFichierIntermediaire("points.msb", "points.msf")) << ::testing::PrintToString(Errors());
    ASSERT_TRUE(ConvertitFichierIntermediaire("commas.msb", "commas.msf")) << ::testing::PrintToString(Errors());
    const std::string musique = ReadFile(Path("out/commas.msf"));
    EXPECT_EQ(musique, ReadFile(Path("out/points.msf")));
    EXPECT_NE(musique.find("RetraitPremierGroupe 1.423 "), std::string::npos);
    LibereTablesConversion();
  }
}

// The marks and stems of each bar of a music file, as read back from it.
struct BarOfMusic {
  std::vector<std::string> marks;  // DebutRepetition, FinRepetition, DebutMusique, FinMusique
  std::vector<int> stems;          // each note's "HauteurQueue" (0 when none)
};

std::vector<BarOfMusic> BarsOfMusic(const std::string& music) {
  std::vector<BarOfMusic> bars;
  std::istringstream in(music);
  std::string word;
  while (in >> word) {
    if (word == "DebutMesure") bars.emplace_back();
    if (bars.empty()) continue;
    if (word == "DebutRepetition" || word == "FinRepetition" || word == "DebutMusique" || word == "FinMusique") {
      bars.back().marks.push_back(word);
    } else if (word == "DebutNote") {
      bars.back().stems.push_back(0);
    } else if (word == "HauteurQueue" && !bars.back().stems.empty()) {
      in >> bars.back().stems.back();
    }
  }
  return bars;
}

// A page of one staff whose music starts at its first bar line and ends at
// its last bar, of quarters, beamed eighths and sixteenths, each stem 3.5
// interlines long, converted with the stem lengths asked for: the marks stand
// in their bars, and each stem's height is its length in hundredths of an
// interline plus a hundred a beam.
TEST_F(Conversion, MusicMarksAndBeamedStemsReachTheMusicFile) {
  StaffBuilder b(&AnalysePage);
  AnalysePageRecord& page = *b.page;
  PageDUnSysteme(page, "fin.png", 1);
  const int16_t s = b.AddStaff(0, 20.0f, 0);
  Armature& key = b.Staff(s).Cle;
  key.TypeClef = kClefSol;
  key.Numerateur = 2;
  key.Denominateur = 4;
  b.AddBar(s, 100).Ruptures[0] = kRuptureDebutMusique;
  b.AddBar(s, 300);
  b.AddBar(s, 500).Ruptures[0] = kRuptureFinMusique;
  b.AddBar(s, 700);
  const struct {
    int16_t bar;
    int16_t divisions;  // beams
    int16_t count;
  } groups[] = {{0, 0, 2}, {1, 1, 4}, {2, 2, 8}};
  uint32_t id = 1;
  for (const auto& g : groups) {
    for (int16_t k = 0; k < g.count; ++k) {
      const int16_t x = static_cast<int16_t>(100 + 200 * g.bar + 10 + 180 * k / g.count);
      NotePortee& n = b.AddNote(s, id++, kGlypheNoire, x, 4);
      n.Mesure = g.bar;
      n.PosMesure = static_cast<int16_t>(1000 * k / g.count);
      n.Queue = kQueueNormale;
      n.HauteurQueue = 70;
      n.DivDuree = g.divisions;
      n.Accrochee = g.divisions > 0;
      n.Accroche = g.divisions > 0;
    }
  }
  ListePages.Config.calculerTailleTige = 1;
  std::strcpy(ListePages.NomDocument, "fin.lfs");
  ASSERT_TRUE(WriteResult("fin.msb", AnalysePage));
  ASSERT_TRUE(ConvertitFichierIntermediaire("fin.msb", "fin.msf")) << ::testing::PrintToString(Errors());
  const std::vector<BarOfMusic> bars = BarsOfMusic(ReadFile(Path("out/fin.msf")));
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_EQ(bars[0].marks, std::vector<std::string>{"DebutMusique"});
  EXPECT_EQ(bars[1].marks, std::vector<std::string>{});
  EXPECT_EQ(bars[2].marks, std::vector<std::string>{"FinMusique"});
  EXPECT_EQ(bars[0].stems, std::vector<int>(2, 350)) << "quarters";
  EXPECT_EQ(bars[1].stems, std::vector<int>(4, 450)) << "eighths";
  EXPECT_EQ(bars[2].stems, std::vector<int>(8, 550)) << "sixteenths";
  LibereTablesConversion();
}

TEST_F(Conversion, SecondPageBarsFollowTheFirst) {
  WriteFile(Path("out/two.msb"),
            "\nDebutDocument \nDebutPage \n\t NbPortees 1 \n\t DebutPortee \n\t \t NumPortee 1 "
            "\n\t \t DebutNote \n\t \t \t IdNote 1 \n\t \t \t Noire \n\t \t \t Mesure 9 \n\t \t FinNote "
            "\n\t FinPortee \nFinPage \nDebutPage \n\t NbPortees 1 \n\t DebutPortee \n\t \t NumPortee 1 "
            "\n\t \t DebutNote \n\t \t \t IdNote 2 \n\t \t \t Noire \n\t \t \t Mesure 0 \n\t \t FinNote "
            "\n\t \t DebutNote \n\t \t \t IdNote 3 \n\t \t \t Noire \n\t \t \t Mesure -3 \n\t \t FinNote "
            "\n\t FinPortee \nFinPage \nFinDocument ");
  ASSERT_TRUE(ConvertitFichierIntermediaire("two.msb", "two.msf"));
  PorteeConversion* part = PartieConversion(0);
  EXPECT_EQ(part->NbMesures, 11);
  // Each bar was padded with a leading rest by the re-fitting.
  EXPECT_EQ(NotesDeMesure(MesureDePartie(part, 9))[1].IdNote, 1);
  EXPECT_EQ(MesureDePartie(part, 10)->NbNotes, 3);
  EXPECT_EQ(NotesDeMesure(MesureDePartie(part, 10))[1].IdNote, 2);
  EXPECT_NE(ChercheNoteConversion(3), nullptr);
}

// A part of a page of a result file: its number (from 1), the bars of its bar table (0: none), and
// its whole notes, each a bar number of the page and a staff position.
struct PartieDePage {
  int16_t numero;
  int16_t barres;
  std::vector<std::pair<int16_t, int16_t>> notes;
};

std::string ResultatDePages(const std::vector<std::vector<PartieDePage>>& pages) {
  std::string texte = "\nDebutDocument ";
  int32_t id = 0;
  for (const std::vector<PartieDePage>& page : pages) {
    texte += "\nDebutPage \n\t NbPortees " + std::to_string(page.size()) + " ";
    for (const PartieDePage& partie : page) {
      texte += "\n\t DebutPortee \n\t \t NumPortee " + std::to_string(partie.numero) + " ";
      if (partie.barres > 0) {
        texte += "\n\t \t DebutTabMesure \n\t \t \t NbMesures " + std::to_string(partie.barres) + " ";
        for (int16_t k = 0; k < partie.barres; ++k) {
          texte += "\n\t \t \t DebutMesure \n\t \t \t \t Mesure " + std::to_string(k) + " \n\t \t \t FinMesure ";
        }
        texte += "\n\t \t FinTabMesure ";
      }
      for (const auto& [mesure, position] : partie.notes) {
        texte += "\n\t \t DebutNote \n\t \t \t IdNote " + std::to_string(++id) + " \n\t \t \t Ronde " +
                 "\n\t \t \t Interligne " + std::to_string(position) + " \n\t \t \t Mesure " +
                 std::to_string(mesure) + " \n\t \t FinNote ";
      }
      texte += "\n\t FinPortee ";
    }
    texte += "\nFinPage ";
  }
  return texte + "\nFinDocument ";
}

// The bars of each part of a music file, each bar the pitches of its notes (-9999 for a rest).
std::vector<std::vector<std::vector<int32_t>>> MesuresDesParties(const std::string& musique) {
  std::vector<std::vector<std::vector<int32_t>>> parties;
  std::istringstream f(musique);
  std::string mot;
  bool appogiature = false;
  while (f >> mot) {
    if (mot == "DebutAppogiature" || mot == "FinAppogiature") appogiature = mot == "DebutAppogiature";
    if (mot == "DebutPortee") parties.emplace_back();
    if (mot == "DebutMesure" && !parties.empty()) parties.back().emplace_back();
    int32_t valeur = 0;
    if (mot == "Interligne" && !appogiature && !parties.empty() && !parties.back().empty() && f >> valeur) {
      parties.back().back().push_back(valeur);
    }
  }
  return parties;
}

TEST_F(Conversion, EveryPageStartsAfterTheLastBarOfTheDocument) {
  // Whichever parts a page holds, its bars follow the last bar of all the pages before it, and a part
  // that a page lacks rests through that page's bars.
  constexpr int32_t R = -9999;
  const int32_t a = HauteurMusique(1, 2), b = HauteurMusique(1, 3), c = HauteurMusique(1, 4), d = HauteurMusique(1, 5);
  const int32_t e = HauteurMusique(1, 6), f = HauteurMusique(1, 7);
  struct Case {
    const char* name;
    std::vector<std::vector<PartieDePage>> pages;
    std::vector<std::vector<std::vector<int32_t>>> bars;  // of each part
  } cases[] = {
      {"four parts, then two",
       {{{1, 0, {{0, 2}, {1, 2}}}, {2, 0, {{0, 3}, {1, 3}}}, {3, 0, {{0, 4}, {1, 4}}}, {4, 0, {{0, 5}, {1, 5}}}},
        {{1, 0, {{0, 6}, {1, 6}}}, {2, 0, {{0, 7}, {1, 7}}}}},
       {{{a}, {a}, {e}, {e}}, {{b}, {b}, {f}, {f}}, {{c}, {c}, {R}, {R}}, {{d}, {d}, {R}, {R}}}},
      {"a page whose last system holds parts of its own",
       {{{1, 0, {{0, 2}, {1, 2}}}, {2, 0, {{0, 3}, {1, 3}}}, {3, 0, {{2, 4}, {3, 4}}}, {4, 0, {{2, 5}, {3, 5}}}},
        {{1, 0, {{0, 6}, {1, 6}}}, {2, 0, {{0, 7}, {1, 7}}}}},
       {{{a}, {a}, {R}, {R}, {e}, {e}},
        {{b}, {b}, {R}, {R}, {f}, {f}},
        {{R}, {R}, {c}, {c}, {R}, {R}},
        {{R}, {R}, {d}, {d}, {R}, {R}}}},
      {"a first part whose last bar holds no note read",
       {{{1, 3, {{0, 2}, {1, 2}}}}, {{1, 0, {{0, 6}}}}},
       {{{a}, {a}, {R}, {e}}}},
  };
  for (const Case& k : cases) {
    Errors().clear();
    WriteFile(Path("out/pages.msb"), ResultatDePages(k.pages));
    ASSERT_TRUE(ConvertitFichierIntermediaire("pages.msb", "pages.msf")) << k.name;
    EXPECT_EQ(MesuresDesParties(ReadFile(Path("out/pages.msf"))), k.bars) << k.name;
    EXPECT_TRUE(Errors().empty()) << k.name;
    LibereTablesConversion();
  }
}

// A staff of part 1 in a result file: the clef block it opens with (its keys), its first bar number,
// the clef block of each of its bars (empty: none), and its quarter notes' staff positions, four a bar
// unless `parMesure` says otherwise.
struct PorteeDePartie {
  std::string ouverture;
  int16_t premiere;
  std::vector<std::string> blocs;
  int16_t position;
  int16_t parMesure = 4;
};

// Pages of one part, each a list of its staves.
std::string ResultatDeSystemes(const std::vector<std::vector<PorteeDePartie>>& pages) {
  std::string texte = "\nDebutDocument ";
  int32_t id = 0;
  for (const std::vector<PorteeDePartie>& page : pages) {
    texte += "\nDebutPage \n\t NbPortees 1 \n\t DebutPortee \n\t \t NumPortee 1 ";
    for (const PorteeDePartie& p : page) {
      texte += "\n\t \t DebutClef " + p.ouverture + " \n\t \t FinClef \n\t \t DebutTabMesure \n\t \t \t NbMesures " +
               std::to_string(p.blocs.size()) + " ";
      for (size_t k = 0; k < p.blocs.size(); ++k) {
        texte += "\n\t \t \t DebutMesure \n\t \t \t \t Mesure " + std::to_string(p.premiere + k) + " ";
        if (!p.blocs[k].empty()) texte += "\n\t \t \t \t DebutClef " + p.blocs[k] + " \n\t \t \t \t FinClef ";
        texte += "\n\t \t \t FinMesure ";
      }
      texte += "\n\t \t FinTabMesure ";
      for (size_t k = 0; k < p.blocs.size(); ++k) {
        for (int16_t n = 0; n < p.parMesure; ++n) {
          texte += "\n\t \t DebutNote \n\t \t \t IdNote " + std::to_string(++id) + " \n\t \t \t Noire " +
                   "\n\t \t \t Interligne " + std::to_string(p.position) + " \n\t \t \t Mesure " +
                   std::to_string(p.premiere + k) + " \n\t \t \t PosMesure " + std::to_string(100 + 200 * n) +
                   " \n\t \t FinNote ";
        }
      }
    }
    texte += "\n\t FinPortee \nFinPage ";
  }
  return texte + "\nFinDocument ";
}

// Each bar of the first part of a music file: the clef, key and time it writes, then its notes'
// pitches and durations, as "DivTemp 304 Tonalite 2 Type Fa : 28/40320 28/40320".
std::vector<std::string> MesuresEcrites(const std::string& musique) {
  std::vector<std::string> mesures;
  std::istringstream f(musique);
  std::string mot, valeur, notes, hauteur, duree;
  bool dansMesure = false, dansNote = false;
  while (f >> mot) {
    if (mot == "FinPortee") break;
    if (mot == "DebutMesure") {
      mesures.emplace_back();
      notes.clear();
      dansMesure = true;
    } else if (mot == "FinMesure") {
      mesures.back() += ":" + notes;
      dansMesure = false;
    } else if (mot == "DebutNote" || mot == "FinNote") {
      if (mot == "FinNote") notes += " " + hauteur + "/" + duree;
      dansNote = mot == "DebutNote";
    } else if (dansNote && (mot == "Interligne" || mot == "DureeNote") && f >> valeur) {
      (mot == "Interligne" ? hauteur : duree) = valeur;
    } else if (dansMesure && !dansNote && (mot == "Type" || mot == "Tonalite" || mot == "DivTemp") && f >> valeur) {
      mesures.back() += mot + " " + valeur + " ";
    }
  }
  return mesures;
}

TEST_F(Conversion, AStaffsOpeningHoldsFromItsOwnFirstBar) {
  // One part on two systems (or pages) of two bars each. The second staff's opening clef, key and time
  // hold from its own first bar: they were stored in the bar the first staff's last note left current,
  // so the first system's last bar took them, and a change read inside that bar was lost. What a later
  // bar line reads adds to what holds there: the part's start was taken for the rest, and its clef came
  // back with a key or time read in another clef.
  const std::string sol = "Type Sol", fa = "Type Fa";
  const std::string a = " 40/40320 40/40320 40/40320 40/40320";  // four quarters at position 5, treble
  const std::string b = " 28/40320 28/40320 28/40320 28/40320";  // the same in the bass clef
  const std::string trois = " 40/40320 40/40320 40/40320";
  struct Cas {
    const char* nom;
    std::vector<std::vector<PorteeDePartie>> pages;
    std::vector<std::string> mesures;
  } cas[] = {
      {"a clef changed at the system break",
       {{{sol + " DivTemp 404", 0, {"", ""}, 5}, {fa, 2, {"", ""}, 5}}},
       {":" + a, ":" + a, "Type Fa :" + b, ":" + b}},
      {"a key changed at the system break",
       {{{sol + " DivTemp 404", 0, {"", ""}, 5}, {sol + " NbDiese 2", 2, {"", ""}, 5}}},
       {":" + a, ":" + a, "Tonalite 2 :" + a, ":" + a}},
      {"a time changed at the system break",
       {{{sol + " DivTemp 404", 0, {"", ""}, 5}, {sol + " DivTemp 304", 2, {"", ""}, 5, 3}}},
       {":" + a, ":" + a, "DivTemp 304 :" + trois, ":" + trois}},
      {"a clef changed inside the first system's last bar",
       {{{sol + " DivTemp 404", 0, {"", fa}, 5}, {sol, 2, {"", ""}, 5}}},
       {":" + a, "Type Fa :" + b, "Type Sol :" + a, ":" + a}},
      {"the opening's time and key through a clef read in the staff's first bar",
       {{{sol + " DivTemp 404", 0, {"", ""}, 5}, {sol + " DivTemp 304 NbDiese 2", 2, {fa, ""}, 5, 3}}},
       {":" + a, ":" + a, "DivTemp 304 Tonalite 2 Type Fa :" + std::string(" 28/40320 28/40320 28/40320"),
        ": 28/40320 28/40320 28/40320"}},
      {"a key read at a bar line of the later system, whose clef holds",
       {{{sol + " DivTemp 404", 0, {"", ""}, 5}, {fa, 2, {"", "NbDiese 2"}, 5}}},
       {":" + a, ":" + a, "Type Fa :" + b, "Tonalite 2 :" + b}},
      {"a clef changed at a page turn",
       {{{sol + " DivTemp 404", 0, {"", ""}, 5}}, {{fa, 0, {"", ""}, 5}}},
       {":" + a, ":" + a, "Type Fa :" + b, ":" + b}},
  };
  for (const Cas& c : cas) {
    Errors().clear();
    WriteFile(Path("out/systemes.msb"), ResultatDeSystemes(c.pages));
    ASSERT_TRUE(ConvertitFichierIntermediaire("systemes.msb", "systemes.msf")) << c.nom;
    EXPECT_EQ(MesuresEcrites(ReadFile(Path("out/systemes.msf"))), c.mesures) << c.nom;
    EXPECT_TRUE(Errors().empty()) << c.nom;
    LibereTablesConversion();
  }
}

TEST_F(Conversion, ABarsClefHoldsFromWhereItStands) {
  // A bass staff of two bars of 3/8 (bar lines at x 50 and 500), whose first bar holds a treble clef: the
  // notes left of where it stands keep the bass clef, those right of it and the next bar's take it. A
  // clef that stands before the bar's line (it was printed before it), or whose place the file does not
  // give (an older file), holds for the whole bar. A bar that prints a second clef among its notes holds
  // each from where it stands: the second block overwrote the first, whose notes were read in the bass.
  const auto resultat = [](const std::string& clef) {
    std::string texte = "\nDebutDocument \nDebutPage \n\t NbPortees 1 \n\t DebutPortee \n\t \t NumPortee 1 "
                        "\n\t \t DebutClef \n\t \t \t Type Fa \n\t \t \t DivTemp 308 \n\t \t FinClef "
                        "\n\t \t DebutTabMesure \n\t \t \t NbMesures 2 \n\t \t \t DebutMesure \n\t \t \t \t Mesure 0 "
                        "\n\t \t \t \t PosXMesure 50 \n\t \t \t \t DebutClef \n\t \t \t \t \t Type Sol " +
                        clef + "\n\t \t \t \t FinClef \n\t \t \t FinMesure \n\t \t \t DebutMesure \n\t \t \t \t Mesure 1 "
                               "\n\t \t \t \t PosXMesure 500 \n\t \t \t FinMesure \n\t \t FinTabMesure ";
    const std::pair<int16_t, int16_t> notes[] = {{100, 5}, {200, 3}, {400, 10}, {600, 5}, {700, 5}, {800, 5}};
    int32_t id = 0;
    for (const auto& [x, position] : notes) {
      texte += "\n\t \t DebutNote \n\t \t \t IdNote " + std::to_string(++id) + " \n\t \t \t Noire \n\t \t \t DivDuree 1 " +
               "\n\t \t \t Interligne " + std::to_string(position) + " \n\t \t \t PosXY " + std::to_string(x) +
               " 100 \n\t \t \t Mesure " + std::to_string(x < 500 ? 0 : 1) + " \n\t \t \t PosMesure " +
               std::to_string(x < 500 ? (x - 50) * 1000 / 450 : (x - 500) * 1000 / 450) + " \n\t \t FinNote ";
    }
    return texte + "\n\t FinPortee \nFinPage \nFinDocument ";
  };
  struct Cas {
    const char* nom;
    std::string clef;
    std::vector<std::string> mesures;
  } cas[] = {
      {"a treble clef between the notes of a bar", "\n\t \t \t \t \t PosXClef 300 ",
       {"Type Sol : 28/20160 30/20160 35/20160", ": 40/20160 40/20160 40/20160"}},
      {"a treble clef before the bar's line", "\n\t \t \t \t \t PosXClef 30 ",
       {"Type Sol : 40/20160 42/20160 35/20160", ": 40/20160 40/20160 40/20160"}},
      {"a treble clef whose place is not given", "",
       {"Type Sol : 40/20160 42/20160 35/20160", ": 40/20160 40/20160 40/20160"}},
      {"a treble clef, then a bass clef again, between the notes of a bar",
       "\n\t \t \t \t \t PosXClef 150 \n\t \t \t \t FinClef \n\t \t \t \t DebutClef \n\t \t \t \t \t Type Fa "
       "\n\t \t \t \t \t PosXClef 300 ",
       {": 28/20160 42/20160 23/20160", ": 28/20160 28/20160 28/20160"}},
      // Eleven clef blocks: the eight a bar holds (the last a bass clef at 180) are kept, the others left out.
      {"more clef changes in a bar than it holds",
       [] {
         std::string blocs = "\n\t \t \t \t \t PosXClef 110 ";
         const std::pair<const char*, int16_t> suite[] = {{"Fa", 120},  {"Sol", 130}, {"Fa", 140},  {"Sol", 150}, {"Fa", 160},
                                                          {"Sol", 170}, {"Fa", 180},  {"Sol", 190}, {"Sol", 195}, {"Sol", 196}};
         for (const auto& [type, x] : suite)
           blocs += std::string("\n\t \t \t \t FinClef \n\t \t \t \t DebutClef \n\t \t \t \t \t Type ") + type +
                    " \n\t \t \t \t \t PosXClef " + std::to_string(x) + " ";
         return blocs;
       }(),
       {": 28/20160 30/20160 23/20160", ": 28/20160 28/20160 28/20160"}},
  };
  for (const Cas& c : cas) {
    Errors().clear();
    WriteFile(Path("out/clef.msb"), resultat(c.clef));
    ASSERT_TRUE(ConvertitFichierIntermediaire("clef.msb", "clef.msf")) << c.nom;
    EXPECT_EQ(MesuresEcrites(ReadFile(Path("out/clef.msf"))), c.mesures) << c.nom;
    EXPECT_TRUE(Errors().empty()) << c.nom;
    LibereTablesConversion();
  }
}

// A clef a staff prints inside its bars: the bar (of the staff), the clef kind, where it stands.
struct ClefImprimee {
  int16_t mesure;
  uint32_t type;
  int16_t x;
};

// A staff of a recognised page: its system, its place there (its part), its opening clef and the clefs
// its bars print. Each staff has two bars (bar lines at x 100, 500 and 900) of four quarters at staff
// position 5, at x 150, 250, 350, 450 and 550 ... 850.
struct PorteeLue {
  int16_t systeme, place;
  uint32_t ouverture;
  std::vector<ClefImprimee> clefs;
};

TEST_F(Conversion, EachClefABarPrintsHoldsFromWhereItStands) {
  // Pages recognised into their result file, then converted. A staff's opening clef holds over its
  // first bar up to a clef printed among that bar's notes: the bar's clef block wrote its clef over the
  // opening, and the notes left of it were written in the clef the system before ended in. A bar that
  // prints two clefs keeps both, each from where it stands: only the first was written.
  constexpr int32_t T = 40, B = 28;  // a note at staff position 5: A4 in the treble clef, C3 in the bass
  const std::vector<int32_t> t(4, T), b(4, B);
  using Mesures = std::vector<std::vector<int32_t>>;
  struct Cas {
    const char* nom;
    std::vector<PorteeLue> portees;
    std::vector<Mesures> parties;  // each part's bars, each its pitches
  } cas[] = {
      {"a system opening in the bass clef after one ending in the treble, a treble clef in its first bar",
       {{0, 0, kClefSol, {}}, {1, 0, kClefFa, {{0, kClefSol, 300}}}},
       {{t, t, {B, B, T, T}, t}}},
      {"a system opening in the clef the one before ends in, a bass clef in its first bar",
       {{0, 0, kClefSol, {}}, {1, 0, kClefSol, {{0, kClefFa, 300}}}},
       {{t, t, {T, T, B, B}, b}}},
      {"a system opening in the bass clef after one ending in the treble, a treble clef in its second bar",
       {{0, 0, kClefSol, {}}, {1, 0, kClefFa, {{1, kClefSol, 700}}}},
       {{t, t, b, {B, B, T, T}}}},
      {"two-staff systems, the lower staff opening in the bass clef after the treble, a treble clef in its "
       "first bar",
       {{0, 0, kClefSol, {}}, {0, 1, kClefSol, {}}, {1, 0, kClefSol, {}}, {1, 1, kClefFa, {{0, kClefSol, 300}}}},
       {{t, t, t, t}, {t, t, {B, B, T, T}, t}}},
      {"two-staff systems, the lower staff opening in the clef the one before ends in, a bass clef in its "
       "second bar",
       {{0, 0, kClefSol, {}}, {0, 1, kClefFa, {{1, kClefSol, 700}}}, {1, 0, kClefSol, {}},
        {1, 1, kClefSol, {{1, kClefFa, 700}}}},
       {{t, t, t, t}, {b, {B, B, T, T}, t, {T, T, B, B}}}},
      {"a treble clef among a bar's notes, then a bass clef again",
       {{0, 0, kClefFa, {{0, kClefSol, 200}, {0, kClefFa, 400}}}},
       {{{B, T, T, B}, b}}},
      {"a treble clef before a bar's line, then a bass clef among its notes",
       {{0, 0, kClefFa, {{1, kClefSol, 480}, {1, kClefFa, 700}}}},
       {{b, {T, T, B, B}}}},
      {"a staff's opening, then two clefs among its first bar's notes",
       {{0, 0, kClefSol, {}}, {1, 0, kClefFa, {{0, kClefSol, 200}, {0, kClefFa, 400}}}},
       {{t, t, {B, T, T, B}, b}}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Errors().clear();
    StaffBuilder builder(&AnalysePage);
    int16_t systemes = 0, places = 0;
    for (const PorteeLue& p : c.portees) {
      systemes = std::max<int16_t>(systemes, static_cast<int16_t>(p.systeme + 1));
      places = std::max<int16_t>(places, static_cast<int16_t>(p.place + 1));
    }
    PageDUnSysteme(*builder.page, "clefs.png", places);
    builder.page->NbSystemes = systemes;
    uint32_t id = 0;
    for (const PorteeLue& p : c.portees) {
      const int16_t s = builder.AddStaff(p.place, 20.0f, static_cast<int16_t>(2 * p.systeme));
      builder.Staff(s).Cle.TypeClef = p.ouverture;
      builder.Staff(s).Cle.Numerateur = 4;
      builder.Staff(s).Cle.Denominateur = 4;
      for (const int16_t x : {100, 500, 900}) builder.AddBar(s, x);
      for (const ClefImprimee& k : p.clefs) {
        MesurePortee& m = reinterpret_cast<MesurePortee*>(*builder.Staff(s).Mesures)[k.mesure];
        if (m.Cle.TypeClef == kClefAucune) {
          m.Cle.TypeClef = k.type;
          m.Cle.PositionClefH = k.x;
          continue;
        }
        for (ClefMesure& suivante : m.ClefsSuivantes)
          if (suivante.TypeClef == kClefAucune) {
            suivante = {0, k.x, 0, 0, k.type};
            break;
          }
      }
      for (int16_t k = 0; k < 8; ++k) {
        NotePortee& n = builder.AddNote(s, ++id, kGlypheNoire, static_cast<int16_t>(150 + 100 * k), 5);
        n.Mesure = static_cast<int16_t>(k / 4);
        n.PosMesure = static_cast<int16_t>(125 + 250 * (k % 4));
        n.Queue = kQueueNormale;
        n.HauteurQueue = 70;
      }
    }
    std::strcpy(ListePages.NomDocument, "clefs.lfs");
    ASSERT_TRUE(WriteResult("clefs.msb", AnalysePage));
    ASSERT_TRUE(ConvertitFichierIntermediaire("clefs.msb", "clefs.msf")) << ::testing::PrintToString(Errors());
    EXPECT_EQ(MesuresDesParties(ReadFile(Path("out/clefs.msf"))), c.parties);
    EXPECT_TRUE(Errors().empty());
    LibereTablesConversion();
  }
}

TEST_F(Conversion, GraceNotesAndNamesDoNotLeakIntoTheNextConversion) {
  // Eleven grace notes before a note: it carries the first ten; a file that ends
  // with grace notes leaves them pending.
  std::string first = "\nDebutDocument \n\t NomDocument \"ancien\" \nDebutPage \n\t NbPortees 1 "
                      "\n\t Resolution 10 20 \n\t DebutPortee \n\t \t NumPortee 1 ";
  for (int g = 0; g < 11; ++g) {
    first += "\n\t \t DebutNote \n\t \t \t IdNote " + std::to_string(100 + g) +
             " \n\t \t \t Appogiature \n\t \t \t Interligne 3 \n\t \t FinNote ";
  }
  first += "\n\t \t DebutNote \n\t \t \t IdNote 1 \n\t \t \t Ronde \n\t \t FinNote "
           "\n\t \t DebutNote \n\t \t \t IdNote 200 \n\t \t \t Appogiature \n\t \t FinNote "
           "\n\t FinPortee \nFinPage \nFinDocument ";
  WriteFile(Path("out/first.msb"), first);
  ASSERT_TRUE(ConvertitFichierIntermediaire("first.msb", "first.msf"));
  const NoteConversion* note = ChercheNoteConversion(1);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->NbAppogiatures, 10);
  EXPECT_EQ(note->Appogiatures[9].IdNote, 109);
  EXPECT_EQ(ChercheNoteConversion(110), nullptr);
  EXPECT_EQ(EtatConversion.NbAppogiatures, 1);

  WriteFile(Path("out/second.msb"),
            "\nDebutDocument \nDebutPage \n\t NbPortees 1 \n\t DebutPortee \n\t \t NumPortee 1 "
            "\n\t \t DebutNote \n\t \t \t IdNote 1 \n\t \t \t Ronde \n\t \t FinNote \n\t FinPortee "
            "\nFinPage \nFinDocument ");
  ASSERT_TRUE(ConvertitFichierIntermediaire("second.msb", "second.msf"));
  EXPECT_EQ(ChercheNoteConversion(1)->NbAppogiatures, 0);
  const std::string music = ReadFile(Path("out/second.msf"));
  EXPECT_NE(music.find("NomDocument \"\" "), std::string::npos);
  EXPECT_NE(music.find("Resolution \"\" "), std::string::npos);
  EXPECT_EQ(music.find("DebutAppogiature"), std::string::npos);
}

TEST_F(Conversion, BadFilesAreRefusedWithAnError) {
  const std::string head = "\nDebutDocument \nDebutPage \n\t NbPortees 2 \n\t DebutPortee ";
  const std::string note = "\n\t \t DebutNote \n\t \t \t IdNote 1 \n\t \t \t Noire ";
  struct Case {
    const char* name;
    std::string contents;
    const char* message;
  } cases[] = {
      {"no document", "rien que du texte", "Probleme de fichier intermediaire: mauvais format"},
      {"no part", "\nDebutDocument \nDebutPage \nFinPage \nFinDocument ", "Document is empty"},
      {"staff number too high", head + "\n\t \t NumPortee 3 \n\t FinPortee \nFinPage \nFinDocument ",
       "Probleme de fichier intermediaire: portee 3 hors limites"},
      {"staff number zero", head + "\n\t \t NumPortee 0 \n\t FinPortee \nFinPage \nFinDocument ",
       "Probleme de fichier intermediaire: portee 0 hors limites"},
      {"note before any part",
       "\nDebutDocument \nDebutPage \n\t DebutPortee " + note +
           "\n\t \t FinNote \n\t FinPortee \nFinPage \nFinDocument ",
       "Probleme de fichier intermediaire: portee 1 hors limites"},
      {"bar index too high",
       head + "\n\t \t NumPortee 1 " + note + "\n\t \t \t Mesure 32000 \n\t \t FinNote \n\t FinPortee "
                                              "\nFinPage \nFinDocument ",
       "Probleme de fichier intermediaire: mesure 32000 hors limites"},
      {"negative bar in a bar table",
       head + "\n\t \t NumPortee 1 \n\t \t DebutTabMesure \n\t \t \t DebutMesure \n\t \t \t \t Mesure -2 "
              "\n\t \t \t FinMesure \n\t \t FinTabMesure \n\t FinPortee \nFinPage \nFinDocument ",
       "Probleme de fichier intermediaire: mesure -2 hors limites"},
      {"too many parts", "\nDebutDocument \nDebutPage \n\t NbPortees 30000 \nFinPage \nFinDocument ",
       "Probleme de fichier intermediaire: 30000 portees"},
      {"truncated", head + "\n\t \t NumPortee 1 " + note,
       "Probleme de fichier intermediaire: fichier incomplet"},
      {"truncated in a bar's second clef block",
       head + "\n\t \t NumPortee 1 \n\t \t DebutTabMesure \n\t \t \t DebutMesure \n\t \t \t \t Mesure 0 "
              "\n\t \t \t \t DebutClef \n\t \t \t \t \t Type Sol \n\t \t \t \t \t PosXClef 300 \n\t \t \t \t FinClef "
              "\n\t \t \t \t DebutClef \n\t \t \t \t \t Type Fa \n\t \t \t \t \t PosXClef",
       "Probleme de fichier intermediaire: fichier incomplet"},
  };
  for (const Case& c : cases) {
    Errors().clear();
    WriteFile(Path("out/bad.msb"), c.contents);
    WriteFile(Path("out/bad.msf"), "old music");
    EXPECT_FALSE(ConvertitFichierIntermediaire("bad.msb", "bad.msf")) << c.name;
    ASSERT_EQ(Errors().size(), 1u) << c.name;
    EXPECT_EQ(Errors()[0], c.message) << c.name;
    EXPECT_EQ(ReadFile(Path("out/bad.msf")), "old music") << c.name;
  }
}

TEST_F(Conversion, MissingResultFileFailsSilently) {
  EXPECT_FALSE(ConvertitFichierIntermediaire("absent.msb", "absent.msf"));
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(Exists(Path("out/absent.msf")));
}

class FailedWrite : public Conversion {
 protected:
  void SetUp() override {
    Conversion::SetUp();
    builder_ = new StaffBuilder(&AnalysePage);
    BuildPage(*builder_);
    ASSERT_TRUE(WriteResult("page.msb", AnalysePage));
    WriteFile(Path("out/page.msf"), "the old music file");
  }
  void TearDown() override {
    delete builder_;
    Conversion::TearDown();
  }
  StaffBuilder* builder_ = nullptr;
};

TEST_F(FailedWrite, FullDiskLeavesTheOldMusicFileWhole) {
  DefinitLimiteEcritureTest(1000);
  EXPECT_FALSE(ConvertitFichierIntermediaire("page.msb", "page.msf"));
  DefinitLimiteEcritureTest(-1);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Can't write result file 'page.msf'");
  EXPECT_EQ(ReadFile(Path("out/page.msf")), "the old music file");
  // No temporary file is left beside it.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Path("out"))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2u);  // page.msb and page.msf
  EXPECT_TRUE(ConvertitFichierIntermediaire("page.msb", "page.msf"));
  EXPECT_NE(ReadFile(Path("out/page.msf")), "the old music file");
}

TEST_F(FailedWrite, FolderThatIsAFileIsReported) {
  WriteFile(Path("out/plain"), "x");
  EXPECT_FALSE(ConvertitFichierIntermediaire("page.msb", "plain/page.msf"));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Can't open result file 'plain/page.msf' for writing");
  EXPECT_EQ(ReadFile(Path("out/page.msf")), "the old music file");
}

TEST_F(FailedWrite, AbortLeavesTheOldMusicFile) {
  SetInterruption(true);
  EXPECT_FALSE(ConvertitFichierIntermediaire("page.msb", "page.msf"));
  EXPECT_EQ(ReadFile(Path("out/page.msf")), "the old music file");
}

}  // namespace
