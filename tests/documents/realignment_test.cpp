// Re-alignment of the conversion model: durations, chords, time signatures, re-fitting.
#include <gtest/gtest.h>

#include <vector>

#include "documents/preferences.h"
#include "documents/realignment.h"
#include "recognition/note_record.h"
#include "services/progress.h"
#include "tests/documents/support/documents_fixture.h"

namespace {

using Realignment = DocumentsTest;

// A quarter of bar 0 of part 0 at x and staff position `position`, on a staff of 20 pixels an interline,
// `pos` in the bar (before the chords are joined).
NoteConversion& TeteEn(int16_t x, int16_t position, int16_t pos) {
  NoteConversion& n = AddModelNote(0, 0, kDureeNoire, pos);
  n.x = x;
  n.Interligne = position;
  n.TaillePixInterligne = 20;
  return n;
}

TEST(Durations, EffectiveDurations) {
  struct Case {
    const char* name;
    int32_t base;
    int16_t divisions, dots, tuplet;
    int32_t expected;
  } cases[] = {
      {"quarter", kDureeNoire, 0, 0, 0, 40320},
      {"dotted eighth", kDureeNoire, 1, 1, 0, 30240},
      {"double-dotted half", kDureeBlanche, 0, 2, 0, 141120},
      {"triplet eighth", kDureeNoire, 1, 0, 3, 13440},
      {"quintuplet sixteenth", kDureeNoire, 2, 0, 5, 8064},
      {"tuplet number 1 doubles", kDureeNoire, 0, 0, 1, 80640},
      {"1/512 note", kDureeRonde, 9, 0, 0, 315},
      {"absurd divisions give nothing", kDureeRonde, 40, 0, 0, 0},
      {"negative divisions are none", kDureeNoire, -3, 0, 0, 40320},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalculeDureeEffective(c.base, c.divisions, c.dots, c.tuplet), c.expected) << c.name;
  }
  EXPECT_EQ(FacteurTuplet(2), 3);
  EXPECT_EQ(FacteurTuplet(11), 12);
  EXPECT_EQ(FacteurTuplet(12), 2);
  EXPECT_EQ(ArrondiProportion(161280, 3, 4), 120960);
  EXPECT_EQ(ArrondiProportion(5, 1, 2), 3);  // half rounds up
  EXPECT_EQ(ArrondiProportion(INT32_MAX, 4, 1), INT32_MAX);  // kept in range
}

TEST(Durations, MeasuredDurationTakesEachChordsShortestNonZeroNote) {
  NoteConversion notes[4] = {};
  notes[0].PosMesure = 0;
  notes[0].DureeEffective = kDureeNoire;
  notes[1].PosMesure = 0;
  notes[1].DureeEffective = kDureeCroche;
  notes[2].PosMesure = 500;
  notes[2].DureeEffective = 0;
  notes[3].PosMesure = 700;
  notes[3].DureeEffective = kDureeBlanche;
  EXPECT_EQ(DureeMesuree(notes, 4), kDureeCroche + kDureeBlanche);
}

TEST_F(Realignment, ChordsJoinByHorizontalDistance) {
  NewModel(1, 1);
  struct Case {
    int16_t x, position;
    bool joins;
  } cases[] = {
      {100, 4, false},  // first note
      {110, 6, true},   // 0.5 interline right
      {124, 8, false},  // 1.2 interlines: no head of the previous chord at position 9
      {148, 7, true},   // 1.2 interlines: a head of the previous chord one step below
      {180, 2, false},  // 1.6 interlines: never
      {170, 5, true},   // to the left of the previous one
  };
  int16_t pos = 0;
  for (const Case& c : cases) {
    TeteEn(c.x, c.position, pos);
    pos = static_cast<int16_t>(pos + 100);
  }
  ASSERT_TRUE(RecaleAccords());
  NoteConversion* notes = NotesDeMesure(Bar(0, 0));
  for (int i = 1; i < 6; ++i) {
    EXPECT_EQ(notes[i].PosMesure == notes[i - 1].PosMesure, cases[i].joins) << "note " << i;
    EXPECT_EQ(notes[i].DureeEffective, kDureeNoire);
  }
  EXPECT_EQ(notes[1].x, 100);
}

TEST_F(Realignment, HeadsOfTwoStemsSideBySideAreOneChord) {
  // A head on an up stem, a head of the lower voice half an interline right of it, and two heads on a
  // second up stem 0.75 interline right of the first head: their heads overlap across, one chord. The next
  // head, 1.75 interlines on, and a rest 0.75 interline right of it are read after them.
  NewModel(1, 1);
  struct Case {
    int16_t x, position;
    bool rest, joins;
  } cases[] = {
      {100, 6, false, false}, {110, 12, false, true}, {115, 8, false, true},
      {115, 10, false, true}, {150, 7, false, false}, {165, 4, true, false},
  };
  int16_t pos = 0;
  for (const Case& c : cases) {
    TeteEn(c.x, c.position, pos).Silence = c.rest;
    pos = static_cast<int16_t>(pos + 100);
  }
  ASSERT_TRUE(RecaleAccords());
  NoteConversion* notes = NotesDeMesure(Bar(0, 0));
  for (int i = 1; i < 6; ++i) EXPECT_EQ(notes[i].PosMesure == notes[i - 1].PosMesure, cases[i].joins) << "note " << i;
  EXPECT_EQ(notes[3].x, 100);
}

TEST_F(Realignment, TimeSignatureIsVotedOverTheParts) {
  NewModel(3, 1);
  PartieConversion(0)->Armature.Numerateur = 4;
  PartieConversion(0)->Armature.Denominateur = 4;
  for (int16_t p = 0; p < 3; ++p) {
    for (int16_t k = 0; k < 3; ++k) AddModelNote(p, 0, kDureeNoire, static_cast<int16_t>(k * 300));
  }
  ASSERT_TRUE(RecaleAccords());
  ASSERT_TRUE(RecaleDivisionsTemporelles());
  for (int16_t p = 0; p < 3; ++p) {
    EXPECT_EQ(Bar(p, 0)->Armature.Numerateur, 3);
    EXPECT_EQ(Bar(p, 0)->Armature.Denominateur, 4);
    EXPECT_EQ(Bar(p, 0)->Armature.Duree, 120960);
  }
}

TEST_F(Realignment, MeasuredDurationBecomesASignature) {
  NewModel(2, 2);
  for (int16_t p = 0; p < 2; ++p) {
    for (int16_t k = 0; k < 10; ++k) AddModelNote(p, 0, kDureeNoire, static_cast<int16_t>(k * 90), 2);
  }
  ASSERT_TRUE(RecaleAccords());
  ASSERT_TRUE(RecaleDivisionsTemporelles());
  EXPECT_EQ(Bar(0, 0)->Armature.Numerateur, 5);
  EXPECT_EQ(Bar(0, 0)->Armature.Denominateur, 8);
  // An empty bar keeps the signature chosen last.
  EXPECT_EQ(Bar(1, 1)->Armature.Numerateur, 5);
  EXPECT_EQ(Bar(1, 1)->Armature.Denominateur, 8);
}

TEST_F(Realignment, PickupBarDoesNotSetTheTime) {
  // No time signature read; each part opens with a one-quarter pickup, then bars of three quarters.
  NewModel(2, 3);
  for (int16_t p = 0; p < 2; ++p) {
    AddModelNote(p, 0, kDureeNoire, 700);
    for (int16_t b = 1; b < 3; ++b) {
      for (int16_t k = 0; k < 3; ++k) AddModelNote(p, b, kDureeNoire, static_cast<int16_t>(k * 300));
    }
  }
  ASSERT_TRUE(RecaleAccords());
  ASSERT_TRUE(RecaleDivisionsTemporelles());
  for (int16_t p = 0; p < 2; ++p) {
    for (int16_t b = 0; b < 3; ++b) {
      EXPECT_EQ(Bar(p, b)->Armature.Numerateur, 3) << "part " << p << " bar " << b;
      EXPECT_EQ(Bar(p, b)->Armature.Denominateur, 4) << "part " << p << " bar " << b;
    }
  }
  ASSERT_TRUE(RecaleNotes());
  // The pickup keeps its quarter after a leading rest; the later bars keep all three notes.
  EXPECT_EQ(Durations(0, 0), (std::vector<int32_t>{80640, 40320}));
  EXPECT_EQ(Durations(1, 2), (std::vector<int32_t>{40320, 40320, 40320}));
}

TEST_F(Realignment, APickupBarBesideADeclaredTimeKeepsEveryLaterBarMeasured) {
  // A one-quarter pickup and bars of three quarters, the three-four time read at the staff's start or
  // only over a later bar: every bar gets three-four and no later bar loses a note.
  for (const int16_t declaredBar : {-1, 2}) {
    NewModel(2, 4);
    for (int16_t p = 0; p < 2; ++p) {
      ArmatureConversion& a = declaredBar < 0 ? PartieConversion(p)->Armature : Bar(p, declaredBar)->Armature;
      a.Numerateur = 3;
      a.Denominateur = 4;
      AddModelNote(p, 0, kDureeNoire, 700);
      for (int16_t b = 1; b < 4; ++b)
        for (int16_t k = 0; k < 3; ++k) AddModelNote(p, b, kDureeNoire, static_cast<int16_t>(k * 300));
    }
    ASSERT_TRUE(RecaleAccords());
    ASSERT_TRUE(RecaleDivisionsTemporelles());
    for (int16_t p = 0; p < 2; ++p)
      for (int16_t b = 0; b < 4; ++b) EXPECT_EQ(Bar(p, b)->Armature.Duree, 120960) << declaredBar << " " << p << " " << b;
    ASSERT_TRUE(RecaleNotes());
    EXPECT_EQ(Durations(1, 0), (std::vector<int32_t>{80640, 40320})) << declaredBar;
    for (int16_t b = 1; b < 4; ++b) EXPECT_EQ(Durations(0, b), std::vector<int32_t>(3, 40320)) << declaredBar;
  }
}

TEST_F(Realignment, AFirstBarOfTheTimeIsNoPickupBeforeABarReadTooLong) {
  // No time read; in both parts the first bar holds three quarters, the second four (a note read one
  // value too long), the next four three each: every bar is three-four.
  NewModel(2, 6);
  for (int16_t p = 0; p < 2; ++p)
    for (int16_t b = 0; b < 6; ++b)
      for (int16_t k = 0; k < (b == 1 ? 4 : 3); ++k) AddModelNote(p, b, kDureeNoire, static_cast<int16_t>(k * 200));
  ASSERT_TRUE(RecaleAccords());
  ASSERT_TRUE(RecaleDivisionsTemporelles());
  for (int16_t b = 0; b < 6; ++b) EXPECT_EQ(Bar(1, b)->Armature.Duree, 120960) << "bar " << b;
}

TEST_F(Realignment, BarsOfSixQuartersWithNoTimeReadAreThreeHalvesUnlessTheyGroupByDottedHalves) {
  // One part, no time read, two bars holding the same notes: each note a base duration, its divisions
  // and its dots. Six quarters are three half notes, not six quarters, unless notes held over the
  // second or third half-note beat group the bar by dotted halves.
  struct Note {
    int32_t base;
    int16_t divisions, dots;
  };
  const Note blanche{kDureeBlanche, 0, 0}, noire{kDureeNoire, 0, 0}, croche{kDureeNoire, 1, 0},
      blanchePointee{kDureeBlanche, 0, 1}, noirePointee{kDureeNoire, 0, 1};
  struct Case {
    const char* name;
    std::vector<Note> notes;
    uint16_t numerateur;
    int16_t denominateur;
  } cases[] = {
      {"a half note and eight eighths",
       {blanche, croche, croche, croche, croche, croche, croche, croche, croche}, 3, 2},
      {"six quarters", {noire, noire, noire, noire, noire, noire}, 3, 2},
      {"three half notes, one held over the middle", {blanche, blanche, blanche}, 3, 2},
      {"two dotted halves", {blanchePointee, blanchePointee}, 6, 4},
      {"a dotted half, a quarter and a half", {blanchePointee, noire, blanche}, 6, 4},
      {"dotted quarters and eighths", {noirePointee, croche, noire, noirePointee, croche, noire}, 6, 4},
  };
  for (const Case& c : cases) {
    NewModel(1, 2);
    for (int16_t b = 0; b < 2; ++b) {
      for (size_t k = 0; k < c.notes.size(); ++k) {
        AddModelNote(0, b, c.notes[k].base, static_cast<int16_t>(100 * k), c.notes[k].divisions, c.notes[k].dots);
      }
    }
    ASSERT_TRUE(RecaleAccords());
    ASSERT_TRUE(RecaleDivisionsTemporelles());
    for (int16_t b = 0; b < 2; ++b) {
      EXPECT_EQ(Bar(0, b)->Armature.Duree, 3 * kDureeBlanche) << c.name;
      EXPECT_EQ(Bar(0, b)->Armature.Numerateur, c.numerateur) << c.name;
      EXPECT_EQ(Bar(0, b)->Armature.Denominateur, c.denominateur) << c.name;
    }
    LibereTablesConversion();
  }
}

// Sets the time of a bar of the model.
void Temps(int16_t part, int16_t bar, uint16_t numerateur, int16_t denominateur) {
  ArmatureConversion& a = Bar(part, bar)->Armature;
  a.Numerateur = numerateur;
  a.Denominateur = denominateur;
  a.Duree = CalculeDureeArmature(&a);
}

void FourFour(int16_t part, int16_t bar) { Temps(part, bar, 4, 4); }

TEST_F(Realignment, EmptyBarGetsOneRestOfTheWholeBar) {
  NewModel(1, 1);
  FourFour(0, 0);
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(Durations(0, 0), std::vector<int32_t>{kDureeRonde});
  EXPECT_TRUE(NotesDeMesure(Bar(0, 0))[0].Silence);
}

TEST_F(Realignment, ABarThatFitsOnlyWithoutAHeadKeepsEveryHead) {
  // Four quarters and an eighth between them (another voice's head, or a spurious one): the bar fits
  // only without a head, which is no fit; a rest too many is dropped.
  for (const bool rest : {false, true}) {
    NewModel(1, 1);
    FourFour(0, 0);
    AddModelNote(0, 0, kDureeNoire, 0);
    AddModelNote(0, 0, kDureeNoire, 250);
    AddModelNote(0, 0, kDureeNoire, 500);
    AddModelNote(0, 0, rest ? kDureeCroche : kDureeNoire, 600, rest ? 0 : 1).Silence = rest;
    AddModelNote(0, 0, kDureeNoire, 750);
    ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
    EXPECT_EQ(MeilleurScoreRecalage(), rest ? 4000 : -1);
    if (rest) EXPECT_EQ(Durations(0, 0), std::vector<int32_t>(4, 40320));
    else EXPECT_EQ(Durations(0, 0), (std::vector<int32_t>{40320, 40320, 40320, 20160, 40320}));
  }
}

TEST_F(Realignment, WrongDivisionIsMended) {
  NewModel(1, 1);
  FourFour(0, 0);
  AddModelNote(0, 0, kDureeBlanche, 0);
  AddModelNote(0, 0, kDureeNoire, 500);
  AddModelNote(0, 0, kDureeNoire, 750, 1);  // a flag too many: an eighth for a quarter
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(MeilleurScoreRecalage(), 2010);  // two notes kept, one division less
  EXPECT_EQ(Durations(0, 0), (std::vector<int32_t>{80640, 40320, 40320}));
}

TEST_F(Realignment, ARestWithAHookTooManyIsMendedNotTheNotesAfterIt) {
  // A three-four bar: a sixteenth rest read with three hooks, seven sixteenths, an eighth, an eighth
  // rest. The bar is a thirty-second short; the rest takes its hook back, every note keeps its duration.
  NewModel(1, 1);
  Temps(0, 0, 3, 4);
  AddModelNote(0, 0, kDureeDoubleCroche / 2, 70).Silence = 1;
  for (int16_t k = 0; k < 7; ++k) AddModelNote(0, 0, kDureeNoire, static_cast<int16_t>(140 + k * 90), 2);
  AddModelNote(0, 0, kDureeNoire, 770, 1);
  AddModelNote(0, 0, kDureeCroche, 900).Silence = 1;
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(MeilleurScoreRecalage(), 9010);  // nine kept, one hook less
  std::vector<int32_t> expected(8, kDureeDoubleCroche);
  expected.push_back(kDureeCroche);
  expected.push_back(kDureeCroche);
  EXPECT_EQ(Durations(0, 0), expected);
}

TEST_F(Realignment, PickupBarIsPaddedWithALeadingRest) {
  NewModel(1, 1);
  FourFour(0, 0);
  AddModelNote(0, 0, kDureeNoire, 500);
  AddModelNote(0, 0, kDureeNoire, 750);
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(Durations(0, 0), (std::vector<int32_t>{80640, 40320, 40320}));
  EXPECT_TRUE(NotesDeMesure(Bar(0, 0))[0].Silence);
  EXPECT_EQ(MeilleurScoreRecalage(), -1);
}

TEST_F(Realignment, BarThatCannotBeFittedKeepsEveryNote) {
  NewModel(1, 1);
  FourFour(0, 0);
  for (int16_t k = 0; k < 9; ++k) AddModelNote(0, 0, kDureeNoire, static_cast<int16_t>(k * 100));
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(MeilleurScoreRecalage(), -1);
  EXPECT_EQ(Durations(0, 0), std::vector<int32_t>(9, 40320));
  EXPECT_EQ(NotesDeMesure(Bar(0, 0))[0].PosMesure, 0);
}

TEST_F(Realignment, BarLongerThanTheSearchDepthTakesTheFallback) {
  PreferencesApplication.ProfondeurMaxCalcul = 3;
  NewModel(1, 2);
  FourFour(0, 0);
  FourFour(0, 1);
  for (int16_t k = 0; k < 4; ++k) AddModelNote(0, 0, kDureeNoire, static_cast<int16_t>(k * 200));
  AddModelNote(0, 0, kDureeNoire, 900, 1);
  // A short bar keeps its notes after a rest that fills it.
  for (int16_t k = 0; k < 4; ++k) AddModelNote(0, 1, kDureeNoire, static_cast<int16_t>(k * 200), 1);
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(MeilleurScoreRecalage(), -1);
  EXPECT_EQ(Durations(0, 0), (std::vector<int32_t>{40320, 40320, 40320, 40320, 20160}));
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 1)));
  EXPECT_EQ(MeilleurScoreRecalage(), -1);
  EXPECT_EQ(Durations(0, 1), (std::vector<int32_t>{80640, 20160, 20160, 20160, 20160}));
  EXPECT_TRUE(NotesDeMesure(Bar(0, 1))[0].Silence);
}

TEST_F(Realignment, ChordPartnersShareTheirDuration) {
  NewModel(1, 1);
  FourFour(0, 0);
  AddModelNote(0, 0, kDureeNoire, 0);
  AddModelNote(0, 0, kDureeNoire, 0, 1);  // the chord's divisions go to both heads
  AddModelNote(0, 0, kDureeBlanche, 300, 0, 1);
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  // One division less on the first head, followed by its chord partner.
  EXPECT_EQ(MeilleurScoreRecalage(), 2010);
  EXPECT_EQ(Durations(0, 0), (std::vector<int32_t>{40320, 40320, 120960}));
  EXPECT_EQ(DureeMesuree(NotesDeMesure(Bar(0, 0)), 3), kDureeRonde);
}

// A head of a two-voice staff: stem up from the upper voice, stem down from the lower one.
NoteConversion& AddVoiceNote(int32_t base, int16_t pos, int16_t divisions, bool up) {
  NoteConversion& n = AddModelNote(0, 0, base, pos, divisions);
  n.Queue = static_cast<int16_t>(up ? kQueueNormale : kQueueBasse);
  n.Interligne = static_cast<int16_t>(up ? 4 : 9);
  return n;
}

TEST_F(Realignment, TwoVoicesKeepTheirOwnDurations) {
  NewModel(1, 1);
  FourFour(0, 0);
  // A melody quarter over two bass eighths, then quarters and halves struck together.
  AddVoiceNote(kDureeNoire, 0, 0, true);
  AddVoiceNote(kDureeNoire, 0, 1, false);
  AddVoiceNote(kDureeNoire, 125, 1, false);
  AddVoiceNote(kDureeNoire, 250, 0, true);
  AddVoiceNote(kDureeNoire, 250, 0, false);
  AddVoiceNote(kDureeBlanche, 500, 0, true);
  AddVoiceNote(kDureeBlanche, 500, 0, false);
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(Durations(0, 0), (std::vector<int32_t>{40320, 20160, 20160, 40320, 40320, 80640, 80640}));
}

TEST_F(Realignment, VoiceHeadOverlappingItsNextHeadTakesItsPartnersDivisions) {
  NewModel(1, 1);
  FourFour(0, 0);
  // Two voices moving in eighths, the flag of the first lower head unseen: its quarter would run over
  // its voice's next head, so it takes the eighth of the head struck with it.
  AddVoiceNote(kDureeNoire, 0, 1, true);
  AddVoiceNote(kDureeNoire, 0, 0, false);
  AddVoiceNote(kDureeNoire, 125, 1, true);
  AddVoiceNote(kDureeNoire, 125, 1, false);
  AddVoiceNote(kDureeBlanche, 250, 0, true);
  AddVoiceNote(kDureeBlanche, 250, 0, false);
  AddVoiceNote(kDureeNoire, 750, 0, true);
  AddVoiceNote(kDureeNoire, 750, 0, false);
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(Durations(0, 0), (std::vector<int32_t>{20160, 20160, 20160, 20160, 80640, 80640, 40320, 40320}));
}

// A 4/4 bar of two voices: sixteen sixteenths stems up over a voice stems down, one of whose heads is read
// at a place of its own beside the sixteenths.
struct TeteAPart {
  const char* cas;
  int32_t base;         // the lone head's duration
  int16_t position;     // its staff position; the sixteenth beside it stands at position 8
  int16_t decalage;     // how far right of that sixteenth it stands (20 pixels an interline)
  bool placee;          // struck with the sixteenth, or left where it stands
};

TEST_F(Realignment, AHeadSetBesideAnotherVoicesHeadIsStruckWithItsChord) {
  const TeteAPart cas[] = {
      {"a half note a step below, touching", kDureeBlanche, 9, 30, true},
      {"a half note at the same position", kDureeBlanche, 8, 30, true},
      {"a half note left of the sixteenth", kDureeBlanche, 9, -30, true},
      {"a half note a third below", kDureeBlanche, 10, 30, false},
      {"a half note two interlines away", kDureeBlanche, 9, 40, false},
      {"a thirty-second, shorter than the sixteenth", kDureeNoire / 8, 9, 30, false},
  };
  for (const TeteAPart& c : cas) {
    NewModel(1, 1);
    FourFour(0, 0);
    std::vector<int32_t> attendues(16, kDureeDoubleCroche);
    const auto aPart = [&c](int16_t pos) {
      AddVoiceNote(c.base, static_cast<int16_t>(pos + c.decalage), 0, false).Interligne = c.position;
    };
    for (int16_t k = 0; k < 16; ++k) {
      const auto pos = static_cast<int16_t>(30 + 60 * k);
      if (k == 8 && c.decalage < 0) aPart(pos);
      AddVoiceNote(kDureeNoire, pos, 2, true).Interligne = k == 8 ? 8 : 4;
      if (k == 8 && c.decalage > 0) aPart(pos);
    }
    attendues.insert(attendues.begin() + (c.decalage < 0 ? 8 : 9), c.base);
    ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0))) << c.cas;
    const NoteConversion* notes = NotesDeMesure(Bar(0, 0));
    if (c.placee) {
      // Every note keeps its duration; the head costs only its place.
      EXPECT_EQ(MeilleurScoreRecalage(), 17000 - 100) << c.cas;
      EXPECT_EQ(Durations(0, 0), attendues) << c.cas;
      EXPECT_EQ(notes[8].PosMesure, notes[9].PosMesure) << c.cas;
    } else {
      // Not struck with the sixteenth: it costs one note at most, never the sixteenths' value.
      const std::vector<int32_t> lues = Durations(0, 0);
      ASSERT_EQ(lues.size(), attendues.size()) << c.cas;
      int32_t changees = 0;
      for (size_t k = 0; k < lues.size(); ++k) changees += lues[k] != attendues[k] ? 1 : 0;
      EXPECT_LE(changees, 1) << c.cas;
      EXPECT_NE(notes[8].PosMesure, notes[9].PosMesure) << c.cas;
    }
  }
}

TEST_F(Realignment, ABarThatFitsNoWayIsSearchedInBoundedCalls) {
  // Twelve-eight in two voices of eighths, and a head of the lower voice standing alone a third from every
  // other: no list of up to four changes fits the bar. The search went through each of them, some
  // millions of calls; the states that lead nowhere are searched once.
  NewModel(1, 1);
  Temps(0, 0, 12, 8);
  for (int16_t k = 0; k < 12; ++k) {
    const auto pos = static_cast<int16_t>(40 + 75 * k);
    AddVoiceNote(kDureeNoire, pos, 1, true);
    AddVoiceNote(kDureeNoire, pos, 1, false);
    if (k == 4) AddVoiceNote(kDureeNoire, static_cast<int16_t>(pos + 20), 1, false).Interligne = 11;
  }
  ASSERT_TRUE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(MeilleurScoreRecalage(), -1);
  EXPECT_EQ(Durations(0, 0), std::vector<int32_t>(25, kDureeCroche));
  EXPECT_LT(AppelsRecalage(), 20000);
}

TEST_F(Realignment, AbortStopsThePasses) {
  NewModel(1, 1);
  FourFour(0, 0);
  // Nine rests: the search tries dropping each, long enough to poll for the abort more than once.
  for (int16_t k = 0; k < 9; ++k) AddModelNote(0, 0, kDureeNoire, static_cast<int16_t>(k * 100)).Silence = 1;
  SetInterruption(true);
  EXPECT_FALSE(RecaleNotesMesure(Bar(0, 0)));
  EXPECT_EQ(Bar(0, 0)->NbNotes, 9);  // left as it was
  EXPECT_FALSE(RecaleAccords());
  EXPECT_FALSE(RecaleDivisionsTemporelles());
  EXPECT_FALSE(RecaleNotes());
}

}  // namespace
