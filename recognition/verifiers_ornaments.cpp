// Verifiers of the mordents, the augmentation dot and the repeat signs.
#include <algorithm>
#include <cmath>

#include "recognition/profiles.h"
#include "recognition/reference_templates.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/verifier_support.h"

using namespace verif;

namespace {

// Size limits for one mordent code, as multiples of the il given to the verifier. With il = 10,
// code 109 takes widths of 9 to 15 and heights of 4 to 8.
struct LimitesMordant {
  uint32_t code;
  float wMin, wMax, hMin, hMax, rapport;  // rapport 0: no width-to-height test
};

// A row's index also picks the reference outlines in kContoursMordants, so both tables must keep
// the same order.
constexpr LimitesMordant kLimitesMordants[4] = {
    {109, 0.9f, 1.5f, 0.4f, 0.8f, 1.5f},
    {77, 0.9f, 1.5f, 1.0f, 1.5f, 0.0f},
    {181, 1.5f, 2.5f, 0.4f, 0.8f, 2.0f},
    {160, 1.5f, 2.5f, 1.0f, 1.5f, 0.0f},
};

}  // namespace

int16_t VerifieMordant(Graphe* g, uint32_t code, Point* position, float il) {
  if (!g) return 0;
  int k = 0;
  while (k < 4 && kLimitesMordants[k].code != code) ++k;
  // An unknown code, or a graph whose top isn't more than one il above LigneHaut, scores 0 before
  // MarqueGraphe is reached.
  if (k == 4 || !(g->Bornes.top < LigneHaut(g->Bornes.left) - il)) return 0;
  const LimitesMordant& l = kLimitesMordants[k];
  const Rect r = RectLTRB(g->Bornes.left - 2, g->Bornes.top - 2, g->Bornes.right + 1.5f * il, g->Bornes.bottom + 2);
  Graphe* f = ExtraitFormeRect(&r, true, FourCC("DfMo"));
  MarqueGraphe(g, 0);
  if (!f) return 0;
  int16_t score = 0;
  const float w = LargeurGraphe(f), h = f->NbRangees;
  // The ratio is tested on the extracted shape, not on g: code 109 at a height of 8 needs a width
  // of at least 12.
  if (TesteDimensionsForme(f, l.wMin * il, l.wMax * il, l.hMin * il, l.hMax * il) &&
      (l.rapport == 0.0f || w >= l.rapport * h)) {
    int16_t *haut = nullptr, *bas = nullptr;
    // The outline of all the shape's ink: runs taken by the stroke walks of
    // earlier recognisers on its graphs must not open holes in it.
    EffaceMarquesRuns(f);
    ProfilColonnes(f, &haut, &bas);
    if (haut && bas) {
      NormaliseProfil(haut, bas, LargeurGraphe(f));
      score = ScorePaire(haut, bas, LargeurGraphe(f), f->NbRangees, kContoursMordants[k], il);
      // A weak match drops to 0 but position is still written, so only the score tells whether the
      // mordent was found.
      if (score < 500) score = 0;
      *position = CentreRect(f->Bornes);
    }
    LibereProfil(haut);
    LibereProfil(bas);
  }
  DisposeGraphe(f);
  return score;
}

int16_t VerifiePoint(Graphe* g, Point* position, float il) {
  if (!g || !g->Marque) return 0;
  const Rect r = RectLTRB(g->Bornes.left - 0.1f * il, g->Bornes.top - 0.2f * il, g->Bornes.left + 0.5f * il,
                          g->Bornes.top + 0.5f * il);
  Graphe* f = ExtraitFormeRect(&r, false, FourCC("Dfpo"));
  if (!f) return 0;
  int16_t score = 0;
  const int32_t aireGraphe = static_cast<int32_t>(LargeurGraphe(g)) * g->NbRangees;
  const int32_t aireForme = static_cast<int32_t>(LargeurGraphe(f)) * f->NbRangees;
  const auto w = static_cast<float>(LargeurGraphe(f)), h = static_cast<float>(f->NbRangees);
  const auto bas = static_cast<float>(px(0.22f * il)), haut = static_cast<float>(px(0.6f * il));
  // g's box must cover more than half the area of the shape's box. The sum test refuses a shape
  // that is at the upper limit both ways, and h > 0 protects the division below.
  if (2 * aireGraphe > aireForme && w >= bas && w <= haut && h >= bas && h <= haut && w + h < 2.0f * haut && h > 0) {
    // Squareness counts first, then closeness to 0.4 il each way. With il = 10, a 4 by 4 shape
    // gets 900; 5 wide by 4 high gets 700 - 125 + 200 - 50 = 725.
    auto s = static_cast<int32_t>(700.0f - 500.0f * std::fabs(w - h) / h);
    s = static_cast<int32_t>(static_cast<float>(s) + 200.0f - 50.0f * std::fabs(w - 0.4f * il) -
                             50.0f * std::fabs(h - 0.4f * il));
    score = static_cast<int16_t>(std::clamp<int32_t>(s, -32000, 32000));
    position->h = static_cast<int16_t>(g->Bornes.left + LargeurGraphe(f) / 2);
    position->v = static_cast<int16_t>(g->Bornes.top + g->NbRangees / 2);
    // Reached only when the size tests pass; a refused graph goes through no MarqueGraphe call
    // here.
    MarqueGraphe(g, 0);
  }
  DisposeGraphe(f);
  return score;
}

// Scores a thick, well-filled bar by what stands beside it, in a strip two il wide: on its right
// for code 93, on its left for other codes.
int16_t VerifieRupture(Graphe* g, uint32_t code, Point* position, float il) {
  if (!g) return 0;
  if (!TesteDimensionsForme(g, 0.5f * il, 2.5f * il, 3.5f * il, 12.0f * il) || Remplissage(g) < 80.0f) return 0;
  MarqueGraphe(g, 0);
  int32_t score = 100;
  const bool droite = code == 93;
  const float haut = LigneHaut(g->Bornes.left);
  const float x0 = droite ? g->Bornes.right : g->Bornes.left - 2.0f * il;
  const float x1 = droite ? g->Bornes.right + 2.0f * il : g->Bornes.left;
  const Rect points = RectLTRB(x0, haut + il, x1, haut + 3.0f * il);
  const Rect barre = RectLTRB(x0, g->Bornes.top, x1, g->Bornes.bottom);
  int16_t n = 0;
  bool fine = false;
  for (int16_t i = 0; i < NbGraphes; ++i) {
    Graphe* autre = GrapheDeTable(i);
    if (!autre || autre == g) continue;
    // The segment count is tested before the diameter, so Boules is read only for a graph of one
    // segment.
    if (SeRencontrent(autre->Bornes, points) && CompteSegmentsGraphe(autre) == 1 &&
        autre->Boules->Diametre >= 0.2f * il && autre->Boules->Diametre <= 0.9f * il)
      ++n;
    // The thin bar must be marked and match g's height within 0.2 il; the 32000 limit leaves the
    // height to that comparison.
    if (!fine && autre->Marque && SeRencontrent(autre->Bornes, barre) &&
        TesteDimensionsForme(autre, 0.2f * il, 0.5f * il, 0.0f, 32000.0f) &&
        std::fabs(autre->NbRangees - (barre.bottom - barre.top)) <= 0.2f * il && Remplissage(autre) > 50.0f)
      fine = true;
  }
  // Two dots score best: 500, or 900 with the thin bar. Five dots without it give -100, so the
  // result can be negative.
  score += 400 - 200 * std::abs(n - 2);
  if (fine) score += 400;
  position->v = g->Bornes.bottom;
  position->h = g->Bornes.left;
  return static_cast<int16_t>(score);
}

int16_t VerifieRuptureVide(Graphe*, Point*, float) { return 0; }
