// Stem search: a note head chooses among the vertical lines near it, takes the stem kind, length and beam count, and types the line as its stem.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/page_list.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "recognition/vertical_lines.h"

uint16_t ChercheTige(int16_t portee, int16_t x, int16_t y, int16_t* longueur, int16_t* nbAccroches,
                     int16_t* numAccroche) {
  *nbAccroches = 0;
  *numAccroche = 0;
  const Portee* p = PorteeDeLaPage(portee);
  if (!p) return 0;
  const float I = InterlignePortee(portee, x);
  const ParametresReconnaissance& P = ReglagesReconnaissance();
  const auto gauche = static_cast<int32_t>(x - P.TigeToleranceX * I);
  const auto droite = static_cast<int32_t>(x + P.TigeToleranceX * I + I);
  const auto haut = static_cast<int32_t>(y - I * P.TigeToleranceY / 2.0f);
  const auto bas = static_cast<int32_t>(y + I * P.TigeToleranceY / 2.0f);
  const int32_t cx = (gauche + droite) / 2, cy = (haut + bas) / 2;
  const bool inverses = ListePages.Config.AutoriserCorpsInverse != 0;

  int32_t meilleursAccroches = -1;
  int32_t plusLongue = -32768;
  uint16_t type = 0;
  const LigneVerticale* choisie = nullptr;
  for (int16_t n = 0; n < p->NbLignesVerticales; ++n) {
    const LigneVerticale* l = LigneVerticaleDe(portee, n);
    if (l->NbAccroches < meilleursAccroches || l->x < gauche || l->x >= droite) continue;
    const bool aDroite = l->x > cx;
    const int32_t lh = l->Haut, lb = l->Haut + l->Hauteur;
    uint16_t k = 0;
    int32_t len = 0;
    if (haut <= lh && lh < bas) {
      k = aDroite ? kTigeBasDroite : kTigeBasGauche, len = lb - cy;
    } else if (haut <= lb && lb < bas) {
      k = aDroite ? kTigeHautDroite : kTigeHautGauche, len = cy - lh;
    } else if (lh < bas && lb >= haut) {
      // A line running on past the head both ways: its longer end is the stem. But where the stem that
      // end makes would stand on the wrong side of a head that is never reversed, and the line bears
      // beams, it is two stems end to end: the head's own, to its beams, and beyond the head the stem of
      // another voice's head set beside it a second away. The head's stem is the other end, when it is
      // as long as a stem.
      bool versBas = std::abs(lh - bas) <= std::abs(lb - haut);
      const int32_t autre = versBas ? cy - lh : lb - cy;
      if (!inverses && aDroite == versBas && l->NbAccroches > 0 && static_cast<float>(autre) >= 1.5f * I)
        versBas = !versBas;
      if (versBas)
        k = aDroite ? kTigeBasDroite : kTigeBasGauche, len = lb - cy;
      else
        k = aDroite ? kTigeHautDroite : kTigeHautGauche, len = cy - lh;
    }
    if (k == 0) continue;
    if (!inverses && (k == kTigeHautGauche || k == kTigeBasDroite)) continue;
    if (l->NbAccroches > meilleursAccroches) {
      meilleursAccroches = l->NbAccroches;
      choisie = l;
      type = k;
    }
    if (len > plusLongue) {
      plusLongue = len;
      type = k;
    }
  }
  if (!choisie) return 0;
  *longueur = static_cast<int16_t>(plusLongue);
  *nbAccroches = choisie->NbAccroches;
  *numAccroche = choisie->NumAccroche;
  const int16_t xChoisie = choisie->x;
  for (int16_t n = 0; n < p->NbLignesVerticales; ++n) {
    LigneVerticale* l = LigneVerticaleDe(portee, n);
    if (std::abs(l->x - xChoisie) <= I / 2.0f) l->Type = type;
  }
  return type;
}
