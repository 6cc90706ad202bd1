// The staff table: staff rectangles, the nearest staff, the spool round trip and refused spools; tuning values.
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/temporary_files.h"
#include "tests/recognition/support/recognition_setup.h"
#include "toolkit/base/memory.h"

namespace {

// Exercises the staff table held in the shared AnalysePage state, along with the tuning values.
// Staves are added one by one and filled in place. They are then turned into rectangles and
// searched by height, or written to a spool, cleared and read back for comparison. The same spool
// is then damaged to check that reading refuses it and leaves the loaded table alone. Each test
// starts from a fresh recognition setup and ends with an empty staff table.
class StaffTable : public ::testing::Test {
 protected:
  void SetUp() override { InitRecognitionForTest(); }
  void TearDown() override { EffacePortees(); }

  static void AddStaff(int16_t top, int16_t bottom, float interline) {
    Portee& p = *PorteeDeLaPage(AjoutePortee());
    p.HautBande = top;
    p.BasBande = bottom;
    p.Interligne = interline;
    p.NbLignes = 5;
    // Rect order is top, left, bottom, right. The lower edge sits 10 above the band's end, so
    // AddStaff(100, 150, 10) gives 100 to 140, exactly four interlines for five lines.
    p.Etendue = {top, 10, static_cast<int16_t>(bottom - 10), 500};
  }
};

TEST_F(StaffTable, RectanglesStopAtThePageAndTheNeighbours) {
  // The page is 1000 high and 600 wide, so the third staff's 950 + 60 = 1010 has to be cut while
  // the second's 250 + 60 = 310 does not.
  AnalysePage.RectPage = Rect{0, 0, 1000, 600};
  AddStaff(30, 80, 10.0f);
  AddStaff(200, 250, 10.0f);
  AddStaff(900, 950, 10.0f);
  CalculeRectsPortees();
  const Portee* s = PorteeDeLaPage(0);
  EXPECT_EQ(s[0].Zone.top, 0);               // 6 interlines reach above the page
  EXPECT_EQ(s[0].Zone.bottom, 140);          // 80 + 60, above the next band - il
  EXPECT_EQ(s[1].Zone.top, 140);             // 200 - 60
  EXPECT_EQ(s[1].Zone.bottom, 310);
  EXPECT_EQ(s[2].Zone.bottom, 1000);         // cut at the page bottom
  EXPECT_EQ(s[2].Zone.right, 600);
  EXPECT_EQ(s[2].Origine.top, s[2].Zone.top);
  EXPECT_EQ(PorteeLaPlusProche(100), 0);
  // 160 lies 80 below the first band and 40 above the second, so the second staff wins.
  EXPECT_EQ(PorteeLaPlusProche(160), 1);
  EXPECT_EQ(PorteeLaPlusProche(10000), 2);
  EffacePortees();
  // With no staff left there is no nearest one, and -1 is the answer callers must test for before
  // indexing.
  EXPECT_EQ(PorteeLaPlusProche(100), -1);
}

TEST_F(StaffTable, SpoolRoundTripsEveryCountAndTable) {
  AnalysePage.RectPage = Rect{0, 0, 1000, 600};
  AddStaff(100, 150, 10.0f);
  AddStaff(300, 350, 12.5f);
  Portee& p = *PorteeDeLaPage(1);
  // A negative place checks that the sign survives the spool.
  p.PlaceSysteme = -1;
  p.Accolade = 1;
  p.Tablature = 1;
  p.NbEchantillons = 3;
  p.Echantillons = NewHandle(3 * sizeof(EchantillonPortee), FourCC("NHMK"));
  auto* e = reinterpret_cast<EchantillonPortee*>(*p.Echantillons);
  e[0] = {1, 10.5f, 300.25f, 12.5f};
  // A negative y and a zero interline must come back as written, not be dropped or corrected.
  e[1] = {0, 40.5f, -1.0f, 0.0f};
  e[2] = {1, 70.5f, 301.0f, 12.4f};
  p.NbNotes = 2;
  p.Notes = NewHandle(2 * sizeof(NotePortee), FourCC("NHMB"));
  // Each byte differs from its neighbours, so notes read back from a shifted offset would fail the
  // comparison.
  for (int32_t i = 0; i < GetHandleSize(p.Notes); ++i) (*p.Notes)[i] = static_cast<char>(i * 3);
  p.NbLiaisons = 1;
  p.Liaisons = NewHandle(kTailleLiaison, FourCC("NHMP"));
  std::memset(*p.Liaisons, 0x5A, kTailleLiaison);
  std::memset(&p.Cle, 0x11, sizeof p.Cle);
  FILE* spool = EcritTablePortees();
  ASSERT_NE(spool, nullptr);
  // Two bytes of heading, then fixed-size staff records, then the variable tables. Only the second
  // staff has samples, notes and a liaison, so those are counted once.
  const int32_t expected = 2 + 2 * kTaillePorteeFichier + 3 * kTailleEchantillonFichier +
                           2 * static_cast<int32_t>(sizeof(NotePortee)) + kTailleLiaison;
  EXPECT_EQ(TailleFichier(spool), expected);
  // Keep a copy of the records without their handles, then read back.
  std::vector<Portee> before(PorteeDeLaPage(0), PorteeDeLaPage(0) + 2);
  // The bytes are copied now because EffacePortees ends the use of p, e and the handles they
  // reach.
  std::vector<char> notes(*p.Notes, *p.Notes + GetHandleSize(p.Notes));
  std::vector<EchantillonPortee> samples(e, e + 3);
  EffacePortees();
  ASSERT_TRUE(LitTablePortees(spool));
  ASSERT_EQ(AnalysePage.NbPortees, 2);
  for (int16_t i = 0; i < 2; ++i) {
    const Portee& got = *PorteeDeLaPage(i);
    const Portee& want = before[static_cast<size_t>(i)];
    EXPECT_EQ(got.PlaceSysteme, want.PlaceSysteme);
    EXPECT_EQ(got.Accolade, want.Accolade);
    // Compares Zone and the two rectangles' worth of bytes after it in one go, so it depends on
    // the member order of Portee.
    EXPECT_EQ(std::memcmp(&got.Zone, &want.Zone, 3 * sizeof got.Zone), 0);
    EXPECT_EQ(got.HautBande, want.HautBande);
    EXPECT_EQ(got.BasBande, want.BasBande);
    EXPECT_EQ(got.NbLignes, want.NbLignes);
    // Exact equality is intended: the float must return bit for bit, with no rounding on the way.
    EXPECT_EQ(got.Interligne, want.Interligne);
    EXPECT_EQ(got.NbEchantillons, want.NbEchantillons);
    EXPECT_EQ(got.NbNotes, want.NbNotes);
    EXPECT_EQ(got.NbLiaisons, want.NbLiaisons);
    EXPECT_EQ(std::memcmp(&got.Cle, &want.Cle, sizeof got.Cle), 0);
    EXPECT_EQ(got.Tablature, want.Tablature);
  }
  const Portee& q = *PorteeDeLaPage(1);
  const auto* read = reinterpret_cast<const EchantillonPortee*>(*q.Echantillons);
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(read[k].Groupe, samples[k].Groupe);
    EXPECT_EQ(read[k].x, samples[k].x);
    EXPECT_EQ(read[k].y, samples[k].y);
    EXPECT_EQ(read[k].Interligne, samples[k].Interligne);
  }
  EXPECT_EQ(std::vector<char>(*q.Notes, *q.Notes + GetHandleSize(q.Notes)), notes);
  EXPECT_EQ(static_cast<uint8_t>((*q.Liaisons)[9]), 0x5A);
  EXPECT_EQ(q.Mesures, nullptr);
  // A spool whose counts do not match its size is refused.
  DialogCapture dialogs;
  // Pending stdio output must reach the file before the descriptor is truncated, or a later flush
  // could lengthen it again.
  std::fflush(spool);
  ASSERT_EQ(ftruncate(fileno(spool), expected - 1), 0);
  EXPECT_FALSE(LitTablePortees(spool));
  EXPECT_EQ(AnalysePage.NbPortees, 2);  // the table in hand is kept
  // C requires a reposition between reading and writing the same stream; this one also puts the
  // next byte on the staff count.
  std::fseek(spool, 0, SEEK_SET);
  std::fputc(9, spool);  // nine staves announced
  std::fflush(spool);
  EXPECT_FALSE(LitTablePortees(spool));
  EXPECT_TRUE(dialogs.Contains("bad staff file"));
  DisposeFichierTemporaire(spool);
}

TEST_F(StaffTable, TuningValuesHaveTheirKeysAndDefaults) {
  struct Row {
    int16_t index;
    const char* key;
    float value;
  };
  const Row rows[] = {{0, "RecherchePorteeNbPixelsConsectifs", 10.0f}, {1, "RecherchePorteeNbTransitions", 3.0f},
                      {2, "RecherchePorteeValSeuil", 1.2f}, {8, "LigneIncertitudePosition", 0.4f},
                      {13, "AccrocheEpaisseurMinimaleBarreSimple", 0.25f}, {18, "SeuilReconnaissanceCroche", 700.0f},
                      {25, "SeuilReconnaissanceChiffre", 500.0f}};
  for (const Row& r : rows) {
    EXPECT_STREQ(CleReglage(r.index), r.key);
    EXPECT_FLOAT_EQ(ValeurReglage(r.index), r.value);
  }
  EXPECT_EQ(CleReglage(26), nullptr);
  // Index 2 is the row keyed RecherchePorteeValSeuil above, so writing by index must show in the
  // named field.
  FixeValeurReglage(2, 1.5f);
  EXPECT_FLOAT_EQ(ReglagesReconnaissance().RecherchePorteeValSeuil, 1.5f);
  // TearDown only clears the staves, so the changed value is put back here as well as being
  // tested.
  InitReglagesDefaut();
  EXPECT_FLOAT_EQ(ReglagesReconnaissance().RecherchePorteeValSeuil, 1.2f);
}

}  // namespace
