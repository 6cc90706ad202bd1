// Verifiers of the common-time and cut-time signs.
#include "recognition/profiles.h"
#include "recognition/reference_templates.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/verifier_support.h"
#include "toolkit/base/memory.h"

using namespace verif;

// Extracts the shape from a box two il wide and high, one il below LigneHaut, and compares its
// left and right outlines with the reference pair for the code. position is set only when both
// profiles exist.
int16_t VerifieChiffrageAbrege(Graphe* g, uint32_t code, Point* position, float il) {
  if (!g) return 0;
  const float haut = LigneHaut(g->Bornes.left);
  const Rect r = RectLTRB(g->Bornes.left, haut + il, g->Bornes.left + 2.0f * il, haut + 3.0f * il);
  Graphe* f = ExtraitFormeRect(&r, true, FourCC("DefC"));
  MarqueGraphe(g, 0);
  if (!f) return 0;
  const bool coupe = code == 67;
  // With il = 10, code 67 accepts about 22 to 52 rows, other codes about 18 to 24.
  const float hMin = coupe ? px(2.2f * il) : px(1.8f * il);
  const float hMax = coupe ? px(5.2f * il) : px(2.4f * il);
  int16_t score = 0;
  if (TesteDimensionsForme(f, 0.5f * il, 2.5f * il, hMin, hMax)) {
    int16_t *gauche = nullptr, *droite = nullptr;
    ProfilRangees(f, &gauche, &droite);
    if (gauche && droite) {
      NormaliseProfil(gauche, droite, f->NbRangees);
      const int32_t s = ScorePaire(gauche, droite, f->NbRangees, LargeurGraphe(f),
                                   kContoursChiffrageAbrege[coupe ? 1 : 0], il);
      // Maps 300 to 500 and 1000 to 1000. No floor applies: 0 still gives 286.
      score = static_cast<int16_t>((s - 300) * 500 / 700 + 500);
      *position = CentreRect(f->Bornes);
    }
    LibereProfil(gauche);
    LibereProfil(droite);
  }
  DisposeGraphe(f);
  return score;
}
