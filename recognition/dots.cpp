// The dot pass: up to two augmentation dots right of each note, the quarter rest's dot at the staff's middle line.
#include <cmath>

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

void TrouvePointes(int16_t note) {
  const int16_t portee = AnalysePage.PorteeCourante;
  NotePortee* n = NoteDe(portee, note);
  if (!n) return;
  const float il = InterlignePortee(portee, n->x);
  const float x = n->x, y = n->y;
  const float w = FixeTaillePoliceMusique(portee, static_cast<int16_t>(n->Glyphe));
  Rect r;
  if (n->Glyphe == static_cast<uint32_t>(kGlypheSoupir)) {
    const float milieu = PosYLignePortee(portee, n->x) + 1.5f * il;
    r = RectLTRB(x + w - 0.5f * il, milieu - 0.25f * il, x + w + 0.5f * il, milieu + 0.25f * il);
  } else {
    r = RectLTRB(x + w, y - 0.8f * il, x + w + 2.0f * il, y + 0.6f * il);
  }
  const auto seuil = Tronque16(ReglagesReconnaissance().SeuilReconnaissancePointe);
  int16_t nb = 0, premierY = 0;
  const auto cherche = [&](const Rect& zone) {
    while (nb < 2) {
      Point p{};
      int16_t score = 0, index = -1;
      if (!MeilleurCarProb(false, &zone, &p, &score, &index, seuil, {46})) break;
      if (nb == 1 && std::abs(p.v - premierY) > 0.5f * il) break;
      if (nb == 0) premierY = p.v;
      ++nb;
      n->ProbPointe = score;
      SupprimeCarProb(index);
    }
  };
  cherche(r);
  // A head on a line may have its dot in the space below, as a lower voice's has: half an interline under
  // the head's centre, and on a page rendered at twelve pixels an interline a little more, past the
  // rectangle's foot. A head on a line that found no dot in the rectangle looks in the strip under it.
  if (nb == 0 && !n->Silence && n->Interligne % 2 == 0)
    cherche(RectLTRB(x + w, y + 0.6f * il, x + w + 2.0f * il, y + 0.8f * il));
  n->Pointes = static_cast<uint32_t>(nb);
}

int16_t TraitePointes() {
  Trace("Traite pointes");
  const Portee* p = PorteeDeLaPage(AnalysePage.PorteeCourante);
  if (!p) return 1;
  for (int16_t i = 0; i < p->NbNotes; ++i) {
    if (TesteInterruption()) return 0;
    const NotePortee* n = NoteDe(AnalysePage.PorteeCourante, i);
    // A note already taken away is no note: the dot right of it belongs to the head kept there.
    if (n->Etat != kNoteSupprimee && n->Glyphe != static_cast<uint32_t>(kGlypheAppogiature)) TrouvePointes(i);
  }
  return 1;
}
