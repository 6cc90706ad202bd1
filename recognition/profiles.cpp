// Shape profiles and scoring: outlines from run lists, normalisation, elastic outline comparison and run-count patterns.
#include "recognition/profiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "recognition/interline_rect.h"
#include "toolkit/base/memory.h"

namespace {

// Turns a shape's runs into outlines of its edges and scores them against reference outlines, and
// also scores how run counts follow one another down the rows. The outline path has a fixed order:
// ProfilColonnes or ProfilRangees, then NormaliseProfil, then ScorePaire, because ScoreContour
// expects distances inwards from the sides. New arrays hold -1 for no ink, which NormaliseProfil
// replaces. TauxRemplissage and ScoreMotifRuns read the graph directly and need no outline.
int16_t* NouveauTableau(int32_t n) {
  auto* t = reinterpret_cast<int16_t*>(NewPtr(static_cast<uint32_t>(std::max(n, 1)) * sizeof(int16_t)));
  if (t) std::fill(t, t + std::max(n, 1), static_cast<int16_t>(-1));
  return t;
}

}  // namespace

// Rows are walked from the top, so the first run over a column fixes haut and each later one
// overwrites bas. Runs with Pris set are left out here, whereas ProfilRangees counts them.
void ProfilColonnes(const Graphe* f, int16_t** haut, int16_t** bas) {
  *haut = *bas = nullptr;
  if (!f) return;
  const int16_t w = LargeurGraphe(f);
  *haut = NouveauTableau(w);
  if (!*haut) return;
  *bas = NouveauTableau(w);
  // haut stays allocated when bas fails, so the caller must release it even then.
  if (!*bas) return;
  for (int16_t r = 0; r < f->NbRangees; ++r) {
    const RangeeGraphe& rangee = f->Rangees[r];
    for (int16_t k = 0; k < rangee.NbRuns; ++k) {
      const RunGraphe& run = rangee.Runs[k];
      if (run.Pris) continue;
      // Subtracting Bornes.left turns image x into a column index. Centre 10 with Longueur 4
      // covers 8 to 12, one column more than its length, so the clamps are needed to stay inside
      // the array.
      const int32_t debut = std::max<int32_t>(run.Centre - run.Longueur / 2 - f->Bornes.left, 0);
      const int32_t fin = std::min<int32_t>(run.Centre + run.Longueur / 2 - f->Bornes.left, w - 1);
      for (int32_t c = debut; c <= fin; ++c) {
        if ((*haut)[c] < 0) (*haut)[c] = r;
        (*bas)[c] = r;
      }
    }
  }
}

void ProfilRangees(const Graphe* f, int16_t** gauche, int16_t** droite) {
  *gauche = *droite = nullptr;
  if (!f) return;
  int16_t* g = NouveauTableau(f->NbRangees);
  int16_t* d = NouveauTableau(f->NbRangees);
  if (!g || !d) {
    if (g) DisposePtr(reinterpret_cast<Ptr>(g));
    if (d) DisposePtr(reinterpret_cast<Ptr>(d));
    return;
  }
  for (int16_t r = 0; r < f->NbRangees; ++r) {
    const RangeeGraphe& rangee = f->Rangees[r];
    for (int16_t k = 0; k < rangee.NbRuns; ++k) {
      const RunGraphe& run = rangee.Runs[k];
      const auto debut = static_cast<int16_t>(run.Centre - run.Longueur / 2);
      const auto fin = static_cast<int16_t>(run.Centre + run.Longueur / 2);
      // A negative g[r] means no run seen yet; d[r] needs no such test, since any run end exceeds
      // its initial -1.
      if (g[r] < 0 || debut < g[r]) g[r] = debut;
      if (fin > d[r]) d[r] = fin;
    }
  }
  *gauche = g;
  *droite = d;
}

// For example {12, 10, -1} and {20, 22, -1} give lo 10 and hi 22, and both arrays become {2, 0,
// 0}. Without any ink both end up all zeros.
void NormaliseProfil(int16_t* premier, int16_t* second, int16_t n) {
  if (n <= 0) return;
  int16_t lo = 9999, hi = 0;
  for (int16_t i = 0; i < n; ++i) {
    if (premier[i] >= 0) lo = std::min(lo, premier[i]);
    hi = std::max(hi, second[i]);
  }
  // One pass per edge; a missing value copies its left neighbour.
  auto passe = [n](int16_t* t, auto valeur) {
    for (int16_t i = 0; i < n; ++i) {
      if (t[i] >= 0) {
        t[i] = valeur(t[i]);
      } else if (i >= 1) {
        // The left neighbour has already been converted, so it is copied without applying valeur
        // again.
        t[i] = t[i - 1];
      } else {
        t[i] = 0;
        // A gap at the start has no left neighbour: it takes the first inked value, which the rest
        // of the gap then copies.
        for (int16_t j = 1; j < n; ++j) {
          if (t[j] >= 0) {
            t[i] = valeur(t[j]);
            break;
          }
        }
      }
    }
  };
  passe(premier, [lo](int16_t v) { return static_cast<int16_t>(v - lo); });
  passe(second, [hi](int16_t v) { return static_cast<int16_t>(hi - v); });
}

// Tries dropping b values at the start and a at the end, each below a quarter interline, so a
// ragged end does not spoil the match. What is left is stretched to the reference's N samples and
// the smallest weighted difference is kept. With an interline of 20, a and b run from 0 to 4.
int16_t ScoreContour(const int16_t* profil, int16_t n, int16_t m, const ContourReference* ref, const int16_t* poids,
                     float interligne) {
  if (!profil || !ref || !poids || n <= 0 || ref->NbEchantillons <= 0) return 0;
  const int32_t s = static_cast<int32_t>(0.25f * interligne);
  const int32_t N = ref->NbEchantillons;
  double meilleur = 999999.0;
  int32_t compte = 1;
  double f = 0.0;
  for (int32_t a = 0; a < s; ++a) {
    for (int32_t b = 0; b < s; ++b) {
      const int32_t len = n - b - a;
      if (len <= 0) continue;
      f = static_cast<double>(N) / len;
      const double pas = static_cast<double>(len) / N;
      double somme = 0.0;
      for (int32_t k = 0; k < N; ++k) {
        const double p = b + k * pas;
        int32_t i = static_cast<int32_t>(p);
        double t = p - i;
        if (i >= n) i = n - 1, t = 0.0;
        // Values are scaled by the same factor f as the length, so the shape keeps its
        // proportions. A sample falling between two values is interpolated, except at the last
        // one, which has no successor.
        const double valeur = (t != 0.0 && i < n - 1) ? profil[i] * f * (1.0 - t) + profil[i + 1] * f * t
                                                      : profil[i] * f;
        somme += std::fabs(valeur - ref->Echantillons[k]) * poids[k] / 100.0;
      }
      if (somme < meilleur) meilleur = somme, compte = N;
    }
  }
  const double diviseur = compte * f * m;
  // f is still 0 when no trim could be tried, as with an interline under 4, and the score is then
  // 0 instead of a division by zero.
  if (diviseur <= 0.0) return 0;
  // With N 20, n 10, m 10 and no trim, f is 2 and the divisor 400; a summed difference of 20 then
  // costs 100 and leaves 400.
  const double score = 500.0 - meilleur * 2000.0 / diviseur;
  return score <= 0.0 ? 0 : Tronque16(score);
}

// Each edge finds its own best trim, and a failed edge adds 0 without cancelling the other.
int16_t ScorePaireContours(const int16_t* premier, const int16_t* second, int16_t n, int16_t m,
                           const ContourReference* r1, const ContourReference* r2, const int16_t* p1,
                           const int16_t* p2, float interligne) {
  return static_cast<int16_t>(ScoreContour(premier, n, m, r1, p1, interligne) +
                              ScoreContour(second, n, m, r2, p2, interligne));
}

int16_t ScorePaire(const int16_t* premier, const int16_t* second, int16_t n, int16_t m, const PaireContours& paire,
                   float interligne) {
  return ScorePaireContours(premier, second, n, m, &paire.Premier, &paire.Second, paire.Poids1, paire.Poids2,
                            interligne);
}

float TauxRemplissage(const Graphe* g) {
  if (!g) return 0.0f;
  const int32_t aire = LargeurGraphe(g) * g->NbRangees;
  if (aire <= 0) return 0.0f;
  return 100.0f * static_cast<float>(g->NbPixels) / static_cast<float>(aire);
}

namespace {

bool Satisfait(const ElementMotifRuns& e, int16_t nbRuns) {
  switch (e.Condition) {
    case kMotifMoinsDe: return nbRuns < e.NbRuns;
    case kMotifExactement: return nbRuns == e.NbRuns;
    default: return nbRuns > e.NbRuns;
  }
}

// Returns the best weight that can be kept from element e on, starting at rangee. Each element is
// either matched to a stretch of rows at no cost or skipped for its Poids, and both ways are
// explored.
int32_t Correspond(const Graphe* f, int32_t rangee, const ElementMotifRuns* e, int32_t budget, int32_t meilleur,
                   int32_t echelle) {
  // A branch already below the best result is cut; its 0 cannot win, since the caller takes the
  // maximum.
  if (budget < meilleur) return 0;
  if (e->Condition == kMotifFin) return budget;
  const int32_t n = f->NbRangees;
  // Lengths follow the scale: LongueurMin 50 at a scale of 20 asks for 10 rows.
  const int32_t minimum = echelle * e->LongueurMin / 100;
  const int32_t maximum = echelle * e->LongueurMax / 100;
  // The first stretch satisfying the condition that is long enough.
  int32_t debut = -1, q = 0;
  for (int32_t r = rangee; r < n;) {
    if (!Satisfait(*e, f->Rangees[r].NbRuns)) {
      ++r;
      continue;
    }
    int32_t fin = r;
    while (fin < n && Satisfait(*e, f->Rangees[fin].NbRuns)) ++fin;
    // fin: the failing row, or n when the stretch reaches the last row.
    if (fin - r >= minimum) {
      debut = r;
      // The row that ends the stretch is consumed too, so the next element starts after it, and
      // the maximum test counts it. Rows 3 to 7 ended by row 8 give q 9 and a length of 6, though
      // the minimum was tested on 5.
      q = fin < n ? fin + 1 : n;
      break;
    }
    r = fin;
  }
  if (debut >= 0 && q - debut <= maximum) {
    const int32_t r = Correspond(f, q, e + 1, budget, meilleur, echelle);
    meilleur = std::max(meilleur, r);
  }
  // Skipping leaves the row where it was, so the next element may match the rows this one did not
  // use.
  const int32_t saute = Correspond(f, rangee, e + 1, budget - e->Poids, meilleur, echelle);
  return std::max(saute, meilleur);
}

}  // namespace

int32_t ScoreMotifRuns(const Graphe* f, const ElementMotifRuns* motif, int32_t scoreTotal, float echelle) {
  if (!f || !motif) return 0;
  int32_t total = 0;
  for (const ElementMotifRuns* e = motif; e->Condition != kMotifFin; ++e) total += e->Poids;
  if (total == 0) return 0;
  const int32_t m = Correspond(f, 0, motif, total, 0, static_cast<int32_t>(echelle));
  // With weights 50, 30 and 20, missing only the last keeps 80 of 100, so a scoreTotal of 500
  // gives 400. The product is taken in 64 bits to avoid overflow.
  return static_cast<int32_t>(static_cast<int64_t>(m) * scoreTotal / total);
}
