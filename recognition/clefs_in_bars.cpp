// The clef changes printed inside a bar, between its notes: read where they stand, and held from there.
#include <algorithm>
#include <array>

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

void CopieClef(const Armature& de, Armature* vers) {
  vers->TypeClef = de.TypeClef;
  vers->GlypheClef = de.GlypheClef;
  vers->ScoreClef = de.ScoreClef;
  vers->PositionClefH = de.PositionClefH;
  vers->PositionClefV = de.PositionClefV;
}

ClefMesure ClefDe(const Armature& a) {
  return {a.PositionClefV, a.PositionClefH, a.GlypheClef, a.ScoreClef, a.TypeClef};
}

// A bar's clefs, put left to right: the first is its Cle's (whose key and time stay as read at its bar
// line), the next ones its further changes.
void RangeClefs(MesurePortee* m, Armature* clefs, size_t nb) {
  std::stable_sort(clefs, clefs + nb,
                   [](const Armature& a, const Armature& b) { return a.PositionClefH < b.PositionClefH; });
  CopieClef(clefs[0], &m->Cle);
  for (size_t k = 0; k < static_cast<size_t>(kNbClefsSuivantes); ++k)
    m->ClefsSuivantes[k] = k + 1 < nb ? ClefDe(clefs[k + 1]) : ClefMesure{};
}

}  // namespace

// A clef printed among a bar's notes (a treble clef after two notes of the bass, before the next) holds
// from where it stands: the notes right of it read in it, those left of it in the clef before. Every
// clef is looked for from the bar line up to the bar's last note, and a bar may change its clef more
// than once (a treble clef at its start, a bass clef among its notes): each is kept in its place. A
// clef with no note right of it once the heads read in its loop are gone (a treble clef's foot reads as
// a head) stands before the next bar line, and holds from that line, as LitClefsAvantBarres reads it;
// before the staff's last bar line it is the next staff's clef, said beforehand.
void LitClefsDansMesures(int16_t portee, float il) {
  if (ListePages.Config.RechercherClef != 2) return;
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t b = 0; b + 1 < p->NbMesures; ++b) {
    MesurePortee* m = MesureDe(portee, b);
    const int16_t fin = MesureDe(portee, static_cast<int16_t>(b + 1))->x;
    const int16_t derniere = DerniereNote(portee, m->x, fin);
    if (static_cast<float>(derniere - m->x) < il) continue;
    // The bar's clefs: the one its start read, then each change read among its notes, whichever scores
    // best first, as many as the bar holds; and a clef that stands after its last note.
    std::array<Armature, 1 + kNbClefsSuivantes> clefs{};
    size_t nb = 0;
    if (m->Cle.TypeClef != kClefAucune) clefs[nb++] = m->Cle;
    Armature apres{};
    bool avantBarre = false;
    const auto largeur = static_cast<int16_t>(derniere - m->x);
    for (Armature a = m->Cle; nb < clefs.size() && LitClefChangement(portee, m->x, largeur, &a);) {
      if (DerniereNote(portee, a.PositionClefH, fin) > a.PositionClefH) {
        clefs[nb++] = a;
      } else if (!avantBarre || a.PositionClefH > apres.PositionClefH) {
        apres = a;
        avantBarre = true;
      }
    }
    if (nb > 0) RangeClefs(m, clefs.data(), nb);
    MesurePortee* suivante = MesureDe(portee, static_cast<int16_t>(b + 1));
    if (!avantBarre || b + 2 >= p->NbMesures || suivante->Cle.TypeClef != kClefAucune) continue;
    CopieClef(apres, &suivante->Cle);
  }
}
