// The flag pass of the notes: for each filled head without a beam, the best flag candidate along its stem sets its flag count.
#include "recognition/interline_rect.h"
#include "recognition/note_details.h"
#include "recognition/note_pass_support.h"
#include "recognition/page_analysis.h"
#include "recognition/probable_chars.h"
#include "recognition/staff_record.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/progress.h"

using namespace passes;

// Gives filled heads of the current staff their flag count in DivDuree. TraiteCroches selects the
// heads whose count is still 0, and ChercheCrochetsNote searches a box laid along the stem, whose
// place depends on the stem kind. When no candidate reaches the tuned threshold, the count stays 0
// and the flag record is not written.
void ChercheCrochetsNote(int16_t note) {
  const int16_t portee = AnalysePage.PorteeCourante;
  NotePortee* n = NoteDe(portee, note);
  if (!n) return;
  n->DivDuree = 0;
  const float il = InterlignePortee(portee, n->x);
  const float x = n->x, y = n->y, h = n->HauteurQueue;
  const float w = FixeTaillePoliceMusique(portee, static_cast<int16_t>(n->Glyphe));
  const float bout = y - h;
  Rect r;
  switch (n->Queue) {
    // With y = 200, a stem of 35 and an interline of 10, the stem ends at row 165 and the box
    // covers rows 135 to 200.
    case kQueueNormale: r = RectLTRB(x + 0.5f * il, bout - 3.0f * il, x + 2.0f * il, y); break;
    case kQueueHautGauche: r = RectLTRB(x - 0.5f * il, bout - il, x + 0.5f * il, y); break;
    // This box takes a fixed four interlines below the head instead of the measured stem height.
    case kQueueBasse: r = RectLTRB(x - 0.5f * il, y, x + il, y + 4.0f * il); break;
    default: r = RectLTRB(x + w - 0.5f * il, y, x + w + 0.5f * il, y + h + il); break;
  }
  Point p{};
  int16_t score = 0, index = -1;
  const auto seuil = Tronque16(ReglagesReconnaissance().SeuilReconnaissanceCroche);
  const uint32_t code = MeilleurCarProb(true, &r, &p, &score, &index, seuil, {106, 107, 1000, 1002});
  if (!code) return;
  // Packs the row in the high 16 bits and the column in the low 16. The uint16_t casts keep a
  // negative column from spreading its sign into the row.
  n->Croches[0].Position = static_cast<uint32_t>(static_cast<uint16_t>(p.v)) << 16 | static_cast<uint16_t>(p.h);
  n->Croches[0].Score = score;
  // The last case can only be 1002, since the search accepts four codes and 0 has already
  // returned.
  n->DivDuree = code == 106 ? 1 : code == 107 ? 2 : code == 1000 ? 3 : 4;
}

int16_t TraiteCroches() {
  Trace("Traite croches");
  const Portee* p = PorteeDeLaPage(AnalysePage.PorteeCourante);
  if (!p) return 1;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    if (TesteInterruption()) return 0;
    const NotePortee* n = NoteDe(AnalysePage.PorteeCourante, i);
    // A nonzero count set earlier is kept, because the search would start by clearing it.
    if (n->Glyphe == static_cast<uint32_t>(kGlypheNoire) && n->DivDuree == 0) ChercheCrochetsNote(i);
  }
  return 1;
}
