// The result overlay over a recognised page at zoom 1: clef, key, time, heads, stems, beams, ties and bars in their colours on the printed symbols; the overlay off; deleted elements hidden while ties and bars stay; ornaments above their notes; the key-signature list bounded by its length.
#include <gtest/gtest.h>

#include <cstring>

#include "app/page_window.h"
#include "app/page_window_state.h"
#include "app/result_overlay.h"
#include "documents/document.h"
#include "documents/document_files.h"
#include "documents/page_drivers.h"
#include "documents/page_selection.h"
#include "documents/preferences.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_record.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "services/temporary_files.h"
#include "tests/recognition/support/glyph_staff.h"
#include "tests/recognition/support/recognition_setup.h"
#include "tests/support/reference_png.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"

namespace {

// The fourth system of the demonstration page: treble and bass staves with
// the key of two flats at their start, sharps and naturals, beams, dots and
// bar lines.
constexpr Rect kZone{1490, 60, 1960, 1600};
// The start of the first system: its clefs, key and 3/4.
constexpr Rect kZoneDebut{200, 150, 650, 900};
// No tie is printed on the page: one is added between two notes of the
// treble staff (the second of them deleted in the mixed states) to show how
// ties are drawn.
constexpr int16_t kPorteeLiaison = 6, kNoteDebut = 17, kNoteFin = 18;

class ResultOverlay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitGlyphStaffEnvironment();
    EffacePortees();
    ListePages = ListePagesRecord{};
    InitConfigReconnaissance(&ListePages.Config);
    InitReglagesDefaut();
    InitPreferences(&PreferencesApplication);
    DocumentDUnePage("anna-magdalena-05.png");
    dossier_ = new TempFolder;
    home_ = new TempHome;
    DefinitDossierSortie(dossier_->path().c_str());
    ListePages.ImageCourante = LoadDataPage("../../../resources/Demos/anna-magdalena-05.png");
    ASSERT_NE(ListePages.ImageCourante, nullptr);
    reconnue_ = ReconnaitPage(0);
    if (reconnue_ && AnalysePage.NbPortees > kPorteeLiaison && PorteeDeLaPage(kPorteeLiaison)->NbNotes > kNoteFin) {
      NoteDe(kPorteeLiaison, kNoteDebut)->DebutLiaison = 99;
      NoteDe(kPorteeLiaison, kNoteFin)->FinLiaison = 99;
    }
    page_ = LoadDataPage("../../../resources/Demos/anna-magdalena-05.png");
  }
  static void TearDownTestSuite() {
    if (page_) KivoDisposeOffscreen(page_);
    LiberePageCourante();
    PageDocument* p = PageDuDocument(0);
    DisposeFichierTemporaire(p->FichierPortees);
    FermeFichierImagePage(p);
    DisposeHandle(ListePages.Pages);
    ListePages = ListePagesRecord{};
    EffacePortees();
    LibereVuePage();
    DefinitDossierSortie("");
    delete home_;
    delete dossier_;
  }
  void SetUp() override {
    ASSERT_TRUE(reconnue_);
    ASSERT_NE(page_, nullptr);
    ASSERT_GT(AnalysePage.NbPortees, kPorteeLiaison);
    gPageFenetre = EtatFenetrePage{};
    GetPort(&sauve_);
  }
  void TearDown() override {
    SetPort(sauve_);
    if (rendu_) KivoDisposeOffscreen(rendu_);
    gPageFenetre = EtatFenetrePage{};
  }
  // The zone of the page with the overlay drawn over it, in page pixels.
  KivoPort* Rendu() {
    const int16_t w = static_cast<int16_t>(kZone.right - kZone.left), h = static_cast<int16_t>(kZone.bottom - kZone.top);
    rendu_ = KivoNewOffscreen(w, h, 32, 1);
    SetPort(rendu_);
    SetOrigin(kZone.left, kZone.top);
    ClipRect(&kZone);
    ForeColor(33);
    BackColor(30);
    const Rect bornes{0, 0, KivoOffscreenHeight(page_), KivoOffscreenWidth(page_)};
    CopyBits(GetPortBitMapForCopyBits(page_), GetPortBitMapForCopyBits(rendu_), &bornes, &bornes, srcCopy, nullptr);
    DessineResultatsPage(rendu_, ResultatsVisibles());
    SetOrigin(0, 0);
    return rendu_;
  }
  // The staff start `cle` of staff `s` drawn alone over white in `zone`:
  // the share (per cent) of its drawn pixels that lie on the page's ink.
  int64_t PartSurEncre(int16_t s, const Armature& cle, const Rect& zone) {
    const int16_t w = static_cast<int16_t>(zone.right - zone.left), h = static_cast<int16_t>(zone.bottom - zone.top);
    const uint8_t* encre = GetPixelsOffscreen(page_);
    const int32_t rb = PixelsRowBytes;
    rendu_ = KivoNewOffscreen(w, h, 32, 1);
    SetPort(rendu_);
    SetOrigin(zone.left, zone.top);
    ClipRect(&zone);
    BackColor(30);
    EraseRect(&zone);
    const int16_t avant = SetPorteeCourante(s);
    DessineDebutPortee(s, &cle);
    SetPorteeCourante(avant);
    SetOrigin(0, 0);
    int64_t dessines = 0, surEncre = 0;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        uint32_t p;
        std::memcpy(&p, rendu_->bufferBase + y * rendu_->rowStride + x * 4, 4);
        if ((p & 0xFFFFFF) == 0xFFFFFF) continue;
        ++dessines;
        surEncre += encre[static_cast<size_t>(zone.top + y) * rb + zone.left + x] == CouleurNoir;
      }
    KivoDisposeOffscreen(rendu_);
    rendu_ = nullptr;
    EXPECT_GT(dessines, 100);
    return dessines > 0 ? surEncre * 100 / dessines : 0;
  }
  // Every fifth element modified and every fifth (from the third) deleted,
  // so that the three colours show.
  static void EtatsMelanges(bool remettre) {
    for (int16_t s = 0; s < AnalysePage.NbPortees; ++s)
      for (int16_t i = 0; i < PorteeDeLaPage(s)->NbNotes; ++i)
        NoteDe(s, i)->Etat = remettre ? kNoteReconnue : static_cast<uint16_t>(i % 5 == 1 ? 1 : (i % 5 == 3 ? 2 : 0));
  }
  static inline TempFolder* dossier_ = nullptr;
  static inline TempHome* home_ = nullptr;
  static inline KivoOffscreen* page_ = nullptr;
  static inline bool reconnue_ = false;
  KivoOffscreen* rendu_ = nullptr;
  KivoPort* sauve_ = nullptr;
};

TEST_F(ResultOverlay, SitsOnThePrintedSymbolsInTheColoursOfTheirStates) {
  EtatsMelanges(false);
  EXPECT_TRUE(MatchesReferencePng(Rendu(), "recognition", "overlay-on", 2, 200));
  EtatsMelanges(true);
}

TEST_F(ResultOverlay, OffLeavesThePageAlone) {
  BasculeResultats();
  ASSERT_FALSE(ResultatsVisibles());
  EXPECT_TRUE(MatchesReferencePng(Rendu(), "recognition", "overlay-off", 2, 0));
}

TEST_F(ResultOverlay, DeletedElementsHideWhileTiesAndBarsStay) {
  EtatsMelanges(false);
  BasculeElementsSupprimes();
  ASSERT_FALSE(ElementsSupprimesVisibles());
  ASSERT_TRUE(ResultatsVisibles());
  EXPECT_TRUE(MatchesReferencePng(Rendu(), "recognition", "overlay-deleted-hidden", 2, 200));
  EtatsMelanges(true);
}

// The page has no ornament: the six kinds are given to six notes of the
// treble staff, each drawn above its note and never below two interlines
// above the staff.
TEST_F(ResultOverlay, OrnamentsStandAboveTheirNotes) {
  Portee* p = PorteeDeLaPage(kPorteeLiaison);
  ASSERT_GT(p->NbNotes, 8);
  uint32_t avant[6];
  for (uint32_t k = 0; k < 6; ++k) {
    NotePortee* n = NoteDe(kPorteeLiaison, static_cast<int16_t>(2 + k));
    avant[k] = n->Effet;
    n->Effet = kMordantSup + k;
  }
  EXPECT_TRUE(MatchesReferencePng(Rendu(), "recognition", "overlay-ornaments", 2, 200));
  for (uint32_t k = 0; k < 6; ++k) NoteDe(kPorteeLiaison, static_cast<int16_t>(2 + k))->Effet = avant[k];
}

// Each key-signature accidental is drawn where it was read: drawn alone, the
// flats of the fourth system's two staves lie on the printed flats, which
// stand closer together than an interline.
TEST_F(ResultOverlay, KeySignatureAccidentalsLieOnThePrintedOnes) {
  for (const int16_t s : {kPorteeLiaison, static_cast<int16_t>(kPorteeLiaison + 1)}) {
    SCOPED_TRACE(s);
    Armature cle = PorteeDeLaPage(s)->Cle;
    ASSERT_GE(NbAlterationsDessinees(&cle), 2) << "the key of two flats (a natural is not drawn)";
    // The accidentals alone: no clef, no time signature.
    cle.TypeClef = kClefAucune;
    cle.Abrege = 0;
    cle.Numerateur = cle.Denominateur = 0;
    EXPECT_GT(PartSurEncre(s, cle, kZone), 70) << "per cent of the drawn pixels on ink";
  }
}

// The time signature is drawn where it was read: drawn alone, the 3/4 of
// the first system's two staves lies on the printed digits.
TEST_F(ResultOverlay, TheTimeSignatureLiesOnThePrintedOne) {
  for (const int16_t s : {int16_t{0}, int16_t{1}}) {
    SCOPED_TRACE(s);
    Armature cle = PorteeDeLaPage(s)->Cle;
    ASSERT_EQ(cle.Numerateur, 3);
    ASSERT_EQ(cle.Denominateur, 4);
    // The time alone: no clef, no accidentals.
    cle.TypeClef = kClefAucune;
    for (AlterationArmature& a : cle.Alterations) a = AlterationArmature{};
    EXPECT_GT(PartSurEncre(s, cle, kZoneDebut), 70) << "per cent of the drawn pixels on ink";
  }
}

TEST(ResultOverlayKey, TheKeySignatureListIsBoundedByItsLength) {
  Armature cle{};
  EXPECT_EQ(NbAlterationsDessinees(&cle), 0);
  cle.Alterations[0] = AlterationArmature{3, 40, 4, 0};
  cle.Alterations[1] = AlterationArmature{3, 40, 1, 0};
  EXPECT_EQ(NbAlterationsDessinees(&cle), 2) << "an empty entry ends the list";
  cle.Alterations[1].Genre = 0;  // a natural keeps its place: only kind and score 0 end it
  EXPECT_EQ(NbAlterationsDessinees(&cle), 2);
  for (auto& a : cle.Alterations) a = AlterationArmature{1, 50, 2, 0};
  EXPECT_EQ(NbAlterationsDessinees(&cle), kNbAlterationsArmature) << "a full list without terminator stops at its end";
  EXPECT_EQ(NbAlterationsDessinees(nullptr), 0);
}

TEST(ResultOverlayKey, PositionsOfSteps) {
  InitGlyphStaffEnvironment();
  EffacePortees();
  const int16_t s = AjoutePortee();
  Portee* p = PorteeDeLaPage(s);
  p->Interligne = 20.0f;
  EXPECT_EQ(PosYPas(s, 10, 0), static_cast<int16_t>(PosYLignePortee(s, 10)));
  EXPECT_EQ(PosYPas(s, 10, 3), static_cast<int16_t>(PosYLignePortee(s, 10) + 30.0));
  EffacePortees();
}

}  // namespace
