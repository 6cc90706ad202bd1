// Accidentals of the notes: the one left of each new head, the grace-note accidentals, and the remaining ones given to the nearest heads on their right.
#include <cmath>

#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/probable_chars.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/error_reporting.h"
#include "services/progress.h"

namespace {

// Turns probable characters into accidentals on notes. Two functions look in a small box left of
// one given head, return the accidental found and remove its glyph from the table. The last sweeps
// a rectangle of the current staff and writes straight into the notes, so it must run after them
// to see just the glyphs they left. All three searches share this score threshold.
int16_t SeuilAlteration() { return Tronque16(ReglagesReconnaissance().SeuilReconnaissanceAlteration); }

// Accidental code of a note-scale glyph; -1 for another code.
int32_t CodeAlteration(uint32_t glyphe) {
  // The first code of each pair is searched for ordinary heads, the second for grace notes.
  switch (glyphe) {
    case 35:
    case 73: return kDiese;
    case 98:
    case 105: return kBemol;
    case 110:
    case 233: return kBecarre;
    default: return -1;
  }
}

}  // namespace

int32_t CalculeAlteration(int16_t portee, int16_t x, int16_t y, int16_t, int16_t* score, int16_t* graphe) {
  const float il = InterlignePortee(portee, x);
  const Rect r = RectLTRB(x - 2.0f * il, y - 0.5f * il, x, y + 0.5f * il);
  Point p{};
  int16_t index = -1;
  const uint32_t code = MeilleurCarProb(false, &r, &p, score, &index, SeuilAlteration(), {35, 98, 110});
  // With an interline of 20 and y = 100, the glyph's v must lie from 91 to 109.
  if (!code || !(std::abs(p.v - y) < 0.5f * il)) return kSansAlteration;
  const int32_t alteration = CodeAlteration(code);
  if (alteration < 0) {
    AfficheErreur("CalculeAlteration");
    return kSansAlteration;
  }
  // Read before the removal, while index still designates this glyph's record.
  if (graphe) *graphe = static_cast<int16_t>(CarProbDe(index)->Graphe);
  SupprimeCarProbGraphe(index);
  return alteration;
}

int32_t CalculeAlterationAppogiature(int16_t portee, int16_t x, int16_t y, int16_t position, int16_t* score,
                                     int16_t* graphe) {
  const float il = InterlignePortee(portee, x);
  const Rect r = RectLTRB(x - il, y - 0.5f * il, x, y + 0.5f * il);
  Point p{};
  int16_t index = -1;
  const uint32_t code = MeilleurCarProb(false, &r, &p, score, &index, SeuilAlteration(), {73, 105, 233});
  if (!code) return kSansAlteration;
  int16_t sienne = 0;
  if (!PositionNotePortee(portee, p.h, p.v, &sienne, true)) return kSansAlteration;
  // A grace note's accidental must fall on the very staff position of its head; pixel distance is
  // not enough.
  if (sienne != position) return kSansAlteration;
  const int32_t alteration = CodeAlteration(code);
  if (alteration < 0) {
    AfficheErreur("CalculeAlterationAppogiature");
    return kSansAlteration;
  }
  if (graphe) *graphe = static_cast<int16_t>(CarProbDe(index)->Graphe);
  SupprimeCarProb(index);
  return alteration;
}

int16_t TraiteAlteration(const Rect* rect) {
  Trace("Traite alteration");
  const int16_t portee = AnalysePage.PorteeCourante;
  const Portee* staff = PorteeDeLaPage(portee);
  if (!staff) return 1;
  for (;;) {
    if (TesteInterruption()) return 0;
    Point p{};
    int16_t score = 0, index = -1;
    // Nothing else in the loop removes the glyph, so its end relies on this call, with true, not
    // returning the same one again.
    const uint32_t code = MeilleurCarProb(true, rect, &p, &score, &index, SeuilAlteration(), {35, 98, 110});
    if (!code) return 1;
    const float il = InterlignePortee(portee, p.h);
    int32_t meilleur = 9999;
    NotePortee* cible = nullptr;
    for (int16_t i = 0; i < staff->NbNotes; ++i) {
      NotePortee* n = NoteDe(portee, i);
      if (n->Glyphe == static_cast<uint32_t>(kGlypheAppogiature) || n->Silence || n->Alteration != kSansAlteration ||
          !(std::abs(n->y - p.v) < 0.5f * il))
        continue;
      const int32_t dx = n->x - p.h;
      // Strict comparison: at equal distance the earlier note in the table wins.
      if (dx >= 0 && dx < meilleur) {
        meilleur = dx;
        cible = n;
      }
    }
    // With an interline of 20, a head 59 pixels away is accepted and one at 60 is not; the glyph
    // is then dropped.
    if (cible && meilleur < 3.0f * il) {
      cible->Alteration = static_cast<uint32_t>(CodeAlteration(code));
      cible->ProbAlteration = score;
    }
  }
}
