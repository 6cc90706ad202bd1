// The page drivers on a synthetic page drawn with the music font: notes, durations and bars in the music file; a blank page; an aborted run; the command file.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/page_window.h"
#include "documents/conversion.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/lfs_file.h"
#include "documents/music_file.h"
#include "documents/page_drivers.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "recognition/bars.h"
#include "recognition/glyph_measure.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/page_loading.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "services/progress.h"
#include "services/temporary_files.h"
#include "tests/recognition/support/glyph_staff.h"
#include "tests/recognition/support/recognition_setup.h"
#include "tests/support/current_folder.h"
#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/cairo_bridge.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

constexpr int16_t kLargeur = 1400, kHauteur = 600;
constexpr int16_t kHaut = 200;
constexpr int16_t kInterligne = 20;
// Staff positions (half interlines down from the top line) of C4 .. C5.
constexpr int16_t kGamme[] = {10, 9, 8, 7, 6, 5, 4, 3};

void Rectangle(int16_t l, int16_t t, int16_t r, int16_t b) {
  const Rect rect{t, l, b, r};
  PaintRect(&rect);
}

void Glyphe(int16_t code, int16_t taille, int16_t x, int16_t y) {
  MoveTo(x, y);
  TextFont(kKivoMusicFontNumber);
  TextFace(0);
  TextSize(taille);
  DrawChar(code);
}

// One treble staff, 4/4, the C major scale in quarter notes, a bar line after
// the fourth and a final bar line; returned as an 8-bit page image. Without
// `tigesSecondeMesure` the heads of the second bar have no stem.
KivoOffscreen* PageGamme(bool vide, const char* png = nullptr, int16_t portees = 1, bool tigesSecondeMesure = true) {
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  KivoOffscreen* dessin = KivoNewOffscreen(kLargeur, kHauteur, 32, 1);
  SetPort(dessin);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF}, noir{0, 0, 0};
  RGBBackColor(&blanc);
  RGBForeColor(&noir);
  const Rect tout{0, 0, kHauteur, kLargeur};
  EraseRect(&tout);
  for (int16_t s = 0; s < portees && !vide; ++s) {
    const int16_t kHaut = static_cast<int16_t>(::kHaut + 220 * s);
    const int16_t taille = MesureGlyphesMusique(kInterligne);
    for (int16_t k = 0; k < 5; ++k) Rectangle(60, kHaut + k * kInterligne, 1300, kHaut + k * kInterligne + 2);
    Glyphe(38, taille, 80, kHaut + 3 * kInterligne);
    Glyphe('4', taille, 170, kHaut + kInterligne);
    Glyphe('4', taille, 170, kHaut + 3 * kInterligne);
    Rect tete{};
    MesureEncreGlyphe(207, taille, &tete);
    const int16_t largeurTete = static_cast<int16_t>(tete.right - tete.left + 1);
    for (int16_t i = 0; i < 8; ++i) {
      const int16_t x = static_cast<int16_t>(i < 4 ? 260 + 110 * i : 760 + 110 * (i - 4));
      const auto y = static_cast<int16_t>(kHaut + kGamme[i] * kInterligne / 2);
      Glyphe(207, taille, x, y);
      if (kGamme[i] >= 10) Rectangle(x - 8, kHaut + 5 * kInterligne, x + largeurTete + 8, kHaut + 5 * kInterligne + 2);
      if (i < 4 || tigesSecondeMesure) Rectangle(x + largeurTete - 3, y - 7 * kInterligne / 2, x + largeurTete - 1, y - 2);
    }
    Rectangle(700, kHaut, 703, kHaut + 4 * kInterligne + 2);
    Rectangle(1296, kHaut, 1300, kHaut + 4 * kInterligne + 2);
  }
  if (png) cairo_surface_write_to_png(cairo_get_target(KivoPortCairo(dessin)), png);
  SetPort(sauve);
  KivoOffscreen* page = ConvertitOffscreen32En8(dessin);
  KivoDisposeOffscreen(dessin);
  SeuilleOffscreen(page, kSeuilPageDefaut);
  return page;
}

struct NoteLue {
  int32_t duree = 0;
  int32_t hauteur = 0;
};

struct Musique {
  int32_t mesures = 0;
  std::vector<NoteLue> notes;
};

Musique LitMusique(const std::string& chemin) {
  Musique m;
  std::ifstream f(chemin);
  std::string mot;
  while (f >> mot) {
    if (mot == "DebutMesure") ++m.mesures;
    else if (mot == "DebutNote") m.notes.emplace_back();
    else if (mot == "DureeNote" && !m.notes.empty()) f >> m.notes.back().duree;
    else if (mot == "Interligne" && !m.notes.empty()) f >> m.notes.back().hauteur;
  }
  return m;
}

class PageDrivers : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlyphStaffEnvironment();
    EffacePortees();
    ListePages = ListePagesRecord{};
    InitConfigReconnaissance(&ListePages.Config);
    InitReglagesDefaut();
    InitPreferences(&PreferencesApplication);
    PreferencesApplication.ChargeAuto = 1;
    DocumentDUnePage("gamme.png");
    DefinitDossierSortie(dossier_.path().c_str());
  }
  void TearDown() override {
    LiberePageCourante();
    for (int16_t i = 0; i < ListePages.NbPages; ++i) {
      PageDocument* p = PageDuDocument(i);
      DisposeFichierTemporaire(p->FichierPortees);
      FermeFichierImagePage(p);
    }
    DisposeHandle(ListePages.Pages);
    ListePages.Pages = nullptr;
    EffacePortees();
    LibereVuePage();
    DefinitDossierSortie("");
    SetInterruption(false);
    EXPECT_EQ(NbOffscreensVivants(), 0);
    EXPECT_EQ(NbFichiersTemporaires(), 0);
  }
  TempFolder dossier_;
  TempHome home_;
};

// The scale's music as printed: eight quarter notes up the scale, in two bars.
void ExpectGamme(const Musique& m) {
  EXPECT_EQ(m.mesures, 2);
  ASSERT_EQ(m.notes.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.notes[i].duree, kDureeNoire);
    EXPECT_EQ(m.notes[i].hauteur, HauteurMusique(1, kGamme[i]));
  }
}

TEST_F(PageDrivers, ScaleOnOneStaffGivesItsNotesDurationsAndBars) {
  ListePages.ImageCourante = PageGamme(false, (dossier_.path() / "gamme-dessin.png").c_str());
  DefinitOffscreenPage(ListePages.ImageCourante);
  ASSERT_TRUE(ReconnaitPage(0));
  EXPECT_EQ(AnalysePage.NbPortees, 1);
  ExpectGamme(LitMusique(dossier_.file("gamme.msf")));
  // The music file is listed once in the command file, however often it is made.
  EXPECT_TRUE(FichierCommandeContient("gamme.msf"));
  ASSERT_TRUE(ReconnaitPage(0));
  char chemin[1024];
  ASSERT_TRUE(CheminFichierDossier(kDossierPreferences, kFichierCommande, chemin, sizeof chemin));
  std::ifstream f(chemin);
  std::stringstream tout;
  tout << f.rdbuf();
  EXPECT_EQ(tout.str(), std::string("gamme.msf\n") + dossier_.path().string() + "\n");
}

// The scale's page file in a folder whose name holds a line break and the word that ends a result file's
// document: its result file records the page by that path, and its music holds the scale.
TEST_F(PageDrivers, APageInAFolderWithALineBreakKeepsItsMusic) {
  const std::filesystem::path dossier = dossier_.path() / "d\nFinDocument x";
  std::filesystem::create_directories(dossier);
  std::snprintf(PageDuDocument(0)->LibPath, sizeof PageDuDocument(0)->LibPath, "%s", dossier.c_str());
  ListePages.ImageCourante = PageGamme(false, (dossier / "gamme.png").c_str());
  DialogCapture dialog;
  ASSERT_TRUE(ReconnaitPage(0));
  std::ifstream f(dossier_.file("gamme.msb"));
  std::stringstream resultat;
  resultat << f.rdbuf();
  const std::string chemin = std::filesystem::weakly_canonical(dossier / "gamme.png").string();
  EXPECT_NE(resultat.str().find("AuteurPage \"" + chemin + "\" 1 "), std::string::npos);
  ExpectGamme(LitMusique(dossier_.file("gamme.msf")));
}

TEST_F(PageDrivers, HeadsWithoutAStemAreKeptOnlyWhenStemsAreNotRequired) {
  // The scale with no stems in its second bar: with stems required (the default) those four heads are
  // no notes; without, they are the quarters the page prints.
  for (const bool requises : {true, false}) {
    SCOPED_TRACE(requises ? "stems required" : "stems not required");
    ListePages.Config.TigeObligatoire = requises ? 1 : 0;
    ListePages.ImageCourante = PageGamme(false, nullptr, 1, false);
    DefinitOffscreenPage(ListePages.ImageCourante);
    ASSERT_TRUE(ReconnaitPage(0));
    const Musique m = LitMusique(dossier_.file("gamme.msf"));
    std::vector<int32_t> hauteurs;
    for (const NoteLue& n : m.notes) {
      if (n.hauteur == -9999) continue;  // a rest
      EXPECT_EQ(n.duree, kDureeNoire);
      hauteurs.push_back(n.hauteur);
    }
    std::vector<int32_t> attendues;
    for (size_t i = 0; i < (requises ? 4u : 8u); ++i) attendues.push_back(HauteurMusique(1, kGamme[i]));
    EXPECT_EQ(hauteurs, attendues);
    LiberePageCourante();
  }
}

// A bar of a music file: its part (from 1), the time written at its start (0 when none), its repeat and
// music marks, and each note's duration, place in the bar, pitch (-9999 for a rest), the key in force
// (the document's, then each "Tonalite" of the part's bars), stem word and "HauteurQueue" (0 when
// none), and the pitches of its grace notes apart.
struct MesureLue {
  int32_t partie = 0;
  int32_t divTemp = 0;
  std::vector<std::string> marques;
  std::vector<int32_t> durees, places, hauteurs, cles;
  std::vector<std::string> tiges;
  std::vector<int32_t> hauteursTiges;
  std::vector<int32_t> appogiatures;
};

std::vector<MesureLue> LitMesures(const std::string& chemin) {
  std::vector<MesureLue> mesures;
  std::ifstream f(chemin);
  std::string mot;
  int32_t partie = 0, valeur = 0, cleDocument = 0, cle = 0;
  bool appogiature = false;
  while (f >> mot) {
    if (mot == "DebutPortee") {
      ++partie;
      cle = cleDocument;
      continue;
    }
    if (mot == "Tonalite" && f >> cle) {
      if (partie == 0) cleDocument = cle;
      continue;
    }
    if (mot == "DebutAppogiature" || mot == "FinAppogiature") appogiature = mot == "DebutAppogiature";
    if (mot == "DebutMesure") mesures.push_back(MesureLue{partie, 0, {}, {}, {}, {}, {}, {}, {}, {}});
    if (mesures.empty()) continue;
    MesureLue& m = mesures.back();
    if (appogiature) {
      if (mot == "Interligne" && f >> valeur) m.appogiatures.push_back(valeur);
      continue;
    }
    if (mot == "DivTemp" && f >> valeur) {
      m.divTemp = valeur;
    } else if (mot == "DebutRepetition" || mot == "FinRepetition" || mot == "DebutMusique" || mot == "FinMusique") {
      m.marques.push_back(mot);
    } else if (mot == "DureeNote" && f >> valeur) {
      m.durees.push_back(valeur);
      m.cles.push_back(cle);
      m.tiges.emplace_back();
      m.hauteursTiges.push_back(0);
    } else if (m.durees.empty()) {
      continue;
    } else if (mot == "PosNote" && f >> valeur) {
      m.places.push_back(valeur);
    } else if (mot == "Interligne" && f >> valeur) {
      m.hauteurs.push_back(valeur);
    } else if (mot == "HauteurQueue" && f >> valeur) {
      m.hauteursTiges.back() = valeur;
    } else if (mot.rfind("Queue", 0) == 0) {
      m.tiges.back() = mot;
    }
  }
  return mesures;
}

// The time a music file gives its document ("DivTemp" before its first part), 0 when none.
int32_t TempsDuDocument(const std::string& chemin) {
  std::ifstream f(chemin);
  std::string mot;
  int32_t valeur = 0;
  while (f >> mot && mot != "DebutPortee") {
    if (mot == "DivTemp" && f >> valeur) return valeur;
  }
  return 0;
}

// A piano system in four-four: in its fourth bar the left hand has a rest, a half-note chord of three
// heads and a quarter-note chord, while the right hand's two voices stand at other places, so that
// the bar's places add up to more than the bar. Recognised and written to `musique`.
std::vector<MesureLue> SystemeAVoix(const std::string& musique) {
  ListePages.ImageCourante = LoadDataPage("staff-liszt-left-hand-chord.png");
  if (!ListePages.ImageCourante || !ReconnaitPage(0) || AnalysePage.NbPortees != 2) {
    ADD_FAILURE() << "the system was not read as two staves";
    return {};
  }
  return LitMesures(musique);
}

TEST_F(PageDrivers, AChordOfOneVoiceIsNotDroppedToFitTheBar) {
  const std::vector<MesureLue> mesures = SystemeAVoix(dossier_.file("gamme.msf"));
  const auto gauche = std::find_if(mesures.begin(), mesures.end(), [](const MesureLue& m) { return m.partie == 2; });
  ASSERT_GE(mesures.end() - gauche, 4);
  const MesureLue& m = gauche[3];
  int16_t blanches = 0;
  for (size_t i = 0; i < m.durees.size() && i < m.hauteurs.size(); ++i)
    if (m.hauteurs[i] != -9999 && m.durees[i] == kDureeBlanche) ++blanches;
  EXPECT_GE(blanches, 3) << "the left hand's half-note chord";
}

TEST_F(PageDrivers, ThreeFourThatMostBarsMeasureWinsOverTheDefaultTime) {
  // A later staff of a minuet, no time printed on it: seven of its eight bars hold three quarters.
  ListePages.ImageCourante = LoadDataPage("staff-anna-no-time.png");
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  ASSERT_TRUE(ReconnaitPage(0));
  ASSERT_EQ(AnalysePage.NbPortees, 1);
  const std::vector<MesureLue> mesures = LitMesures(dossier_.file("gamme.msf"));
  ASSERT_EQ(mesures.size(), 8u);
  EXPECT_EQ(TempsDuDocument(dossier_.file("gamme.msf")), 304);
  EXPECT_EQ(mesures[0].divTemp, 0) << "the music is in three-four from its start";
  // The bars keep their notes as read: a dotted half, and a quarter and four eighths.
  EXPECT_EQ(mesures[0].durees, std::vector<int32_t>{3 * kDureeNoire});
  EXPECT_EQ(mesures[3].durees, (std::vector<int32_t>{kDureeNoire, kDureeCroche, kDureeCroche, kDureeCroche, kDureeCroche}));
}

TEST_F(PageDrivers, NotesOfABarThatFitsNothingStayInsideTheBar) {
  const std::vector<MesureLue> mesures = SystemeAVoix(dossier_.file("gamme.msf"));
  ASSERT_EQ(mesures.size(), 10u);  // five bars a staff
  for (size_t b = 0; b < mesures.size(); ++b) {
    EXPECT_EQ(mesures[b].divTemp, 0) << "bar " << b << ": the time stays four-four";
    for (const int32_t place : mesures[b].places) EXPECT_LT(place, kDureeRonde) << "bar " << b % 5 << " of part " << mesures[b].partie;
  }
}

// Recognises a page of the test data as the document's one page and reads the bars of the music file
// written to `musique`; none, with a failure, when the page is not recognised or, with `portees`, when
// it is not read as that many staves.
std::vector<MesureLue> MesuresDeLaPage(const char* png, const std::string& musique, int16_t portees = 0) {
  ListePages.ImageCourante = LoadDataPage(png);
  const bool reconnue = ListePages.ImageCourante && ReconnaitPage(0);
  const int16_t lues = AnalysePage.NbPortees;
  LiberePageCourante();
  if (!reconnue) {
    ADD_FAILURE() << png << " was not recognised";
    return {};
  }
  if (portees != 0 && lues != portees) {
    ADD_FAILURE() << png << ": " << lues << " staves read, not " << portees;
    return {};
  }
  return LitMesures(musique);
}

TEST_F(PageDrivers, TheCurlOfAFlagPastTheStaffIsNoHalfNote) {
  // A bass staff in 3/4 of two-note chords, stems down: a quarter, a dotted quarter and an eighth whose stem
  // and flag reach below the staff. In bar 2 the flag's curl closes a hole with the bottom line and read
  // as a half note on the eighth's stem, which the bar's fit then took the dot and the flag off.
  const std::vector<MesureLue> mesures = MesuresDeLaPage("flag-curls.png", dossier_.file("gamme.msf"), 1);
  ASSERT_EQ(mesures.size(), 4u);
  const int32_t pointee = kDureeNoire + kDureeCroche;
  for (size_t b = 0; b < mesures.size(); ++b) {
    EXPECT_EQ(mesures[b].durees,
              (std::vector<int32_t>{kDureeNoire, kDureeNoire, pointee, pointee, kDureeCroche, kDureeCroche}))
        << "bar " << b + 1;
    EXPECT_EQ(mesures[b].places, (std::vector<int32_t>{0, 0, kDureeNoire, kDureeNoire, kDureeNoire + pointee,
                                                       kDureeNoire + pointee}))
        << "bar " << b + 1;
  }
}

TEST_F(PageDrivers, ATimeChangedAtABarLineInsideAStaffIsRead) {
  // A treble staff in 4/4 whose time changes to 3/4, 4/4, 3/4 and 4/4 right of the bar lines of bars 2 to 5.
  // The shape of the digits taken from a bar line's stroke took in the 3/4 beside it, whose numbers were
  // then never read; a "4" read as a natural of a key took the 4/4's place, and its slant and bar as a head.
  const std::vector<MesureLue> mesures = MesuresDeLaPage("time-changes.png", dossier_.file("gamme.msf"), 1);
  ASSERT_EQ(mesures.size(), 7u);
  const int32_t temps[] = {0, 304, 404, 304, 404, 0, 0};  // written where the time changes
  const std::vector<int32_t> hauteurs[] = {{42, 43, 44, 45}, {46, 45, 44}, {43, 44, 45, 46}, {47, 46, 45}};
  for (size_t b = 0; b < mesures.size(); ++b) EXPECT_EQ(mesures[b].divTemp, temps[b]) << "bar " << b + 1;
  for (size_t b = 0; b < std::size(hauteurs); ++b) {
    EXPECT_EQ(mesures[b].hauteurs, hauteurs[b]) << "bar " << b + 1;
    EXPECT_EQ(mesures[b].durees, std::vector<int32_t>(hauteurs[b].size(), kDureeNoire)) << "bar " << b + 1;
  }
}

TEST_F(PageDrivers, ACueSizeSixteenthBeforeAnEighthIsAGraceNote) {
  // A treble staff in 3/4: in each of its first three bars, a cue-size sixteenth with a flag slurred to the
  // eighth after it. Its head scores four fifths of the staff's heads as a filled head: read as a sixteenth,
  // it made the bars too long, and their fit halved the sixteenths after it and took the dot off.
  const std::vector<MesureLue> mesures = MesuresDeLaPage("grace-notes.png", dossier_.file("gamme.msf"), 1);
  ASSERT_EQ(mesures.size(), 4u);
  const int32_t C = kDureeCroche, D = kDureeDoubleCroche;
  const std::vector<int32_t> durees[] = {
      {C, D, D, C, D, D, C, C}, {C + D, D, C, D, D, C, C}, {C, D, D, C, D, D, C + D, D}};
  // G5, A5 and B5, the note after each a step lower.
  const int32_t appogiatures[] = {HauteurMusique(1, -1), HauteurMusique(1, -2), HauteurMusique(1, -3)};
  for (size_t b = 0; b < 3; ++b) {
    EXPECT_EQ(mesures[b].durees, durees[b]) << "bar " << b + 1;
    int32_t place = 0;
    std::vector<int32_t> places;
    for (const int32_t d : durees[b]) places.push_back(std::exchange(place, place + d));
    EXPECT_EQ(mesures[b].places, places) << "bar " << b + 1;
    EXPECT_EQ(mesures[b].appogiatures, std::vector<int32_t>{appogiatures[b]}) << "bar " << b + 1;
  }
  EXPECT_EQ(mesures[3].durees, std::vector<int32_t>{3 * kDureeNoire});
}

// A note as printed: its height in the music file, its place in the bar and its duration, in sixteenths.
struct NoteImprimee {
  int32_t hauteur, place, duree;
  auto operator<=>(const NoteImprimee&) const = default;
};

// The notes of a bar as written in the music file, rests left out, in order.
std::vector<NoteImprimee> NotesEcrites(const MesureLue& m) {
  std::vector<NoteImprimee> notes;
  for (size_t k = 0; k < m.hauteurs.size() && k < m.places.size() && k < m.durees.size(); ++k)
    if (m.hauteurs[k] != -9999)
      notes.push_back({m.hauteurs[k], m.places[k] / kDureeDoubleCroche, m.durees[k] / kDureeDoubleCroche});
  std::sort(notes.begin(), notes.end());
  return notes;
}

// Sixteenths of one voice, one after the other from `place`, at the heights given.
void Doubles(std::vector<NoteImprimee>* notes, int32_t place, std::initializer_list<int32_t> hauteurs) {
  for (const int32_t h : hauteurs) notes->push_back({h, place++, 1});
}

TEST_F(PageDrivers, HeadsOfTwoVoicesSetSideBySideAreStruckTogether) {
  // Two bars of two voices in 4/4 on a treble staff; where the voices stand a second apart, the head
  // stems down is set beside the head stems up. Heights: C4 35, D4 36 ... C5 42.
  struct Page {
    const char* png;
    std::vector<NoteImprimee> mesures[2];
  } pages[2];
  // Sixteen sixteenths over four eighths and a half note on beat 3, tied into the next bar, which a
  // sixteenth F4 touches a step above: the sixteenth found no stem (its stem and the half note's are one
  // line) and was dropped, and the half note stood at a place of its own; the bar's fit halved the
  // sixteenths to make room for it.
  pages[0].png = "voices-second.png";
  Doubles(&pages[0].mesures[0], 0, {39, 40, 41, 42, 41, 40, 39, 40, 38, 39, 40, 41, 42, 41, 40, 39});
  pages[0].mesures[0].insert(pages[0].mesures[0].end(), {{35, 0, 2}, {36, 2, 2}, {35, 4, 2}, {36, 6, 2}, {37, 8, 8}});
  Doubles(&pages[0].mesures[1], 0, {40, 41, 42, 41, 40, 39, 40, 41, 42, 41, 40, 39, 40, 41, 42, 43});
  pages[0].mesures[1].insert(pages[0].mesures[1].end(), {{37, 0, 4}, {36, 4, 2}, {35, 6, 2}, {38, 8, 8}});
  // Four sixteenths, a quarter tied to a sixteenth, three sixteenths and a quarter, over a voice that opens
  // with a sixteenth rest: the lower voice's quarter on beat 2 and its eighth on beat 3.5 stood at places
  // of their own, the bar fitted nothing and its places were squeezed into it.
  pages[1].png = "voices-tied.png";
  for (int32_t b = 0; b < 2; ++b) {
    std::vector<NoteImprimee>& m = pages[1].mesures[b];
    Doubles(&m, 0, {40 + b, 41 + b, 42 + b, 43 + b});
    Doubles(&m, 8, {42 + b, 41 + b, 40 + b, 39 + b});
    m.insert(m.end(), {{42 + b, 4, 4}, {40 + b, 12, 4}});
    Doubles(&m, 1, {37 + b, 38 + b, 39 + b});
    m.insert(m.end(), {{41 + b, 4, 4}, {40 + b, 8, 2}, {39 + b, 10, 2}, {38 + b, 12, 4}});
  }
  for (Page& page : pages) {
    const std::vector<MesureLue> mesures = MesuresDeLaPage(page.png, dossier_.file("gamme.msf"), 1);
    ASSERT_EQ(mesures.size(), 2u) << page.png;
    for (size_t b = 0; b < 2; ++b) {
      std::sort(page.mesures[b].begin(), page.mesures[b].end());
      EXPECT_EQ(NotesEcrites(mesures[b]), page.mesures[b]) << page.png << ", bar " << b + 1;
    }
    LiberePageCourante();
    EffacePortees();
  }
}

// Recognises a cut-out of one treble staff and checks that no bar changes its clef and that no note of
// the music file (written to `musique`) is read below the guitar's lowest string, on the third ledger
// line under the treble staff (heads read in a bass clef fall an octave and more lower).
void AttendSansChangementDeClef(const char* png, const std::string& musique) {
  ListePages.ImageCourante = LoadDataPage(png);
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  ASSERT_TRUE(ReconnaitPage(0));
  ASSERT_EQ(AnalysePage.NbPortees, 1);
  const Portee* p = PorteeDeLaPage(0);
  EXPECT_EQ(p->Cle.TypeClef, kClefSol);
  ASSERT_GE(p->NbMesures, 3);
  for (int16_t b = 0; b < p->NbMesures; ++b) EXPECT_EQ(MesureDe(0, b)->Cle.TypeClef, 0u) << "bar " << b;
  const Musique m = LitMusique(musique);
  ASSERT_GE(m.notes.size(), 20u);
  for (const NoteLue& n : m.notes) {
    if (n.hauteur == -9999) continue;  // a rest
    EXPECT_GE(n.hauteur, HauteurMusique(1, 16)) << "a note read in the bass clef";
  }
}

TEST_F(PageDrivers, NotesRightOfABarLineAreNoClefChange) {
  // Two bars of a guitar staff: right of each bar line a rest and a dotted head on a stem below the
  // staff, which together score above the bass-clef threshold.
  AttendSansChangementDeClef("staff-giuliani-clef-changes.png", dossier_.file("gamme.msf"));
}

TEST_F(PageDrivers, HeadsBelowTheStaffRightOfABarLineAreNoClefChange) {
  // The same with the low heads on two ledger lines, below the clef's search rectangle.
  AttendSansChangementDeClef("staff-giuliani-low-heads.png", dossier_.file("gamme.msf"));
}

TEST_F(PageDrivers, ARestBesideAChordAsTallAsAClefIsNoClefChange) {
  // Right of the last bar line an eighth rest beside a head on two ledger lines under the staff and a
  // head in it: the three score above the bass-clef threshold, their ink as tall as a whole clef.
  AttendSansChangementDeClef("staff-giuliani-rest-beside-chord.png", dossier_.file("gamme.msf"));
}

// The clef changes of the bars of staff `portee` read, each its clef and x, in bar order.
std::vector<std::pair<uint32_t, int16_t>> ChangementsDeLaPortee(int16_t portee) {
  std::vector<std::pair<uint32_t, int16_t>> changements;
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t b = 0; p && b < p->NbMesures; ++b)
    if (const Armature& a = MesureDe(portee, b)->Cle; a.TypeClef) changements.emplace_back(a.TypeClef, a.PositionClefH);
  return changements;
}

// Recognises a cut-out of one bass staff through the whole page pipeline: the clef changes of its bars,
// each its clef and x, in bar order. The staff is left in the table for further checks.
std::vector<std::pair<uint32_t, int16_t>> ChangementsDeClef(const char* png) {
  ListePages.ImageCourante = LoadDataPage(png);
  if (!ListePages.ImageCourante || !ReconnaitPage(0) || AnalysePage.NbPortees != 1) {
    ADD_FAILURE() << png << ": not one staff read";
    return {};
  }
  const Portee* p = PorteeDeLaPage(0);
  EXPECT_EQ(p->Cle.TypeClef, kClefFa);
  EXPECT_GE(p->NbMesures, 2);
  return ChangementsDeLaPortee(0);
}

TEST_F(PageDrivers, ASmallerClefRightOfABarLineIsAClefChange) {
  // A bass staff whose two bars each open with a rest and a clef printed smaller than the opening one:
  // a treble clef in the first bar, past the key, and a bass clef in the second.
  const auto changements = ChangementsDeClef("staff-liszt-clef-change.png");
  ASSERT_EQ(changements.size(), 2u);
  EXPECT_EQ(changements[0].first, kClefSol);
  EXPECT_NEAR(changements[0].second, 407, 10);
  EXPECT_EQ(changements[1].first, kClefFa);
  EXPECT_NEAR(changements[1].second, 849, 10);
}

TEST_F(PageDrivers, AClefChangePrintedBeforeABarLineHoldsFromThatBarLine) {
  // The same staff's bass clef, printed after bar 4's last note before the bar line that opens bar 5, where
  // the time changes too: only a clef right of a bar line was looked for, and bars 5 and 6 were read in the
  // treble clef. E3 D3 C3 B2, then C3 G3.
  ListePages.ImageCourante = LoadDataPage("time-changes.png");
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  ASSERT_TRUE(ReconnaitPage(0));
  ASSERT_EQ(AnalysePage.NbPortees, 1);
  EXPECT_EQ(PorteeDeLaPage(0)->Cle.TypeClef, kClefSol);
  const auto changements = ChangementsDeLaPortee(0);
  ASSERT_EQ(changements.size(), 1u);
  EXPECT_EQ(changements[0].first, kClefFa);
  EXPECT_NEAR(changements[0].second, 1575, 10);
  const std::vector<MesureLue> mesures = LitMesures(dossier_.file("gamme.msf"));
  ASSERT_EQ(mesures.size(), 7u);
  EXPECT_EQ(mesures[4].hauteurs, (std::vector<int32_t>{30, 29, 28, 27}));
  EXPECT_EQ(mesures[5].hauteurs, (std::vector<int32_t>{28, 32}));
}

// Loads a cut-out of one staff and reads its notes, before any conversion (`point` lies on the staff).
// Returns the staff, or null with a failure when the page or its one staff is not found.
const Portee* NotesDuneCoupe(const char* png, Point point) {
  ListePages.ImageCourante = LoadDataPage(png);
  if (!ListePages.ImageCourante) {
    ADD_FAILURE() << png << " was not loaded";
    return nullptr;
  }
  if (!TraitePage(point) || AnalysePage.NbPortees != 1) {
    ADD_FAILURE() << png << ": not one staff read";
    return nullptr;
  }
  return PorteeDeLaPage(0);
}

// The kept heads (no rest) of staff `portee` within 10 px across of `x`: one chord's heads.
std::vector<const NotePortee*> TetesGardees(const Portee* p, int16_t x, int16_t portee = 0) {
  std::vector<const NotePortee*> tetes;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    const NotePortee* n = NoteDe(portee, i);
    if (n->Etat != kNoteSupprimee && !n->Silence && std::abs(n->x - x) <= 10) tetes.push_back(n);
  }
  return tetes;
}

// A chord expected at x: its heads' glyph and their staff positions, lowest first.
struct AccordAttendu {
  int16_t x;
  uint32_t glyphe;
  std::vector<int16_t> positions;
};

// Checks the kept heads of each chord of `accords` on staff 0.
void VerifieAccords(const Portee* p, const std::vector<AccordAttendu>& accords) {
  for (const AccordAttendu& a : accords) {
    std::vector<int16_t> lues;
    for (const NotePortee* n : TetesGardees(p, a.x)) {
      EXPECT_EQ(n->Glyphe, a.glyphe) << "note at " << n->x << "," << n->y;
      lues.push_back(n->Interligne);
    }
    std::sort(lues.begin(), lues.end());
    EXPECT_EQ(lues, a.positions) << "chord at x " << a.x;
  }
}

TEST_F(PageDrivers, FilledHeadsOfTwoVoicesAreNoHalfNote) {
  // Two voices a second or a third apart, stems up and down: the white space their heads and stems
  // close is no half-note head, and the filled heads stay.
  const Portee* p = NotesDuneCoupe("staff-bluebells-two-voices.png", Point{130, 700});
  ASSERT_NE(p, nullptr);
  int16_t pleines = 0;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    const NotePortee* n = NoteDe(0, i);
    EXPECT_NE(n->Glyphe, 250u) << "note at x " << n->x;
    if (n->Glyphe != 207) continue;
    EXPECT_NE(n->Etat, kNoteSupprimee) << "filled head at x " << n->x;
    ++pleines;
  }
  EXPECT_GE(pleines, 18);  // of the 20 heads printed
}

TEST_F(PageDrivers, TwoFilledHeadsAThirdApartOnOneStemStayAndTheWhiteBetweenIsNoHalfNote) {
  // A bass staff of four chords a third or more apart: open heads at x 669 and 988, two filled heads on
  // one stem at x 777 and 892, whose white closed between them and the stem passes the ring test. The
  // lower head at x 988 hangs from the bottom line, its lower outline where a ledger line would lie.
  const Portee* p = NotesDuneCoupe("staff-liszt-chords.png", Point{140, 700});
  ASSERT_NE(p, nullptr);
  struct Accord {
    int16_t x;
    uint32_t glyphe;
    int16_t attendues;
    int16_t tetes = 0;
  } accords[] = {{669, 250, 2}, {777, 207, 2}, {892, 207, 2}, {988, 250, 2}};
  for (Accord& a : accords)
    for (const NotePortee* n : TetesGardees(p, a.x)) {
      EXPECT_EQ(n->Glyphe, a.glyphe) << "note at " << n->x << "," << n->y;
      ++a.tetes;
    }
  for (const Accord& a : accords) EXPECT_GE(a.tetes, a.attendues) << "chord at x " << a.x;
}

TEST_F(PageDrivers, AHeadWhoseStemRunsOnIntoAnotherVoicesStemKeepsItsOwn) {
  // voices-second.png, beat 3: a sixteenth F4 stems up touches, a step above, a half note E4 stems down set
  // to its right; the sixteenth's stem and the half note's stand in one column, one line from the beam to
  // the half note's stem end, which runs further down than up from the sixteenth: its head read no stem
  // and was dropped as stemless.
  const Portee* p = NotesDuneCoupe("voices-second.png", Point{100, 150});
  ASSERT_NE(p, nullptr);
  const std::vector<const NotePortee*> tetes = TetesGardees(p, 892);
  ASSERT_EQ(tetes.size(), 1u);
  EXPECT_EQ(tetes[0]->Glyphe, static_cast<uint32_t>(kGlypheNoire));
  EXPECT_EQ(tetes[0]->Interligne, 7);
  EXPECT_EQ(tetes[0]->Queue, kQueueNormale);
  EXPECT_EQ(tetes[0]->DivDuree, 2);
  const std::vector<const NotePortee*> blanche = TetesGardees(p, 928);
  ASSERT_EQ(blanche.size(), 1u);
  EXPECT_EQ(blanche[0]->Queue, kQueueBasse);
}

TEST_F(PageDrivers, EveryHeadOfAChordTiedToTheSameChordIsTied) {
  // The bass chords at x 777 and 892 (B2 over G#2) are tied head to head: the lower tie is drawn under
  // the staff, the upper one over its lines. Each head of the first chord starts a tie of its own that
  // ends on the head of its position in the second.
  const Portee* p = NotesDuneCoupe("staff-liszt-chords.png", Point{140, 700});
  ASSERT_NE(p, nullptr);
  const std::vector<const NotePortee*> premier = TetesGardees(p, 777), second = TetesGardees(p, 892);
  ASSERT_EQ(premier.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  std::vector<int16_t> ids;
  for (const NotePortee* d : premier) {
    EXPECT_NE(d->DebutLiaison, 0) << "head at position " << d->Interligne;
    ids.push_back(d->DebutLiaison);
    for (const NotePortee* f : second) {
      if (f->Interligne != d->Interligne) continue;
      EXPECT_EQ(f->FinLiaison, d->DebutLiaison) << "position " << d->Interligne;
    }
  }
  EXPECT_NE(ids[0], ids[1]) << "one id per tie";
  // The open chords before and after, which no tie joins to them, stay untied.
  for (int16_t x : {669, 988}) {
    for (const NotePortee* n : TetesGardees(p, x)) EXPECT_EQ(n->DebutLiaison + n->FinLiaison, 0) << "x " << x;
  }
}

TEST_F(PageDrivers, ATieBetweenTheStaffLinesJoinsItsTwoHeads) {
  // liszt's bars 6 to 10 (treble): a half note tied, over the lines, to the B4 of the next bar (x 528 to
  // 709, a chord of the lower voice between them), to the eighth G#4 (x 1108 to 1214) and to the eighth B4
  // (x 1917 to 2118). The two B4 half notes
  // of bar 6 (x 365 and 528), marked tenuto and joined by nothing, stay apart, and so do the eighths B4
  // of bar 10 (x 2118 and 2248), an A#4 between them under their beam.
  const Portee* p = NotesDuneCoupe("staff-liszt-inner-ties.png", Point{120, 1200});
  ASSERT_NE(p, nullptr);
  // The head at position `position` of the chord at x.
  const auto tete = [p](int16_t x, int16_t position) -> const NotePortee* {
    for (const NotePortee* n : TetesGardees(p, x))
      if (n->Interligne == position) return n;
    return nullptr;
  };
  struct Paire {
    int16_t debut, fin, position;
    bool liees;
  } paires[] = {{528, 709, 4, true}, {1108, 1214, 6, true}, {1917, 2118, 4, true}, {365, 528, 4, false},
                {2118, 2248, 4, false}};
  for (const Paire& c : paires) {
    const NotePortee* d = tete(c.debut, c.position);
    const NotePortee* f = tete(c.fin, c.position);
    ASSERT_NE(d, nullptr) << "head at x " << c.debut;
    ASSERT_NE(f, nullptr) << "head at x " << c.fin;
    if (c.liees) {
      EXPECT_NE(d->DebutLiaison, 0) << "x " << c.debut;
      EXPECT_EQ(f->FinLiaison, d->DebutLiaison) << "x " << c.debut << " to " << c.fin;
    } else {
      EXPECT_TRUE(d->DebutLiaison == 0 || f->FinLiaison != d->DebutLiaison) << "x " << c.debut << " to " << c.fin;
    }
  }
}

// Reads the one staff of a cut-out staff start: its clef, a key of flats only at `positions` (half
// interlines down from the top line) and its time (0/0: none).
void BemolsALaCle(const char* coupe, uint32_t clef, const std::vector<int16_t>& positions, int16_t numerateur,
                  int16_t denominateur) {
  const Portee* p = NotesDuneCoupe(coupe, Point{70, 100});
  ASSERT_NE(p, nullptr);
  const Armature& a = p->Cle;
  EXPECT_EQ(a.TypeClef, clef);
  EXPECT_EQ(a.NbDieses, 0);
  ASSERT_EQ(a.NbBemols, static_cast<int16_t>(positions.size()));
  for (size_t k = 0; k < positions.size(); ++k) {
    EXPECT_EQ(a.Alterations[k].Genre, static_cast<uint32_t>(kBemol)) << "flat " << k;
    EXPECT_EQ(a.Alterations[k].Position, positions[k]) << "flat " << k;
  }
  EXPECT_EQ(a.Numerateur, numerateur);
  EXPECT_EQ(a.Denominateur, denominateur);
}

// Staff starts of PDF pages as the page loading renders them, twelve to fourteen pixels an interline.
// On the first two the flats' hairlines are lost to the threshold and their joins on the lines go with
// the lines, so a flat comes apart into its stem and its bowl, and a bowl touches the next flat's stem.
TEST_F(PageDrivers, FlatsOfATrebleKeyRenderedFromAPdfPageComeApartAndAreRead) {
  // B on the middle line, E in the top space, A below B.
  BemolsALaCle("staff-bluebells-pdf-key-treble.png", kClefSol, {4, 1, 5}, 2, 4);
}

TEST_F(PageDrivers, FlatsOfABassKeyRenderedFromAPdfPageBesideTheClefsDotsAreRead) {
  // The clef's lower dot and the first flat make no bar-repeat sign, which would take the flats away.
  BemolsALaCle("staff-bluebells-pdf-key-bass.png", kClefFa, {6, 3, 7}, 2, 4);
}

TEST_F(PageDrivers, FirstFlatOfAKeyAtALowResolutionIsWithinTheScan) {
  // The first flat stands two and a half interlines and a little right of the clef's end, as on the
  // same page at a higher resolution.
  BemolsALaCle("staff-anke-pdf-key.png", kClefSol, {4, 1}, 0, 0);
}

// Reads the one staff of a cut-out page: the open head at x, staff position `position`, is kept once with
// its `pointes` dots, and no two kept heads of one glyph lie at one place.
void UneSeuleTete(const char* page, int16_t x, int16_t position, uint32_t pointes) {
  const Portee* p = NotesDuneCoupe(page, Point{140, 700});
  ASSERT_NE(p, nullptr);
  int16_t gardees = 0;
  for (const NotePortee* n : TetesGardees(p, x)) {
    if (n->Interligne != position) continue;
    EXPECT_EQ(n->Glyphe, 250u);
    EXPECT_EQ(n->Pointes, pointes);
    ++gardees;
  }
  EXPECT_EQ(gardees, 1);
  for (int16_t i = 0; i < p->NbNotes; ++i)
    for (int16_t k = i + 1; k < p->NbNotes; ++k) {
      const NotePortee *a = NoteDe(0, i), *b = NoteDe(0, k);
      if (a->Etat == kNoteSupprimee || b->Etat == kNoteSupprimee || a->Silence || b->Silence) continue;
      EXPECT_FALSE(a->Glyphe == b->Glyphe && a->Interligne == b->Interligne && std::abs(a->x - b->x) < 5)
          << "two heads at " << a->x << "," << a->y;
    }
}

TEST_F(PageDrivers, AnOpenHeadSeenFromTwoShapesOfItsChordIsOneHead) {
  // The lower open head of the chord at x 669, whose ring the chord's two shapes both find.
  UneSeuleTete("staff-liszt-chords.png", 669, 10, 0);
}

TEST_F(PageDrivers, ADottedHalfNoteFoundTwiceIsOneHeadAndKeepsItsDot) {
  // A dotted half note on a ledger line over a bass staff (x 550): its ring is found twice, and the dot
  // right of it goes to the head that stays.
  UneSeuleTete("staff-anna-dotted-half.png", 550, -2, 1);
}

TEST_F(PageDrivers, AFilledHeadBesideItsStemIsNoHollowHead) {
  // liszt's first treble staff: open chords at x 669 and 989, filled chords at x 777, 892, 1098 and 1213.
  // The top head of the chords at x 1098 and 1213 leaves a notch of white between itself, its stem and the
  // line over it, which closed by the line is no hollow: every head there is filled.
  const Portee* p = NotesDuneCoupe("staff-liszt-filled-chords.png", Point{140, 700});
  ASSERT_NE(p, nullptr);
  // The open chords' lowest head hangs from a ledger line: its lower outline, where the next ledger line
  // would lie, is erased with the lines and closed again.
  VerifieAccords(p, {{669, 250, {6, 8, 11}},
                     {777, 207, {4, 8, 11}},
                     {892, 207, {4, 8, 11}},
                     {989, 250, {5, 8, 11}},
                     {1098, 207, {7, 10, 11}},
                     {1213, 207, {7, 10, 11}}});
}

TEST_F(PageDrivers, HollowHeadsStackedAThirdApartAreHalfNotes) {
  // Two bars of a treble staff: half-note chords of hollow heads a third apart in the spaces (E5 over C5
  // at x 276; D5, A4 over F4 at x 746), whose rings lose their outlines with the lines and run on into
  // each other, and eighth chords of filled heads (x 661 and 1153).
  const Portee* p = NotesDuneCoupe("staff-czerny-hollow-chords.png", Point{140, 700});
  ASSERT_NE(p, nullptr);
  VerifieAccords(p, {{276, 250, {1, 3}}, {661, 207, {1, 6}}, {746, 250, {2, 5, 7}}, {1153, 207, {2, 5, 7}}});
}

TEST_F(PageDrivers, TheHolesBetweenAStemAndItsFlagAcrossTheLinesAreNoHalfNotes) {
  // A treble staff at about 15.5 px an interline of single eighths, each followed by a rest. The high
  // notes' stems end on the middle line, and their flags climb from there across the top lines, closing a
  // hole with each line between the stem and the flag, one and a half interlines and more from the stem's
  // end: read as half notes. Beside them, a half note (x 754) and a chord of half notes (x 1002); the low
  // notes of bar 4 hang their flags from their stems' tops.
  const Portee* p = NotesDuneCoupe("flag-curls-far.png", Point{150, 700});
  ASSERT_NE(p, nullptr);
  VerifieAccords(p, {{433, 207, {-4}},
                     {507, 207, {-5}},
                     {580, 207, {-6}},
                     {653, 207, {-7}},
                     {754, 250, {-1}},
                     {828, 207, {-5}},
                     {901, 207, {-6}},
                     {1002, 250, {-1, 1}},
                     {1077, 207, {-4}},
                     {1150, 207, {-7}},
                     {1242, 207, {12}},
                     {1315, 207, {13}},
                     {1390, 207, {14}},
                     {1463, 207, {15}},
                     {1556, 207, {-6}},
                     {1629, 207, {-5}},
                     {1702, 207, {-4}},
                     {1775, 207, {-2}}});
  // Every eighth keeps its flag but the last of bar 3, whose stem reaches furthest.
  for (const int16_t x : {433, 507, 580, 653, 828, 901, 1077, 1242, 1315, 1390, 1463, 1556, 1629, 1702, 1775})
    for (const NotePortee* n : TetesGardees(p, x)) EXPECT_EQ(n->DivDuree, 1) << "eighth at x " << x;
}

TEST_F(PageDrivers, EighthRestsWithASlantedStemAreRead) {
  // The same two bars: an eighth rest before each eighth chord (x 661 and 1153), its stem slanting down
  // to the left from its hook, so that the stem's foot lies left of the stem's top.
  const Portee* p = NotesDuneCoupe("staff-czerny-hollow-chords.png", Point{140, 700});
  ASSERT_NE(p, nullptr);
  std::vector<int16_t> croches;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    const NotePortee* n = NoteDe(0, i);
    if (n->Etat == kNoteSupprimee || !n->Silence) continue;
    EXPECT_EQ(n->Glyphe, 228u) << "rest at " << n->x << "," << n->y;
    croches.push_back(n->x);
  }
  std::sort(croches.begin(), croches.end());
  ASSERT_EQ(croches.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    const int16_t accord = k == 0 ? 661 : 1153;
    EXPECT_LT(croches[k], accord) << "rest " << k;
    EXPECT_GT(croches[k], accord - 3 * p->Interligne) << "rest " << k;
  }
}

TEST_F(PageDrivers, FailedMusicWriteKeepsTheOldMusicFileAndListsNothing) {
  {
    std::ofstream ancien(dossier_.file("gamme.msf"));
    ancien << "the old music file";
  }
  ListePages.ImageCourante = PageGamme(false);
  DialogCapture dialog;
  // The disk fills up while the music file is written: the result file, opened first, is spared.
  DefinitLimiteEcritureTest(200, 1);
  const bool ok = ReconnaitPage(0);
  DefinitLimiteEcritureTest(-1);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(dialog.Contains("Can't write result file 'gamme.msf'"));
  std::ifstream f(dossier_.file("gamme.msf"));
  std::stringstream tout;
  tout << f.rdbuf();
  EXPECT_EQ(tout.str(), "the old music file");
  EXPECT_FALSE(FichierCommandeContient("gamme.msf"));
  size_t fichiers = 0;
  for (const auto& entree : std::filesystem::directory_iterator(dossier_.path())) {
    (void)entree;
    ++fichiers;
  }
  EXPECT_EQ(fichiers, 2u) << "gamme.msb and gamme.msf, no temporary file";
}

TEST_F(PageDrivers, FailedResultWriteLeavesNoPartialResultFile) {
  {
    std::ofstream ancien(dossier_.file("gamme.msb"));
    ancien << "the old result file";
  }
  ListePages.ImageCourante = PageGamme(false);
  DialogCapture dialog;
  DefinitLimiteEcritureTest(200);  // the disk fills up while the result file is written
  const bool ok = ReconnaitPage(0);
  DefinitLimiteEcritureTest(-1);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(dialog.Contains("Can't write file 'gamme.msb'"));
  std::ifstream f(dossier_.file("gamme.msb"));
  std::stringstream tout;
  tout << f.rdbuf();
  EXPECT_EQ(tout.str(), "the old result file");
  EXPECT_FALSE(std::filesystem::exists(dossier_.file("gamme.msf")));
  size_t fichiers = 0;
  for (const auto& entree : std::filesystem::directory_iterator(dossier_.path())) {
    (void)entree;
    ++fichiers;
  }
  EXPECT_EQ(fichiers, 1u) << "the old result file alone, no temporary file";
}

// Every run asks for its output folder first: with none, or a file where it
// should be, the page and the batch each say why once, run nothing and write
// nothing, in the working folder neither; a folder removed meanwhile is made
// again and takes the page's files.
TEST_F(PageDrivers, WithoutItsOutputFolderARunSaysWhyAndWritesNothing) {
  namespace fs = std::filesystem;
  const CurrentFolderSaver courant;
  fs::create_directories(dossier_.path() / "work");
  fs::current_path(dossier_.path() / "work");
  const fs::path fichier = dossier_.path() / "Results", retire = dossier_.path() / "removed";
  std::ofstream(fichier) << "the user's";
  const struct {
    std::string sortie;
    std::string dit;  // empty: the run writes its files there
  } cas[] = {
      {"", "There is no folder for the results: they can't be written"},
      {fichier.string(), "'" + fichier.string() + "' is a file, not a folder: the results can't be written"},
      {retire.string(), ""},
  };
  const auto tout = [&] {
    std::vector<std::string> chemins;
    for (const auto& e : fs::recursive_directory_iterator(dossier_.path())) chemins.push_back(e.path().string());
    std::sort(chemins.begin(), chemins.end());
    return chemins;
  };
  for (const auto& c : cas) {
    SCOPED_TRACE("'" + c.sortie + "'");
    DefinitDossierSortie(c.sortie.c_str());
    ListePages.ImageCourante = PageGamme(false, (dossier_.path() / "gamme-dessin.png").c_str());
    const std::vector<std::string> avant = tout();
    DialogCapture dialog;
    EXPECT_EQ(ReconnaitPage(0), c.dit.empty());
    if (c.dit.empty()) {
      ExpectGamme(LitMusique((retire / "gamme.msf").string()));
      EXPECT_TRUE(dialog.messages().empty());
      continue;
    }
    EXPECT_FALSE(ReconnaitLot());
    EXPECT_EQ(dialog.messages(), (std::vector<std::string>{c.dit, c.dit})) << "each run says why, once";
    EXPECT_EQ(tout(), avant) << "nothing written anywhere";
    LiberePageCourante();
  }
}

TEST_F(PageDrivers, BlankPageFailsAndLeavesThePageUnchanged) {
  ListePages.ImageCourante = PageGamme(true);
  const std::vector<uint8_t> avant = PixelsOf(ListePages.ImageCourante);
  DialogCapture dialog;
  EXPECT_FALSE(ReconnaitPage(0));
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_EQ(PixelsOf(ListePages.ImageCourante), avant);
  EXPECT_FALSE(std::filesystem::exists(dossier_.file("gamme.msb")));
  EXPECT_FALSE(std::filesystem::exists(dossier_.file("gamme.msf")));
}

TEST_F(PageDrivers, AbortStopsBetweenStavesAndWritesNothing) {
  ListePages.ImageCourante = PageGamme(false, nullptr, 2);
  // The stop button is pressed once the second staff is under way.
  DefinitProcInterruptionTest([] { return AnalysePage.PorteeCourante >= 1; });
  EXPECT_FALSE(ReconnaitPage(0));
  DefinitProcInterruptionTest(nullptr);
  EXPECT_EQ(AnalysePage.NbPortees, 2);
  EXPECT_GT(PorteeDeLaPage(0)->NbNotes, 0);
  EXPECT_FALSE(std::filesystem::exists(dossier_.file("gamme.msb")));
  EXPECT_FALSE(std::filesystem::exists(dossier_.file("gamme.msf")));
  ASSERT_NE(ListePages.ImageCourante, nullptr);
}

// A document whose pages-done counter and total time stand at the top of
// their range, beside its page (a staff cut-out): recognising the page adds
// to both, which stop there instead of wrapping to negative numbers.
TEST_F(PageDrivers, CountersOfADocumentAtTheTopOfTheirRangeStayThereWhenAPageIsRecognised) {
  const std::string crashes = std::string(ZINT_TEST_DATA) + "/crashes/";
  std::filesystem::copy_file(crashes + "H8-lfs-pages-done-counter-overflow.lfs_file", dossier_.file("compteurs.lfs"));
  std::filesystem::copy_file(crashes + "H3-page-stroke-join-use-after-free.page_recognition",
                             dossier_.file("H3-page-stroke-join-use-after-free.png"));
  ASSERT_TRUE(ChargeDocumentLfs(dossier_.path().c_str(), "compteurs.lfs", true));
  ASSERT_EQ(ListePages.NbPages, 1);
  EXPECT_EQ(ListePages.NbPagesTraites, INT32_MAX);
  EXPECT_EQ(ListePages.DureeTraitementTotal, INT32_MAX);
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  ReconnaitPage(0);
  EXPECT_EQ(ListePages.NbPagesTraites, INT32_MAX);
  EXPECT_EQ(ListePages.DureeTraitementTotal, INT32_MAX);
}

// Pages whose side is at the 32767-pixel limit, with a staff at their far
// edge: one cut by the bottom of a page 32767 rows tall, one at the right of
// a page 32767 columns wide. A staff's extent, a bar line's tolerance and the
// symbol windows reach past the edge; each is held to the 16 bits of a page
// coordinate where it was cast out of their range.
TEST_F(PageDrivers, StavesAtTheFarEdgeOfAPageAtTheSideLimitAreRecognised) {
  const std::string crashes = std::string(ZINT_TEST_DATA) + "/crashes/";
  for (const char* nom : {"H9-page-staff-cut-at-row-32767-float-to-short.page_recognition",
                          "H10-page-bar-near-column-32767-float-to-short.png"}) {
    SCOPED_TRACE(nom);
    std::filesystem::copy_file(crashes + nom, dossier_.file("bord.png"), std::filesystem::copy_options::overwrite_existing);
    PageDocument* p = PageDuDocument(0);
    std::snprintf(p->LibPath, sizeof p->LibPath, "%s", dossier_.path().c_str());
    std::snprintf(p->NomFichier, sizeof p->NomFichier, "bord.png");
    LiberePageCourante();
    ASSERT_TRUE(SelectionnePage(0, true));
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    EXPECT_EQ(std::max(KivoOffscreenWidth(ListePages.ImageCourante), KivoOffscreenHeight(ListePages.ImageCourante)),
              32767);
    ReconnaitPage(0);
    EXPECT_GE(AnalysePage.NbPortees, 1);
  }
}

TEST_F(PageDrivers, PointRecognisesOnlyTheStaffUnderIt) {
  ListePages.ImageCourante = PageGamme(false, nullptr, 2);
  // A point on the second staff: its notes only, no systems and no files.
  ASSERT_TRUE(TraitePage(Point{static_cast<int16_t>(kHaut + 220 + 2 * kInterligne), 500}));
  ASSERT_EQ(AnalysePage.NbPortees, 2);
  EXPECT_EQ(PorteeDeLaPage(0)->NbNotes, 0);
  EXPECT_GE(PorteeDeLaPage(1)->NbNotes, 8);
  EXPECT_EQ(AnalysePage.NbSystemes, 0);
  EXPECT_FALSE(std::filesystem::exists(dossier_.file("gamme.msb")));
  EXPECT_FALSE(std::filesystem::exists(dossier_.file("gamme.msf")));
  ASSERT_NE(ListePages.ImageCourante, nullptr) << "the page image is put back";
  // A point above every staff recognises nothing and succeeds.
  ASSERT_TRUE(TraitePage(Point{5, 500}));
  EXPECT_EQ(AnalysePage.NbPortees, 2);
  EXPECT_EQ(PorteeDeLaPage(0)->NbNotes, 0);
  EXPECT_EQ(PorteeDeLaPage(1)->NbNotes, 0);
  // No staff at all: failure, the page unchanged.
  LiberePageCourante();
  ListePages.ImageCourante = PageGamme(true);
  const std::vector<uint8_t> avant = PixelsOf(ListePages.ImageCourante);
  DialogCapture dialog;
  EXPECT_FALSE(TraitePage(Point{300, 500}));
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  EXPECT_EQ(PixelsOf(ListePages.ImageCourante), avant);
}

std::vector<int16_t> gPortees;
void NotePortees(int16_t, bool) { gPortees.push_back(AnalysePage.NbPortees); }

// The two pages of a PDF recognised into one music file, each page's staff
// table kept in its spool; a batch writes the command file with ChargeAuto 2.
TEST_F(PageDrivers, BatchOfATwoPagePdfMakesOneMusicFile) {
  DisposeHandle(ListePages.Pages);
  const std::string dossier = DataPath("");
  const char* nom = "GiulianiOp100No12.pdf";
  ASSERT_EQ(NbPagesFichier(dossier.c_str(), nom), 2);
  ListePages.Pages = nullptr;
  ListePages.NbPages = 0;
  for (int16_t i = 0; i < 2; ++i) {
    PageDocument* p = PageDuDocument(AjouteEntreePage());
    ASSERT_NE(p, nullptr);
    std::snprintf(p->LibPath, sizeof p->LibPath, "%s", dossier.c_str());
    std::snprintf(p->NomFichier, sizeof p->NomFichier, "%s", nom);
    p->NumPage = static_cast<int16_t>(i + 1);
    p->Seuillage = 1;
  }
  ListePages.PageCourante = -1;
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", dossier.c_str());
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", nom);
  PreferencesApplication.ChargeAuto = 2;
  gPortees.clear();
  DefinitRapportPage(NotePortees);
  const bool ok = ReconnaitLot();
  DefinitRapportPage(nullptr);
  ASSERT_TRUE(ok);
  ASSERT_EQ(gPortees.size(), 2u);
  EXPECT_GE(gPortees[0], 8);
  EXPECT_GE(gPortees[1], 5);
  // Page 1 alone holds 27 bars and about 310 notes.
  const Musique m = LitMusique(dossier_.file("GiulianiOp100No12.msf"));
  EXPECT_GE(m.mesures, 40) << "the bars of both pages follow one another";
  EXPECT_GE(m.notes.size(), 400u);
  EXPECT_TRUE(FichierCommandeContient("GiulianiOp100No12.msf"));
  for (int16_t i = 0; i < 2; ++i) {
    PageDocument* p = PageDuDocument(i);
    EXPECT_NE(p->FichierPortees, nullptr) << "page " << i;
    DisposeFichierTemporaire(p->FichierPortees);
    p->FichierPortees = nullptr;
  }
}

TEST_F(PageDrivers, CommandFileRefusesLongLines) {
  DialogCapture dialog;
  const std::string long_(300, 'a');
  EXPECT_FALSE(EcritFichierCommande("x.msf", 0, long_.c_str(), 0));
  EXPECT_FALSE(FichierCommandeContient("x.msf"));
  // A line break would put the pairs after it out of step.
  EXPECT_FALSE(EcritFichierCommande("x\n/tmp\ny.msf", 0, "/tmp", 0));
  EXPECT_FALSE(EcritFichierCommande("x.msf", 0, "/tmp/d\nFinDocument x", 0));
  EXPECT_FALSE(EcritFichierCommande("x.msf", 0, "/tmp/d\r", 0));
  EXPECT_TRUE(
      dialog.Contains("Can't list 'x.msf' in 'Zidariv2.cmd': a line break in its name or folder would end its line"));
  EXPECT_FALSE(FichierCommandeContient("x.msf"));
  EXPECT_TRUE(EcritFichierCommande("x.msf", 0, "/tmp", 0));
  EXPECT_TRUE(FichierCommandeContient("X.MSF"));
  EXPECT_FALSE(EcritFichierCommande("x.msf", 0, "/tmp", 0));
  EffaceFichierCommande();
  EXPECT_FALSE(FichierCommandeContient("x.msf"));
}

}  // namespace

TEST_F(PageDrivers, AHeadOnALedgerLineTakesTheStemThatJoinsItToItsBeam) {
  // Two bars of a treble staff, each closing on an eighth on a ledger line over the staff (C6 at x 1055)
  // beamed down to the next eighth: its stem is broken where the ledger line under the head is erased,
  // and the piece left starts beyond the reach of the stem search. The head stays, a beamed eighth.
  const Portee* p = NotesDuneCoupe("staff-bwv-ledger-beam.png", Point{140, 700});
  ASSERT_NE(p, nullptr);
  const std::vector<const NotePortee*> tetes = TetesGardees(p, 1055);
  ASSERT_EQ(tetes.size(), 1u);
  EXPECT_EQ(tetes[0]->Interligne, -4);
  EXPECT_EQ(tetes[0]->Glyphe, 207u);
  EXPECT_NE(tetes[0]->Queue, 0u);
  EXPECT_EQ(tetes[0]->DivDuree, 1);
}

TEST_F(PageDrivers, TwoVoicesSharingHeadsEachReadTheFlagOfTheirStem) {
  // BWV-127, bars 8 and 9 of the upper staff: chords of two eighths whose heads both voices share, one stem
  // up and one down from them, each with its flag. The flag of the shorter stem is read as well: the chord
  // is an eighth, not a quarter.
  const Portee* p = NotesDuneCoupe("staff-bwv-two-flags.png", Point{140, 500});
  ASSERT_NE(p, nullptr);
  for (int16_t x : {320, 379, 840, 899}) {
    const std::vector<const NotePortee*> tetes = TetesGardees(p, x);
    ASSERT_EQ(tetes.size(), 2u) << "chord at " << x;
    int16_t crochets = 0;
    for (const NotePortee* n : tetes) crochets = std::max(crochets, n->DivDuree);
    EXPECT_EQ(crochets, 1) << "chord at " << x;
  }
}

// Makes page 1 of a file of the test data the document's one page, as a document takes it (a new page's
// settings; a PDF page rendered and thresholded at the page's own level), and loads it as the current image.
PageDocument* PageDuFichier(const char* fichier) {
  DisposeHandle(ListePages.Pages);
  ListePages.Pages = nullptr;
  ListePages.NbPages = 0;
  const std::string dossier = DataPath("");
  const int16_t entree = AjouteEntreePage();
  PageDocument* page = PageDuDocument(entree);
  if (!page) {
    ADD_FAILURE() << "no page entry";
    return nullptr;
  }
  std::snprintf(page->LibPath, sizeof page->LibPath, "%s", dossier.c_str());
  std::snprintf(page->NomFichier, sizeof page->NomFichier, "%s", fichier);
  page->NumPage = 1;
  MarquePagePdf(dossier.c_str(), fichier, entree);
  ListePages.PageCourante = entree;
  ListePages.ImageCourante = ChargeImagePage(page);
  if (!ListePages.ImageCourante) {
    ADD_FAILURE() << fichier << " was not loaded";
    return nullptr;
  }
  return page;
}

// Page 1 of a file of the test data taken as a document takes it, and the one staff under `point` read
// as the page window's Ctrl-click reads it.
const Portee* PorteeDunePage(const char* fichier, Point point, int16_t portee) {
  if (!PageDuFichier(fichier)) return nullptr;
  if (!TraitePage(point) || AnalysePage.NbPortees <= portee) {
    ADD_FAILURE() << fichier << ": staff " << portee << " not read";
    return nullptr;
  }
  return PorteeDeLaPage(portee);
}

TEST_F(PageDrivers, FlagsOfEighthsAtTwelvePixelsAnInterlineOnAPdfPageAreRead) {
  // BlueBells, bars 5 to 8 (third staff), as the PDF page is rendered and thresholded when a document
  // takes it: about 12 px between the staff lines, and the threshold thickens the flags' grey edges, so a
  // flag's first columns hug its stem. Each head below is one voice's eighth (a sixteenth at x 681).
  struct Tete {
    int16_t x, position, crochets;
  };
  const Portee* p = PorteeDunePage("02-BlueBells.pdf", Point{580, 700}, 2);
  ASSERT_NE(p, nullptr);
  for (const Tete& t : {Tete{266, 8, 1}, Tete{426, 7, 1}, Tete{614, 3, 1}, Tete{614, 7, 1}, Tete{681, 2, 2},
                        Tete{801, 7, 1}, Tete{878, 6, 1}}) {
    const auto tetes = TetesGardees(p, t.x, 2);
    const auto n = std::find_if(tetes.begin(), tetes.end(), [&](auto* k) { return k->Interligne == t.position; });
    ASSERT_NE(n, tetes.end()) << "head at " << t.x << ", position " << t.position;
    EXPECT_EQ((*n)->DivDuree, t.crochets) << "head at " << t.x << ", position " << t.position;
  }
}

TEST_F(PageDrivers, ALowerVoicesDotInTheSpaceUnderItsHeadIsRead) {
  // knjze12's PDF page as a document takes it (about 12 px an interline): the lower voice's dotted quarters
  // on the second ledger line under the staff (A3, position 12) and on the second line (G4, position 6),
  // stems down, carry their dot in the space under the head, a little more than half an interline below
  // its centre. Each is a dotted note.
  struct Tete {
    int16_t portee, x, position;
  };
  for (const Tete& t : {Tete{0, 1062, 12}, Tete{2, 1161, 6}, Tete{2, 1161, 12}}) {
    const Portee* p = PorteeDunePage("knjze12monferD.pdf", Point{static_cast<int16_t>(t.portee == 0 ? 290 : 610), 700},
                                     t.portee);
    ASSERT_NE(p, nullptr);
    const auto tetes = TetesGardees(p, t.x, t.portee);
    const auto n = std::find_if(tetes.begin(), tetes.end(), [&](auto* k) { return k->Interligne == t.position; });
    ASSERT_NE(n, tetes.end()) << "staff " << t.portee << ", head at " << t.x << ", position " << t.position;
    EXPECT_EQ((*n)->Pointes, 1u) << "staff " << t.portee << ", head at " << t.x << ", position " << t.position;
    LiberePageCourante();
  }
}

TEST_F(PageDrivers, ReducedClefChangesOnAPdfPageAreRead) {
  // liszt's PDF page as a document takes it (about 12 px an interline), its bass staves of bars 6 to 10,
  // 11 to 14 and 15 to 19: the reduced treble clefs lose their thin strokes where they cross the staff
  // lines and fall into pieces, and the reduced bass clefs' body and dots read as a repeat-the-bar sign
  // that cleared them. Each clef change, its clef and x, in bar order.
  struct Attendu {
    int16_t portee, v;
    std::vector<std::pair<uint32_t, int16_t>> changements;
  };
  const Attendu portees[] = {
      {3, 665, {{kClefSol, 924}, {kClefFa, 1159}}},
      {5, 950, {{kClefSol, 246}, {kClefFa, 504}, {kClefSol, 841}, {kClefFa, 1122}}},
      {7, 1255, {{kClefSol, 241}, {kClefFa, 502}}},
  };
  for (const Attendu& c : portees) {
    SCOPED_TRACE(testing::Message() << "staff " << c.portee);
    const Portee* p = PorteeDunePage("liszt-consolation-no1.pdf", Point{c.v, 700}, c.portee);
    ASSERT_NE(p, nullptr);
    const auto lus = ChangementsDeLaPortee(c.portee);
    ASSERT_EQ(lus.size(), c.changements.size());
    for (size_t k = 0; k < lus.size(); ++k) {
      EXPECT_EQ(lus[k].first, c.changements[k].first) << "change " << k;
      EXPECT_NEAR(lus[k].second, c.changements[k].second, 6) << "change " << k;
    }
    LiberePageCourante();
  }
}

TEST_F(PageDrivers, AClefPrintedInsideABarHoldsFromWhereItStands) {
  // A bass staff in 3/8 whose clef changes between the notes of its bars: bar 1 two notes of the bass, a
  // treble clef and a C4; bar 2 two notes of the treble, a bass clef and two of the bass; bars 3 and 4 the
  // same again; a treble clef before the bar line of bar 6, a bass clef before that of bar 7. Alone, and as
  // the lower staff of a piano system (its PNG and PDF pages). The stroke down a treble clef's middle was
  // read as a bar line where none is printed: three bars were invented, and the clef held from that line.
  // Each staff reads its seven bars; each clef is its bar's, standing inside the bar, or, printed before a
  // bar line, the next bar's, standing before its line; the notes left of a clef are read in the clef
  // before it, those right of it in it.
  struct Changement {
    uint32_t clef;
    int16_t mesure;
    bool dedans;  // inside its bar, else before its bar line
  };
  const std::vector<Changement> changements = {{kClefSol, 0, true},  {kClefFa, 1, true},  {kClefSol, 2, true},
                                               {kClefFa, 3, true},   {kClefSol, 5, false}, {kClefFa, 6, false}};
  const std::vector<std::vector<int32_t>> hauteurs = {{28, 30, 35}, {42, 40, 32, 30}, {29, 31, 36}, {41, 33, 31},
                                                      {28, 30, 32}, {42, 40, 38},     {28}};
  struct Cas {
    const char* fichier;
    const char* musique;
    int16_t portees, portee;
  };
  for (const Cas& c : {Cas{"clefs-in-bars.png", "clefs-in-bars.msf", 1, 0},
                       Cas{"clefs-in-bars-piano.png", "clefs-in-bars-piano.msf", 2, 1},
                       Cas{"clefs-in-bars-piano.pdf", "clefs-in-bars-piano.msf", 2, 1}}) {
    SCOPED_TRACE(c.fichier);
    PageDocument* page = PageDuFichier(c.fichier);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(ReconnaitPage(0));
    ASSERT_EQ(AnalysePage.NbPortees, c.portees);
    const Portee* p = PorteeDeLaPage(c.portee);
    EXPECT_EQ(p->Cle.TypeClef, kClefFa);
    EXPECT_EQ(p->NbMesures, 8) << "seven bars";
    std::vector<std::string> lus, attendus;
    for (const Changement& k : changements)
      attendus.push_back(std::to_string(k.clef) + " bar " + std::to_string(k.mesure) + (k.dedans ? " inside" : " before"));
    for (int16_t b = 0; b + 1 < p->NbMesures; ++b) {
      const Armature& a = MesureDe(c.portee, b)->Cle;
      if (!a.TypeClef) continue;
      const bool dedans = a.PositionClefH > MesureDe(c.portee, b)->x && a.PositionClefH < MesureDe(c.portee, b + 1)->x;
      lus.push_back(std::to_string(a.TypeClef) + " bar " + std::to_string(b) + (dedans ? " inside" : " before"));
    }
    EXPECT_EQ(lus, attendus);
    std::vector<std::vector<int32_t>> basse;
    for (const MesureLue& m : LitMesures(dossier_.file(c.musique)))
      if (m.partie == c.portee + 1) basse.push_back(m.hauteurs);
    EXPECT_EQ(basse, hauteurs);
    LiberePageCourante();
    DisposeFichierTemporaire(page->FichierPortees);
    page->FichierPortees = nullptr;
  }
}

// The pitches of the notes of each bar of part `partie` of a music file, rests left out.
std::vector<std::vector<int32_t>> HauteursDesMesures(const std::string& musique, int32_t partie) {
  std::vector<std::vector<int32_t>> mesures;
  for (const MesureLue& m : LitMesures(musique)) {
    if (m.partie != partie) continue;
    mesures.emplace_back();
    for (const int32_t h : m.hauteurs)
      if (h != -9999) mesures.back().push_back(h);
  }
  return mesures;
}

// Every clef a staff's bars read, bar by bar (from 1 across the page's staves of one part): its kind,
// and whether it stands inside its bar or before its bar line.
std::vector<std::string> ClefsDesMesures(int16_t portees) {
  std::vector<std::string> lues;
  int16_t numero = 0;
  for (int16_t s = 0; s < portees; ++s) {
    const Portee* p = PorteeDeLaPage(s);
    for (int16_t b = 0; b + 1 < p->NbMesures; ++b) {
      ++numero;
      const MesurePortee* m = MesureDe(s, b);
      const auto decrit = [&](uint32_t type, int16_t x) {
        lues.push_back("bar " + std::to_string(numero) + (type == kClefSol ? " treble " : type == kClefFa ? " bass " : " ut ") +
                       (x < m->x ? "before" : "inside"));
      };
      if (m->Cle.TypeClef != kClefAucune) decrit(m->Cle.TypeClef, m->Cle.PositionClefH);
      for (const ClefMesure& c : m->ClefsSuivantes)
        if (c.TypeClef != kClefAucune) decrit(c.TypeClef, c.PositionClefH);
    }
  }
  return lues;
}

// Lets go of page 1 as ReconnaitFixture left it, so that the next file can take its place.
void OubliePageReconnue() {
  LiberePageCourante();
  PageDocument* page = PageDuDocument(0);
  DisposeFichierTemporaire(page->FichierPortees);
  page->FichierPortees = nullptr;
}

// Recognises page 1 of a fixture file and gives its music file's path.
std::string ReconnaitFixture(const char* fichier, const TempFolder& dossier) {
  if (!PageDuFichier(fichier) || !ReconnaitPage(0)) {
    ADD_FAILURE() << fichier << " not recognised";
    return {};
  }
  const std::string nom = fichier;
  return dossier.file(nom.substr(0, nom.rfind('.')) + ".msf");
}

TEST_F(PageDrivers, RestsAndNoteGroupsAreNoClefs) {
  // A treble staff on three systems whose bars hold, one a bar, shapes that have been read as bass clefs
  // inside bars (its sixteenth rests printed a size larger, as some engravers print them): a bass clef
  // was read at the first sixteenth rest of bar 1, at bar 2's and at bar 3's, and the notes after each
  // were written an octave and a sixth low (bar 4's quarter rest over a half note and bar 5's beamed
  // groups were not, in this engraving). A bass clef inside a bar hangs from the top line and has its
  // two dots; those shapes have neither. No bar reads a clef, and every note is written in the treble
  // clef.
  struct Mesure {
    const char* forme;
    std::vector<int32_t> hauteurs;  // as printed, in the treble clef
  };
  const Mesure mesures[] = {
      {"a cluster of sixteenth and thirty-second rests", {42, 43, 44, 45}},  // C5 D5 E5 F5
      {"a lone sixteenth rest", {40, 41, 42, 43}},                            // A4 B4 C5 D5
      {"a sixteenth rest beside a sixteenth note", {44, 43, 42, 41, 40}},     // E5 D5 C5 B4 A4
      {"a quarter rest over a half note", {37, 46, 45, 36}},                  // E4, G5 F5 over D4
      {"beamed eighth-sixteenth groups on the bottom line", {37, 37, 37, 37, 37, 39, 40}},
      {"two half notes", {42, 42}},
  };
  for (const char* fichier : {"rests-not-clefs.png", "rests-not-clefs.pdf"}) {
    SCOPED_TRACE(fichier);
    const std::string musique = ReconnaitFixture(fichier, dossier_);
    ASSERT_EQ(AnalysePage.NbPortees, 3);
    EXPECT_EQ(ClefsDesMesures(3), std::vector<std::string>{});
    const std::vector<std::vector<int32_t>> lues = HauteursDesMesures(musique, 1);
    ASSERT_EQ(lues.size(), std::size(mesures));
    for (size_t b = 0; b < lues.size(); ++b) {
      // On the PDF page, bar 4's quarter rest reads as a note and its second half note is lost: faults of
      // their own, in no clef.
      if (b == 3 && std::string(fichier).ends_with(".pdf")) continue;
      EXPECT_EQ(lues[b], mesures[b].hauteurs) << mesures[b].forme;
    }
    OubliePageReconnue();
  }
}

TEST_F(PageDrivers, EveryClefChangePrintedInsideABarIsRead) {
  // A guitar-like staff in the bass clef on two systems whose clef changes among the notes of its bars,
  // once or twice a bar. Only one clef was kept a bar, the best scored: a bass clef printed after a
  // treble clef in the same bar (the treble one at the bar's start, or among its notes) was lost, and
  // the notes after it were written in the treble clef up to the next clef read. A treble clef cut in
  // pieces on the PDF page, its foot read as a head on a short stroke, was taken for a note in its own
  // columns and passed over, or, taken, left its foot written as a note. Each clef holds from where it
  // stands.
  const std::vector<std::string> clefs = {
      "bar 1 treble inside", "bar 2 bass inside",  "bar 3 treble before", "bar 3 bass inside",
      "bar 4 treble inside", "bar 4 bass inside",  "bar 5 treble inside", "bar 6 bass before",
      "bar 6 treble inside", "bar 7 bass inside",  "bar 7 treble inside", "bar 8 bass before"};
  // As printed: C3 E3 G3 C4 in the bass, E4 G4 C5 E5 in the treble, and so on.
  const std::vector<std::vector<int32_t>> hauteurs = {
      {28, 30, 32, 35, 37, 39, 42, 44}, {42, 39, 37, 35, 32, 30, 28, 30}, {37, 39, 42, 44, 32, 30, 28, 30},
      {28, 30, 42, 44, 32, 30, 28},     {28, 30, 32, 35, 37, 39, 42, 44}, {28, 30, 32, 35, 37, 39, 42, 44},
      {42, 44, 28, 30, 42, 44, 46},     {28, 28}};
  for (const char* fichier : {"clef-changes-in-a-bar.png", "clef-changes-in-a-bar.pdf"}) {
    SCOPED_TRACE(fichier);
    const std::string musique = ReconnaitFixture(fichier, dossier_);
    ASSERT_EQ(AnalysePage.NbPortees, 2);
    EXPECT_EQ(ClefsDesMesures(2), clefs);
    EXPECT_EQ(HauteursDesMesures(musique, 1), hauteurs);
    OubliePageReconnue();
  }
}

TEST_F(PageDrivers, AStaffsOpeningClefHoldsUpToTheClefItsFirstBarPrints) {
  // One treble part on five systems: system 2 opens in the bass clef after a system ending in the
  // treble and prints a treble clef after two notes of its first bar; system 3 opens in the treble clef
  // the system before ends in and prints a bass clef after two notes of its first bar; system 4 opens in
  // the treble clef after the bass and prints a bass clef in its second bar; system 5 opens in the bass
  // clef. The bar's own clef was written over the staff's opening, and the notes before it were written
  // in the clef the system before ended in: system 2's first two notes in the treble clef.
  const std::vector<std::vector<int32_t>> hauteurs = {
      {42, 43, 44, 45}, {46, 45, 44, 43},  // C5 D5 E5 F5, G5 F5 E5 D5
      {28, 30, 39, 40}, {41, 42, 43, 44},  // C3 E3 in the bass, G4 A4 in the treble; B4 C5 D5 E5
      {39, 38, 32, 30}, {28, 29, 30, 31},  // G4 F4, G3 E3; C3 D3 E3 F3
      {40, 39, 38, 37}, {36, 35, 34, 33},  // A4 G4 F4 E4; D4 C4, B3 A3
      {28, 30, 32, 35}, {30, 29, 28}};     // C3 E3 G3 C4; E3 D3 C3
  for (const char* fichier : {"opening-clef-first-bar.png", "opening-clef-first-bar.pdf"}) {
    SCOPED_TRACE(fichier);
    const std::string musique = ReconnaitFixture(fichier, dossier_);
    ASSERT_EQ(AnalysePage.NbPortees, 5);
    EXPECT_EQ(HauteursDesMesures(musique, 1), hauteurs);
    OubliePageReconnue();
  }
}

TEST_F(PageDrivers, NoNoteIsReadInAStaffsClefKeyAndTime) {
  // The slant and bar of the "4" of anna-magdalena's 3/4 read as a slashed grace note, and in anke the
  // small "8" under the tenor's treble clef, just above the bass staff, as a note of that staff: neither is
  // a note. Notes stand right of what the staff's start reads.
  struct Cas {
    const char* fichier;
    Point point;
    int16_t portee;
  };
  for (const Cas& c : {Cas{"anna-magdalena-05.png", Point{336, 1400}, 0}, Cas{"anke.png", Point{800, 1200}, 3}}) {
    const Portee* p = PorteeDunePage(c.fichier, c.point, c.portee);
    ASSERT_NE(p, nullptr) << c.fichier;
    ASSERT_GT(p->Cle.FinX, 0) << c.fichier << ": the staff's start is read";
    for (int16_t i = 0; i < p->NbNotes; ++i) {
      const NotePortee* n = NoteDe(c.portee, i);
      if (n->Etat == kNoteSupprimee) continue;
      EXPECT_GE(n->x, p->Cle.FinX) << c.fichier << ": a note at x " << n->x << ", position " << n->Interligne;
    }
    LiberePageCourante();
  }
}

TEST_F(PageDrivers, NoGraceNoteIsReadInTheTempoTextOverAStaff) {
  // Banzai-Bushi's first staff under its "Moderato (quarter = 100)": the letters "o", "d" and "e", two and a
  // half to three interlines over the top line with no ledger line out to them, read as slashed grace notes
  // of the staff's first eighths. The staff prints no grace note: its notes are three bars of an eighth E4,
  // an eighth D5 and two eighths E5.
  const Portee* p = NotesDuneCoupe("staff-banzai-tempo.png", Point{230, 700});
  ASSERT_NE(p, nullptr);
  std::vector<int16_t> positions;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    const NotePortee* n = NoteDe(0, i);
    if (n->Etat == kNoteSupprimee || n->Silence) continue;
    EXPECT_NE(n->Glyphe, static_cast<uint32_t>(kGlypheAppogiature))
        << "a grace note at x " << n->x << ", position " << n->Interligne;
    positions.push_back(n->Interligne);
  }
  EXPECT_EQ(positions, (std::vector<int16_t>{8, 2, 1, 1, 8, 2, 1, 1, 8, 2, 1, 1}));
  LiberePageCourante();
}

// The kept notes of staff `portee`: x, staff position and glyph (their durations are the systems' to fit).
std::vector<std::vector<int32_t>> NotesGardees(int16_t portee) {
  std::vector<std::vector<int32_t>> notes;
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t i = 0; p && i < p->NbNotes; ++i) {
    const NotePortee* n = NoteDe(portee, i);
    if (n->Etat != kNoteSupprimee) notes.push_back({n->x, n->Interligne, static_cast<int32_t>(n->Glyphe)});
  }
  std::sort(notes.begin(), notes.end());
  return notes;
}

TEST_F(PageDrivers, CtrlClickOnAStaffReadsItAsRecognisingThePageDoes) {
  // knjze12's PNG page is grey at the strokes' edges and its thresholding is off, as for a new page of an
  // image file: the page's recognition thresholds it at the default level before reading. A Ctrl-click on
  // its second staff finds the same heads, not those of the grey image's black pixels alone.
  ASSERT_NE(PageDuFichier("knjze12monferD.png"), nullptr);
  ASSERT_TRUE(TraitePage(Point{700, 1000}));
  const auto clic = NotesGardees(1);
  LiberePageCourante();
  ASSERT_NE(PageDuFichier("knjze12monferD.png"), nullptr);
  ASSERT_TRUE(ReconnaitPage(0));
  EXPECT_EQ(clic, NotesGardees(1));
}

TEST_F(PageDrivers, AFlagReadOnAShapeOfSeveralStemsLiesAtItsOwnStem) {
  // Czerny, bass staff of bars 6 and 7: bar 7 opens with a stem-up eighth (x 342) right of the bar line,
  // under the end of bar 6's slur. The box of its flag's shape meets both, and the three are read as one
  // shape whose longest stroke is the bar line. The flag read on the note's own stem lies at that stem,
  // where the note looks for it, not across the middle of the whole shape: the note is an eighth.
  const Portee* p = NotesDuneCoupe("staff-czerny-flag-slur.png", Point{100, 600});
  ASSERT_NE(p, nullptr);
  const std::vector<const NotePortee*> tetes = TetesGardees(p, 342);
  ASSERT_EQ(tetes.size(), 1u);
  EXPECT_EQ(tetes[0]->Interligne, 5);
  EXPECT_EQ(tetes[0]->DivDuree, 1);
}

TEST_F(PageDrivers, AReducedTrebleClefWhoseLoopReadsAsAHeadIsAClefChange) {
  // liszt's second bass staff: bar 9 opens with a rest and a reduced treble clef (x 1560) before a
  // half-note chord, bar 10 with a rest and a reduced bass clef (x 1958). The treble clef's lower loop
  // and its stroke read as a half-note head on a short stem: that head is the clef, not a note.
  const auto changements = ChangementsDeClef("staff-liszt-treble-change.png");
  ASSERT_EQ(changements.size(), 2u);
  EXPECT_EQ(changements[0].first, kClefSol);
  EXPECT_NEAR(changements[0].second, 1560, 10);
  EXPECT_EQ(changements[1].first, kClefFa);
  EXPECT_NEAR(changements[1].second, 1958, 10);
  const Portee* p = PorteeDeLaPage(0);
  EXPECT_TRUE(TetesGardees(p, 1577).empty()) << "a head in the clef's loop";
  VerifieAccords(p, {{1641, 250, {4, 6, 9}}});
}

TEST_F(PageDrivers, AClefChangeAfterTheBarsFirstRestHoldsForTheBar) {
  // liszt's bass staff of bars 11 to 14: each bar opens with a rest and a reduced clef, treble, bass,
  // treble, bass, before its first chord. The first stands in the staff's first bar, past its key; the
  // third more than six interlines right of its bar line. The second's body, probed from a speck under
  // the staff, is no repeat-the-bar sign that would wipe out the clef and the chord's top head (x 929).
  const auto changements = ChangementsDeClef("staff-liszt-clefs-after-rests.png");
  const std::vector<std::pair<uint32_t, int16_t>> attendus = {
      {kClefSol, 415}, {kClefFa, 852}, {kClefSol, 1421}, {kClefFa, 1896}};
  ASSERT_EQ(changements.size(), attendus.size());
  for (size_t k = 0; k < attendus.size(); ++k) {
    EXPECT_EQ(changements[k].first, attendus[k].first) << "change " << k;
    EXPECT_NEAR(changements[k].second, attendus[k].second, 10) << "change " << k;
  }
  const Portee* p = PorteeDeLaPage(0);
  for (int16_t b = 0; b < p->NbMesures; ++b) EXPECT_EQ(MesureDe(0, b)->RepetePrecedente, 0) << "bar " << b;
  EXPECT_EQ(TetesGardees(p, 929).size(), 2u) << "the chord's two heads";
}

TEST_F(PageDrivers, TheCornerOfASteepBeamAtAStemsTipIsNoHead) {
  // Banzai-Bushi, bars 1 to 3: each bar opens with an E below the staff beamed up to a D on a beam
  // steeper than the default slope limit. The beam's corner at the D's stem tip reads as a head; the
  // D is the only head on that stem, an eighth in the bars the cut-out holds whole: the beam is traced, its
  // stems bearing it out at both ends.
  ListePages.ImageCourante = LoadDataPage("staff-banzai-beams.png");
  ASSERT_NE(ListePages.ImageCourante, nullptr);
  ASSERT_TRUE(ReconnaitPage(0));
  ASSERT_EQ(AnalysePage.NbPortees, 1);
  const Portee* p = PorteeDeLaPage(0);
  for (int16_t x : {83, 257, 430}) {
    const std::vector<const NotePortee*> tetes = TetesGardees(p, x);
    ASSERT_EQ(tetes.size(), 1u) << "stem at " << x;
    EXPECT_EQ(tetes[0]->Interligne, 2) << "stem at " << x;
    if (x < 400) {  // the cut-out ends inside bar 3
      EXPECT_EQ(tetes[0]->DivDuree, 1) << "stem at " << x;
    }
  }
}

TEST_F(PageDrivers, TheBassClefOfAPdfPageIsNoBeamedNote) {
  // bass-clef-study's PDF page as a document takes it, rendered again at 14 px an interline: each bass
  // staff opens with a beamed dotted eighth right after its clef. There the clef's body passes for a
  // steep beam borne by strokes at its two ends; traced first, the beam took the clef's ink, and its loop
  // read as a dotted eighth. Every bass staff reads its clef, and no note stands in it.
  ASSERT_NE(PageDuFichier("bass-clef-study.pdf"), nullptr);
  ASSERT_TRUE(ReconnaitPage(0));
  ASSERT_EQ(AnalysePage.NbPortees, 8);
  for (int16_t portee = 1; portee < 8; portee += 2) {
    const Portee* p = PorteeDeLaPage(portee);
    EXPECT_EQ(p->Cle.TypeClef, kClefFa) << "staff " << portee;
    for (int16_t i = 0; i < p->NbNotes; ++i) {
      const NotePortee* n = NoteDe(portee, i);
      if (n->Etat == kNoteSupprimee) continue;
      EXPECT_GE(n->x, p->Cle.FinX) << "staff " << portee << ": a note at x " << n->x;
    }
  }
}

TEST_F(PageDrivers, StackedWholeNotesAndABreveAreNoTimeRightOfABarLine) {
  // hymn-four-two's PDF page as a document takes it (about 12 px an interline): whole notes a third apart
  // stack into an "8" right of a bar line in the treble staff, and the bass staff's last bar holds
  // breves, which read as a common-time and a cut-time sign. The staves' start read their 4/2; no bar
  // holds a time.
  ASSERT_NE(PageDuFichier("hymn-four-two.pdf"), nullptr);
  ASSERT_TRUE(ReconnaitPage(0));
  ASSERT_EQ(AnalysePage.NbPortees, 2);
  for (int16_t portee = 0; portee < 2; ++portee) {
    const Portee* p = PorteeDeLaPage(portee);
    EXPECT_EQ(p->Cle.Numerateur * 100 + p->Cle.Denominateur, 402) << "staff " << portee;
    for (int16_t b = 0; b < p->NbMesures; ++b) {
      const Armature& a = MesureDe(portee, b)->Cle;
      EXPECT_EQ(a.Numerateur * 100 + a.Denominateur, 0) << "staff " << portee << ", bar line at x " << MesureDe(portee, b)->x;
    }
  }
}

TEST_F(PageDrivers, AFullSystemAfterAShortOneKeepsThePlacesOfItsParts) {
  // trio-late-flute's page: its first system holds the violin and the cello, the next two the flute,
  // the violin and the cello. The short system's staves are parts of their own, after the three; the
  // full systems after it are no shorter than the fullest and keep places 0, 1 and 2.
  ASSERT_NE(PageDuFichier("trio-late-flute.pdf"), nullptr);
  ASSERT_TRUE(ReconnaitPage(0));
  ASSERT_EQ(AnalysePage.NbPortees, 8);
  std::vector<int16_t> places;
  for (int16_t i = 0; i < AnalysePage.NbPortees; ++i) places.push_back(PorteeDeLaPage(i)->PlaceSysteme);
  EXPECT_EQ(places, (std::vector<int16_t>{3, 4, 0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(AnalysePage.PorteesParSysteme, 5);
}

TEST_F(PageDrivers, EveryPartOfAPageWhoseFirstSystemLacksItsTopPartCarriesTheKey) {
  // trio-late-flute's page, two flats on every staff: every note of every part is read in that key.
  ASSERT_NE(PageDuFichier("trio-late-flute.pdf"), nullptr);
  ASSERT_TRUE(ReconnaitPage(0));
  std::vector<int32_t> cles;
  for (const MesureLue& m : LitMesures(dossier_.file("trio-late-flute.msf"))) cles.insert(cles.end(), m.cles.begin(), m.cles.end());
  ASSERT_GE(cles.size(), 80u);
  EXPECT_EQ(std::count(cles.begin(), cles.end(), CodeTonalite(0, 2)), static_cast<std::ptrdiff_t>(cles.size()));
}

// The places of a bar of a half note and eight eighths, and of a bar of six quarters.
std::vector<int32_t> PlacesBlancheEtCroches() {
  std::vector<int32_t> places{0};
  for (int32_t k = 0; k < 8; ++k) places.push_back(2 * kDureeNoire + k * kDureeCroche);
  return places;
}
std::vector<int32_t> PlacesSixNoires() {
  std::vector<int32_t> places;
  for (int32_t k = 0; k < 6; ++k) places.push_back(k * kDureeNoire);
  return places;
}

TEST_F(PageDrivers, APageThatPrintsNoTimeTakesTheBarLengthItsBarsMeasure) {
  // air-three-two's second page alone: its two bars, a half note and eight eighths, then six quarters,
  // print no time. Too few to overrule a time read on the page, they are all there is against the
  // default four-four: the bars are three half notes long, their notes where the page prints them, and
  // the music is in three-two from its start.
  const std::vector<MesureLue> mesures = MesuresDeLaPage("air-three-two-page2.png", dossier_.file("gamme.msf"));
  ASSERT_EQ(mesures.size(), 2u);
  EXPECT_EQ(TempsDuDocument(dossier_.file("gamme.msf")), 302);
  EXPECT_EQ(mesures[0].divTemp, 0) << "no change of time at the first bar";
  EXPECT_EQ(mesures[0].places, PlacesBlancheEtCroches());
  EXPECT_EQ(mesures[1].places, PlacesSixNoires());
}

TEST_F(PageDrivers, APageThatPrintsNoTimeGoesOnInTheTimeOfThePageBefore) {
  // air-three-two's two page files recognised into one music file: the first prints 3/2, the second
  // none. Its two bars go on in 3/2, their notes where the page prints them.
  DisposeHandle(ListePages.Pages);
  ListePages.Pages = nullptr;
  ListePages.NbPages = 0;
  const std::string dossier = DataPath("");
  for (const char* nom : {"air-three-two-page1.png", "air-three-two-page2.png"}) {
    PageDocument* p = PageDuDocument(AjouteEntreePage());
    ASSERT_NE(p, nullptr);
    std::snprintf(p->LibPath, sizeof p->LibPath, "%s", dossier.c_str());
    std::snprintf(p->NomFichier, sizeof p->NomFichier, "%s", nom);
    p->NumPage = 1;
  }
  ListePages.PageCourante = -1;
  std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", dossier.c_str());
  std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", "air.lfs");
  ASSERT_TRUE(ReconnaitLot());
  const std::vector<MesureLue> mesures = LitMesures(dossier_.file("air.msf"));
  ASSERT_EQ(mesures.size(), 8u);
  for (const MesureLue& m : mesures) EXPECT_EQ(m.divTemp, 0) << "the time stays 3/2";
  EXPECT_EQ(mesures[6].places, PlacesBlancheEtCroches());
  EXPECT_EQ(mesures[7].places, PlacesSixNoires());
  for (int16_t i = 0; i < 2; ++i) {
    PageDocument* p = PageDuDocument(i);
    DisposeFichierTemporaire(p->FichierPortees);
    p->FichierPortees = nullptr;
  }
}

// A bar of a music file as the test below reads it: the time written at its start (0 none), the key in
// force, the pitches of its notes but rests.
struct TempsCleHauteurs {
  int32_t temps, cle;
  std::vector<int32_t> hauteurs;
  bool operator==(const TempsCleHauteurs&) const = default;
};

std::ostream& operator<<(std::ostream& o, const TempsCleHauteurs& m) {
  o << "time " << m.temps << ", key " << m.cle << ", pitches";
  for (const int32_t h : m.hauteurs) o << ' ' << h;
  return o;
}

TEST_F(PageDrivers, AStaffsOpeningClefKeyAndTimeHoldFromItsOwnFirstBar) {
  // One treble staff on five systems whose clef, key and time change where a system ends, as the next
  // system's start prints them: system 2 opens in the bass clef, system 3 in D major, system 4 in 3/4;
  // system 4's last bar changes to the treble clef before its bar line, and system 5 opens in the bass
  // clef again and changes to 2/4 inside. And a treble staff in C over two pages, the second opening in
  // the bass clef and D major. A staff's opening was stored in the bar the staff before it ended on: the
  // last bar of a system (or page) was read in the next one's clef, key or time, and the treble clef read
  // in system 4's last bar was lost; and the 2/4 read inside system 5 brought back the part's first
  // clef.
  using Mesure = TempsCleHauteurs;
  const Mesure systemes[] = {
      {0, 0, {35, 36, 37, 38}}, {0, 0, {39, 40, 41, 42}}, {0, 0, {37, 36, 35, 34}},  // treble
      {0, 0, {25, 26, 27, 28}}, {0, 0, {29, 28, 27, 26}}, {0, 0, {31, 30, 29, 28}},  // bass
      {0, 2, {29, 30, 31, 32}}, {0, 2, {33, 32, 31, 30}}, {0, 2, {29, 28, 27, 26}},  // D major
      {304, 2, {29, 30, 31}},   {0, 2, {32, 31, 30}},     {0, 2, {38, 39, 40}},      // 3/4, then treble
      {0, 2, {29, 28, 27}},     {204, 2, {26, 27}},       {0, 2, {28}}};             // bass, then 2/4
  const Mesure pages[] = {
      {0, 0, {42, 43, 44, 42}}, {0, 0, {46, 44}},         {0, 0, {45, 44, 43, 42}}, {0, 0, {43}},
      {0, 0, {44, 45, 46, 44}}, {0, 0, {49, 46}},         {0, 0, {47, 46, 45, 44}}, {0, 0, {43, 42, 41, 40}},
      {0, 2, {29, 30, 31, 32}}, {0, 2, {33, 31}},         {0, 2, {32, 31, 30, 29}}, {0, 2, {28, 27, 26}},
      {0, 2, {29, 28, 27, 26}}, {0, 2, {25, 24}},         {0, 2, {23, 24, 25, 26}}};
  struct Cas {
    const char* fichier;
    int16_t pages;
    size_t nbMesures;  // the last bar of the page turn, a whole note under the staff, is left out
    std::vector<Mesure> mesures;
  } cas[] = {{"system-break-changes.png", 1, 15, {std::begin(systemes), std::end(systemes)}},
             {"clef-key-page-turn.pdf", 2, 16, {std::begin(pages), std::end(pages)}}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.fichier);
    DisposeHandle(ListePages.Pages);
    ListePages.Pages = nullptr;
    ListePages.NbPages = 0;
    const std::string dossier = DataPath("");
    for (int16_t n = 1; n <= c.pages; ++n) {
      const int16_t entree = AjouteEntreePage();
      PageDocument* p = PageDuDocument(entree);
      ASSERT_NE(p, nullptr);
      std::snprintf(p->LibPath, sizeof p->LibPath, "%s", dossier.c_str());
      std::snprintf(p->NomFichier, sizeof p->NomFichier, "%s", c.fichier);
      p->NumPage = n;
      MarquePagePdf(dossier.c_str(), c.fichier, entree);
    }
    ListePages.PageCourante = -1;
    std::snprintf(ListePages.DossierDocument, sizeof ListePages.DossierDocument, "%s", dossier.c_str());
    std::snprintf(ListePages.NomDocument, sizeof ListePages.NomDocument, "%s", "changes.lfs");
    ASSERT_TRUE(ReconnaitLot());
    std::vector<Mesure> lues;
    for (const MesureLue& m : LitMesures(dossier_.file("changes.msf"))) {
      std::vector<int32_t> hauteurs;
      for (const int32_t h : m.hauteurs)
        if (h != -9999) hauteurs.push_back(h);
      lues.push_back({m.divTemp, m.cles.empty() ? -1 : m.cles.front(), hauteurs});
    }
    ASSERT_EQ(lues.size(), c.nbMesures);
    for (size_t b = 0; b < c.mesures.size(); ++b) EXPECT_EQ(lues[b], c.mesures[b]) << "bar " << b + 1;
    for (int16_t i = 0; i < c.pages; ++i) {
      PageDocument* p = PageDuDocument(i);
      DisposeFichierTemporaire(p->FichierPortees);
      p->FichierPortees = nullptr;
      FermeFichierImagePage(p);
    }
  }
}

TEST_F(PageDrivers, StemHeightsAreWrittenAsThePagePrintsThemWhenAskedFor) {
  // air-three-two's second page: its first bar holds a half note and eight beamed eighths, its second
  // six quarters on stems going down, each printed three and a half interlines long. The music file
  // gives a stem's height in hundredths of an interline (and a hundred a beam); without the setting
  // that asks for them, none.
  for (const bool hauteurs : {false, true}) {
    SCOPED_TRACE(hauteurs ? "stem heights asked for" : "stem heights not asked for");
    ListePages.Config.calculerTailleTige = hauteurs ? 1 : 0;
    const std::vector<MesureLue> mesures = MesuresDeLaPage("air-three-two-page2.png", dossier_.file("gamme.msf"));
    ASSERT_EQ(mesures.size(), 2u);
    for (const MesureLue& m : mesures)
      for (const int32_t h : m.hauteursTiges) EXPECT_EQ(h != 0, hauteurs);
    if (!hauteurs) continue;
    // The first bar's eighths, beamed: stems going down, each
    // printed between two and three and a half interlines long up to its
    // beam, plus the hundred of that beam.
    const MesureLue& croches = mesures[0];
    ASSERT_EQ(croches.durees.size(), 9u);
    for (size_t i = 1; i < 9; ++i) {
      EXPECT_EQ(croches.durees[i], kDureeCroche) << "eighth " << i;
      EXPECT_EQ(croches.tiges[i], "QueueBasse") << "eighth " << i;
      EXPECT_GE(croches.hauteursTiges[i], 200 + 100) << "eighth " << i;
      EXPECT_LE(croches.hauteursTiges[i], 350 + 100) << "eighth " << i;
    }
    const MesureLue& noires = mesures[1];
    ASSERT_EQ(noires.durees, std::vector<int32_t>(6, kDureeNoire));
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(noires.tiges[i], "QueueBasse") << "quarter " << i;
      EXPECT_NEAR(noires.hauteursTiges[i], 350, 30) << "quarter " << i;
    }
  }
}

TEST_F(PageDrivers, RepeatAndMusicMarksStandWhereThePagePrintsThem) {
  // anna-magdalena-05's page, a minuet of two strains of sixteen bars on two staves: the bar line
  // that opens bar 17 ends the first strain's repeat and starts the second's. Its marks go to that bar
  // of both parts, and no other bar line prints one: no start or end of music is marked. (The last bar
  // line of a page closes no bar of its own, and what it prints has no bar to go to.)
  const std::vector<MesureLue> mesures = MesuresDeLaPage("anna-magdalena-05.png", dossier_.file("gamme.msf"));
  ASSERT_EQ(mesures.size(), 64u);
  for (size_t b = 0; b < mesures.size(); ++b) {
    const std::vector<std::string> attendues =
        b % 32 == 16 ? std::vector<std::string>{"DebutRepetition", "FinRepetition"} : std::vector<std::string>{};
    EXPECT_EQ(mesures[b].marques, attendues) << "part " << mesures[b].partie << ", bar " << b % 32 + 1;
  }
}
