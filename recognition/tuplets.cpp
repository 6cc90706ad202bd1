// The tuplet pass: a tuplet number beyond the stem end or above the head of a beamed note, copied to its whole beam group.
#include "recognition/note_details.h"
#include "recognition/note_pass_support.h"
#include "recognition/page_analysis.h"
#include "recognition/page_list.h"
#include "recognition/probable_chars.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "services/progress.h"

using namespace passes;

namespace {

int16_t ValeurTuplet(uint32_t code) {
  // The position gives the number: 163 stands at index 3 - 1 = 2 and yields 3, 164 at index 5
  // yields 6. A code not listed yields 0.
  constexpr uint32_t kCodes[9] = {193, 170, 163, 162, 176, 164, 166, 165, 187};
  for (int16_t k = 0; k < 9; ++k)
    if (kCodes[k] == code) return static_cast<int16_t>(k + 1);
  return 0;
}

// The stems of a beam group: its kept notes, a chord's heads (closer than half an interline) counted once.
int16_t NbTigesGroupe(int16_t portee, int16_t accroche, float il) {
  const Portee* staff = PorteeDeLaPage(portee);
  int16_t tiges = 0;
  // Far to the left of any note, so the first kept note is counted as a stem.
  float derniere = -1.0e9f;
  for (int16_t i = 0; i < staff->NbNotes; ++i) {  // the notes are sorted by x
    const NotePortee* autre = NoteDe(portee, i);
    if (autre->Accroche != accroche || autre->Etat == kNoteSupprimee || autre->Silence) continue;
    // The gap is measured from the previous kept head, not from the chord's first. With il = 10,
    // heads at 100, 104, 108 and 130 make two stems.
    if (static_cast<float>(autre->x) - derniere >= il / 2.0f) ++tiges;
    derniere = static_cast<float>(autre->x);
  }
  return tiges;
}

}  // namespace

void TraiteTupletNote(int16_t note) {
  const int16_t portee = AnalysePage.PorteeCourante;
  NotePortee* n = NoteDe(portee, note);
  if (!n) return;
  const float il = InterlignePortee(portee, n->x);
  const float x = n->x, y = n->y;
  Rect premier, second;
  // Rows grow downwards, so a rising stem ends at a smaller y. With il = 10, y = 200 and a stem of
  // 35, the tip is at 165; the first box covers rows 125 to 155 and the second, on the far side of
  // the head, 210 to 220.
  if (TigeMonte(n)) {
    const float bout = y - n->HauteurQueue;
    premier = RectLTRB(x - il, bout - 4.0f * il, x + 2.0f * il, bout - il);
    second = RectLTRB(x - il, y + il, x + 2.0f * il, y + 2.0f * il);
  } else {
    const float bout = y + n->HauteurQueue;
    premier = RectLTRB(x - il, bout + il, x + 2.0f * il, bout + 3.0f * il);
    second = RectLTRB(x - il, y - 2.0f * il, x + 2.0f * il, y - il);
  }
  Point p{};
  int16_t score = 0;
  uint32_t code = MeilleurCarProb(true, &premier, &p, &score, nullptr, 600, {163, 162, 176, 164});
  // The head side is searched only when the stem side gives nothing.
  if (!code) code = MeilleurCarProb(true, &second, &p, &score, nullptr, 600, {163, 162, 176, 164});
  if (!code) return;
  const int16_t valeur = ValeurTuplet(code);
  // A number larger than its group has stems is refused, such as a 3 by two beamed notes. Tuplet
  // then stays 0, and the group's next note can still search.
  if (n->Accroche > 0 && NbTigesGroupe(portee, n->Accroche, il) < valeur) return;
  n->ProbTuplet = score;
  n->Tuplet = valeur;
  if (n->Accroche > 0) {
    const Portee* staff = PorteeDeLaPage(portee);
    for (int16_t i = 0; i < staff->NbNotes; ++i) {
      NotePortee* autre = NoteDe(portee, i);
      // Every record of the group is marked, including the deleted notes and rests that the stem
      // count leaves out.
      if (autre->Accroche == n->Accroche) {
        autre->Tuplet = n->Tuplet;
        autre->ProbTuplet = n->ProbTuplet;
      }
    }
  }
}

int16_t TraiteTuplets() {
  if (!ListePages.Config.AutoriserTuplets) return 1;
  Trace("Traite Tuplets");
  const Portee* p = PorteeDeLaPage(AnalysePage.PorteeCourante);
  if (!p) return 1;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    // An interruption stops the pass with 0; notes already marked keep their tuplet.
    if (TesteInterruption()) return 0;
    const NotePortee* n = NoteDe(AnalysePage.PorteeCourante, i);
    // Testing Tuplet here skips the notes a group copy has already filled, so a number found from
    // one note is not searched again from the others.
    if (n->Glyphe == static_cast<uint32_t>(kGlypheNoire) && n->Tuplet == 0 && n->Accroche != 0) TraiteTupletNote(i);
  }
  return 1;
}
