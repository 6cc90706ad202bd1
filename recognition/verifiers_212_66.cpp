// Verifiers of symbol codes 212 (repeat the previous bar: a slash between two dots) and 66 (no check of its own).
#include "recognition/interline_rect.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/verifier_support.h"

using namespace verif;

bool EstGlyphe212(uint32_t code) { return code == 212; }

int16_t VerifieSymbole66(Graphe*, Point*, float) { return 0; }

int16_t VerifieSymbole212(Graphe* g, Point* position, float i) {
  if (!g) return 0;
  int16_t score = 0;
  const int16_t x = g->Bornes.left;
  const auto y0 = Tronque16(LigneHaut(x));
  const Rect sonde = RectLTRB(x, y0 + i, x + 2.0f * i, y0 + 3.0f * i);
  // The sign is the graph's own ink: a graph that stays out of its probe (a speck under the staff, a
  // slur's end) would read a neighbour there, the body of a clef change, as the sign.
  if (!SeRencontrent(g->Bornes, sonde)) {
    g->Compteur = 0;
    MarqueGraphe(g, 0);
    return 0;
  }
  Graphe* f = ExtraitFormeRect(&sonde, true, FourCC("DfRp"));
  if (!f) return 0;
  if (TesteDimensionsForme(f, 1.7f * i, 2.3f * i, 2.0f * i, 2.8f * i)) {
    // The shape's own blobs (its count is the one the shape caches).
    if (CompteSegmentsGraphe(f) >= 2) {
      const int16_t gauche = f->Bornes.left, droite = f->Bornes.right, h = f->NbRangees;
      BouleGraphe* a = ChercheSegmentProche(f, gauche, 0);
      BouleGraphe* b = ChercheSegmentProche(f, droite, h);
      if (a && b && a != b && a->Diametre > 0.3f * i && std::abs(a->Diametre - b->Diametre) < 0.3f * i) {
        const int16_t milieuX = static_cast<int16_t>((gauche + droite) / 2), milieuY = static_cast<int16_t>(h / 2);
        auto q1 = [&](const BouleGraphe* s) {
          return s->x >= gauche && s->x < milieuX && s->Rangee >= 0 && s->Rangee < milieuY;
        };
        auto q4 = [&](const BouleGraphe* s) {
          return s->x >= milieuX && s->x < droite && s->Rangee >= milieuY && s->Rangee < h;
        };
        // The stroke between the two corners crosses the middle of the box, so the other two quarters
        // hold ink too; two marks apart in opposite corners (a clef's dot and the flat beside it)
        // leave one of them empty.
        const int16_t milieuV = static_cast<int16_t>(f->Bornes.top + milieuY);
        const Rect q2{f->Bornes.top, milieuX, milieuV, droite};
        const Rect q3{milieuV, gauche, f->Bornes.bottom, milieuX};
        const bool traverse = EncreGrapheDansRect(f, q2) > 0 && EncreGrapheDansRect(f, q3) > 0;
        if (((q1(a) && q4(b)) || (q1(b) && q4(a))) && traverse) score = static_cast<int16_t>(score + 500);
      }
    }
    *position = CentreRect(f->Bornes);
  }
  g->Compteur = 0;
  // A graph outside its own probe would otherwise be asked again and again.
  MarqueGraphe(g, 0);
  DisposeGraphe(f);
  return score;
}
