// Rest recognisers: the quarter rest by its profile, the hooked rests by strokes and hooks, the whole and half rests as blocks on a line.
#include <algorithm>
#include <cmath>

#include "recognition/profiles.h"
#include "recognition/reference_templates.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/verifier_support.h"

using namespace verif;

// Scores a graph as one of several rests, with 0 meaning rejected. Each recogniser first compares
// the graph's place with the staff's top line, in units of the interline il, and only then
// measures its shape. The quarter rest is matched against a reference outline, the hooked rests
// collect points for strokes and hooks, and the block rests pass or fail a row of size tests. A
// graph that gets through the early tests is marked with MarqueGraphe.
bool TestePositionSilence(int16_t x, int16_t y, float il) {
  const auto haut = static_cast<float>(static_cast<int32_t>(LigneHaut(x)));
  return haut - 0.5f * il <= y && y < haut + 1.5f * il;
}

// Linear rescaling with a floor: 1000 stays 1000, 450 becomes 480, 418 becomes 450, and 417
// becomes 449, which is returned as 0.
int16_t ScoreSoupir(int32_t brut) {
  const int64_t s = (static_cast<int64_t>(brut) - 450) * 520 / 550 + 480;
  const auto score = static_cast<int16_t>(s);
  return score < 450 ? 0 : score;
}

int16_t ReconnaitSoupir(Graphe* g, Point* position, float il) {
  if (!g || !TestePositionSilence(g->Bornes.left, g->Bornes.top, il) || g->NbRangees <= 2.0f * il) return 0;
  const auto haut = static_cast<float>(static_cast<int32_t>(LigneHaut(g->Bornes.left)));
  // With il 10 and the top line at 100, the graph's top must lie in 95 to 114 and its bottom in
  // 125 to 139.
  if (g->Bornes.bottom < haut + 2.5f * il || g->Bornes.bottom >= haut + 4.0f * il) return 0;
  int16_t *gauche = nullptr, *droite = nullptr;
  ProfilRangees(g, &gauche, &droite);
  int16_t score = 0;
  if (gauche && droite) {
    NormaliseProfil(gauche, droite, g->NbRangees);
    score = ScoreSoupir(ScorePaire(gauche, droite, g->NbRangees, LargeurGraphe(g), kContoursSoupir, il));
    if (score != 0) *position = CentreRect(g->Bornes);
  }
  LibereProfil(gauche);
  LibereProfil(droite);
  MarqueGraphe(g, 0);
  return score;
}

namespace {

// The x of a stroke at a row of its graph, along its slant (its end's x above or below it). A rest's stem
// slants down to the left: its foot lies left of its top and is no hook.
float XTraitEnRangee(const TraitVerticalGraphe& t, int16_t rangee) {
  // Rows beyond the stroke take the x of its nearer end. From (20, 0) to (10, 20), row 5 gives 20
  // - 10 * 5 / 20 = 17.5.
  if (t.y2 <= t.y1 || rangee <= t.y1) return t.x1;
  if (rangee >= t.y2) return t.x2;
  return t.x1 + static_cast<float>(t.x2 - t.x1) * static_cast<float>(rangee - t.y1) / static_cast<float>(t.y2 - t.y1);
}

}  // namespace

int16_t ReconnaitSilenceCrochets(Graphe* g, Point* position, int16_t n, float il, float hMin, float hMax,
                                 float rapport) {
  if (!g) return 0;
  // Strokes and hooks are measured on a separate graph taken from g's bounds, which is disposed
  // before returning; g itself is only marked.
  Graphe* f = ExtraitFormeRect(&g->Bornes, false, FourCC("Dfso"));
  if (!f) return 0;
  int32_t score = 0;
  if (TestePositionSilence(f->Bornes.left, f->Bornes.top, il) &&
      TesteDimensionsForme(f, 0.5f * il, 2.5f * il, hMin, hMax)) {
    score = 50;
    TraitVerticalGraphe* s = PlusLongTraitVertical(f);
    if (s) {
      if (CompteTraitsVerticauxGraphe(f) == 1) score += 50;
      if (std::fabs(LongueurTrait(s) - f->NbRangees) < 0.5f * il) score += 100;
      CompteSegmentsGraphe(f);
      const BouleGraphe* grosse = PlusGrosseBoule(f);
      if (grosse && grosse->Diametre > 0.6f * il) score -= 400;
      // The height to width ratio is cut to a whole number: 25 rows by 10 columns gives 2, which
      // costs nothing against a rapport of 2 and 500 against 3.
      const auto r = static_cast<float>(static_cast<int32_t>(f->NbRangees / static_cast<float>(LargeurGraphe(f))));
      score = static_cast<int32_t>(static_cast<float>(score) + 100.0f - 500.0f * std::fabs(r - rapport));
      score += 200 - 100 * std::abs(CompteTraitsEpaisGraphe(f) - n);
      int16_t crochets = 0;
      bool enHaut = false;
      for (const BouleGraphe* b = f->Boules; b; b = b->Suivant) {
        if (b->Diametre >= 0 && b->Diametre < 0.6f * il && b->x < XTraitEnRangee(*s, b->Rangee) - 0.3f * il) {
          ++crochets;
          if (b->Rangee <= il / 2.0f) enHaut = true;
        }
      }
      // An exact hook count earns 400, one off 200, two off nothing. With every other test met the
      // total is 900.
      score += 400 - 200 * std::abs(crochets - n);
      if (!enHaut) {
        bool trait = false;
        for (const TraitVerticalGraphe* t = f->TraitsVerticaux; t; t = t->Suivant)
          if (t->y1 <= il / 2.0f && t->y2 <= il) trait = true;
        if (!trait) score -= 400;
      }
    }
    *position = CentreRect(f->Bornes);
    MarqueGraphe(g, 0);
  }
  DisposeGraphe(f);
  return static_cast<int16_t>(std::clamp<int32_t>(score, -32000, 32000));
}

int16_t ReconnaitPause(Graphe* g, Point* position, int16_t ligne, float il) {
  if (!g) return 0;
  // ligne counts interlines down from the top line. With il 10, a block 6 high and 15 wide passes
  // the size tests, since 9 < 15 < 21 and 15 > 10.
  const auto yk = static_cast<int32_t>(LigneHaut(g->Bornes.left) + ligne * il);
  const int32_t centre = (g->Bornes.top + g->Bornes.bottom) / 2;
  if (!(std::abs(centre - yk) < 0.5f * il)) return 0;
  if (CompteTraitsEpaisGraphe(g) >= 3) return 0;
  const auto h = static_cast<float>(g->Bornes.bottom - g->Bornes.top);
  if (!(0.4f * il < h && h <= 0.75f * il)) return 0;
  const auto w = static_cast<float>(LargeurGraphe(g));
  if (!(1.5f * h < w && w < 3.5f * h && w > il)) return 0;
  if (Remplissage(g) < 80.0f) return 0;
  position->v = g->Bornes.bottom;
  position->h = g->Bornes.left;
  MarqueGraphe(g, 0);
  return 500;
}
