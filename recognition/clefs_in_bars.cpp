// The clef changes printed inside a bar, between its notes: read where they stand, and held from there.
#include <algorithm>

#include "recognition/bars.h"
#include "recognition/page_list.h"
#include "recognition/staff_start.h"
#include "recognition/staff_table.h"

namespace {

// The x of the last kept note or rest of staff `portee` between the columns `depuis` and `fin`; `depuis`
// when none stands there.
int16_t DerniereNote(int16_t portee, int16_t depuis, int16_t fin) {
  const Portee* p = PorteeDeLaPage(portee);
  int16_t derniere = depuis;
  for (int16_t k = 0; k < p->NbNotes; ++k) {
    const NotePortee* n = NoteDe(portee, k);
    if (n->Etat != kNoteSupprimee && n->x > depuis && n->x < fin) derniere = std::max(derniere, n->x);
  }
  return derniere;
}

}  // namespace

// A clef printed among a bar's notes (a treble clef after two notes of the bass, before the next) holds
// from where it stands: the notes right of it read in it, those left of it in the clef before. It is
// looked for from the bar line up to the bar's last note, and a bar whose start reads a clef keeps that
// one. A clef with no note right of it once the heads read in its loop are gone (a treble clef's foot
// reads as a head) stands before the next bar line, and holds from that line, as LitClefsAvantBarres
// reads it; before the staff's last bar line it is the next staff's clef, said beforehand.
void LitClefsDansMesures(int16_t portee, float il) {
  if (ListePages.Config.RechercherClef != 2) return;
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t b = 0; b + 1 < p->NbMesures; ++b) {
    MesurePortee* m = MesureDe(portee, b);
    if (m->Cle.TypeClef != kClefAucune) continue;
    const int16_t fin = MesureDe(portee, static_cast<int16_t>(b + 1))->x;
    const int16_t derniere = DerniereNote(portee, m->x, fin);
    if (static_cast<float>(derniere - m->x) < il) continue;
    Armature a = m->Cle;
    if (!LitClefChangement(portee, m->x, static_cast<int16_t>(derniere - m->x), &a)) continue;
    if (DerniereNote(portee, a.PositionClefH, fin) > a.PositionClefH) {
      m->Cle = a;
      continue;
    }
    MesurePortee* suivante = MesureDe(portee, static_cast<int16_t>(b + 1));
    if (b + 2 >= p->NbMesures || suivante->Cle.TypeClef != kClefAucune) continue;
    suivante->Cle.TypeClef = a.TypeClef;
    suivante->Cle.GlypheClef = a.GlypheClef;
    suivante->Cle.ScoreClef = a.ScoreClef;
    suivante->Cle.PositionClefH = a.PositionClefH;
    suivante->Cle.PositionClefV = a.PositionClefV;
  }
}
