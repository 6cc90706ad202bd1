// The ornament pass: a mordent or trill above each note, else a staccato dot on the side away from the stem.
#include "recognition/note_details.h"
#include "recognition/note_pass_support.h"
#include "recognition/page_analysis.h"
#include "recognition/probable_chars.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "services/error_reporting.h"
#include "services/progress.h"

using namespace passes;

// Sets the effect of each sounding note of the current staff from the probable characters around
// it. TraiteEffets passes over rests and appoggiaturas and hands the others to CalculeEffetNote,
// which returns as soon as an ornament is found and otherwise tries the dot. An interruption makes
// the pass return 0, with the effects set so far left in place.
void CalculeEffetNote(int16_t note) {
  const int16_t portee = AnalysePage.PorteeCourante;
  NotePortee* n = NoteDe(portee, note);
  if (!n) return;
  const float il = InterlignePortee(portee, n->x);
  const float x = n->x, y = n->y;
  const float top = PosYLignePortee(portee, n->x);
  const bool monte = TigeMonte(n);
  // Rows grow downwards. With y = 200, a rising stem of 35 and an interline of 10, the box ends at
  // 155; the next line lifts it to the staff's top line if it would end lower.
  float b = monte ? (y - n->HauteurQueue) - il : y - il;
  if (b > top) b = top;
  Rect r = RectLTRB(x, b - 2.0f * il, x + 2.0f * il, b);
  Point p{};
  int16_t score = 0;
  const uint32_t code = MeilleurCarProb(true, &r, &p, &score, nullptr, 200, {109, 77, 181, 160, 96});
  switch (code) {
    case 0: break;
    case 109: n->Effet = kMordantSup; return;
    case 77: n->Effet = kMordantInf; return;
    case 181: n->Effet = kDblMordantSup; return;
    case 160: n->Effet = kDblMordantSup2; return;
    case 96: n->Effet = kTrille; return;
    default: AfficheErreur("CalculeEffetNote erreur"); return;
  }
  // Starting half an interline from the head's centre keeps most of the head out of the box.
  r = monte ? RectLTRB(x, y + 0.5f * il, x + 1.5f * il, y + 2.0f * il)
            : RectLTRB(x, y - 2.0f * il, x + 1.5f * il, y - 0.5f * il);
  // The dot must reach 500 where the ornaments needed 200.
  if (MeilleurCarProb(true, &r, &p, &score, nullptr, 500, {46})) n->Effet = kStaccato;
}

int16_t TraiteEffets() {
  Trace("Traite effets");
  const Portee* p = PorteeDeLaPage(AnalysePage.PorteeCourante);
  if (!p) return 1;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    if (TesteInterruption()) return 0;
    const NotePortee* n = NoteDe(AnalysePage.PorteeCourante, i);
    if (n->Glyphe != static_cast<uint32_t>(kGlypheAppogiature) && !n->Silence) CalculeEffetNote(i);
  }
  return 1;
}
