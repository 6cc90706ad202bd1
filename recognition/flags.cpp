// Flag recognisers: the stem of a graph found, columns beside it scanned for hooks from either end, the flag count and its score.
#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/interline_rect.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/verifier_support.h"

using namespace verif;

int16_t ScanCrochetsSens(const int16_t* profil, int16_t n, int16_t direction, int16_t* scoreSortie, int16_t* centre,
                         bool* sansEncre, float il) {
  *scoreSortie = 0;
  *sansEncre = false;
  auto rangee = [&](int32_t p) { return direction > 0 ? p : n - 1 - p; };
  // The profile read in the scan's direction.
  const int16_t* depart = direction > 0 || n <= 0 ? profil : profil + n - 1;
  const int32_t pas = direction > 0 ? 1 : -1;
  auto valeur = [&](int32_t p) { return static_cast<int32_t>(depart[p * pas]); };
  auto encre = [&](int32_t p) { return valeur(p) / 100 != 0; };
  auto deuxRuns = [&](int32_t p) { return valeur(p) % 100 >= 2; };
  int32_t somme = 0, nb = 0, premier = -1, dernier = -1;
  int32_t ecart = 0, longueurEncre = -1;  // previous gap and previous ink segment
  bool encreVue = false;
  int32_t p0 = 0, doubles = 0;
  bool etat = n > 0 && encre(0);
  for (int32_t p = 0; p <= n; ++p) {
    const bool fin = p == n;
    if (!fin) {
      const int32_t v = valeur(p);
      if ((v / 100 != 0) == etat) {
        if (v % 100 >= 2) ++doubles;
        continue;
      }
    }
    const int32_t L = p - p0;
    if (etat) {
      encreVue = true;
      if (L > 1 && n - p0 >= 1.4f * il) {
        int32_t base = ecart >= il / 4.0f ? 333 : 0;
        if (L <= il) base = ecart >= il / 4.0f ? 666 : 333;
        if (base == 666 && L + ecart - il <= il / 3.0f) base += 133;
        int32_t lignes = 0, q = p;
        for (; q < n && q < p + il && !encre(q); ++q)
          if (deuxRuns(q)) ++lignes;
        if (lignes >= 2) {
          somme += base;
          ++nb;
          if (premier < 0) premier = p0;
          dernier = q - 1;
        }
      }
      longueurEncre = L;
    } else if (!fin) {
      if (L > static_cast<int32_t>(1.3f * il)) {
        if (!encreVue) *sansEncre = true;
        *scoreSortie = nb ? static_cast<int16_t>(somme * 1000 / (nb * 1000 - 200)) : 0;
        if (nb) *centre = static_cast<int16_t>((rangee(premier) + rangee(dernier)) / 2);
        return static_cast<int16_t>(nb);
      }
      if (longueurEncre >= 0 && std::fabs(longueurEncre + L - il) <= 2.0f && doubles >= il / 4.0f) somme += 200;
      ecart = L;
    }
    if (fin) break;
    etat = !etat;
    p0 = p;
    doubles = deuxRuns(p) ? 1 : 0;
  }
  *scoreSortie = nb ? static_cast<int16_t>(somme / nb) : 0;
  if (nb) *centre = static_cast<int16_t>((rangee(premier) + rangee(dernier)) / 2);
  return static_cast<int16_t>(nb);
}

int16_t ScanCrochetsColonne(const int16_t* profil, int16_t n, int16_t* score, int16_t* sens, int16_t* centre,
                            bool* depuisHaut, bool* depuisBas, float il) {
  int16_t scoreHaut = -1, scoreBas = -1, centreHaut = 0, centreBas = 0, nbHaut = 0, nbBas = 0;
  bool vide = false;
  if (*depuisHaut) {
    nbHaut = ScanCrochetsSens(profil, n, 1, &scoreHaut, &centreHaut, &vide, il);
    if (vide) *depuisHaut = false;
  }
  if (*depuisBas) {
    nbBas = ScanCrochetsSens(profil, n, -1, &scoreBas, &centreBas, &vide, il);
    if (vide) *depuisBas = false;
  }
  if (scoreHaut < 0 && scoreBas < 0) {
    *score = 0;
    return 0;
  }
  if (scoreHaut > scoreBas) {
    *score = scoreHaut;
    *sens = 1;
    *centre = centreHaut;
    return nbHaut;
  }
  *score = scoreBas;
  *sens = 0;
  *centre = centreBas;
  return nbBas;
}

namespace {

// The stems of a flag shape, longest first: its longest vertical stroke, then each other one at least two
// interlines long and half an interline clear of those before (two voices sharing heads, each stem with its
// own flag).
std::vector<const TraitVerticalGraphe*> TigesCrochets(Graphe* f, float il) {
  std::vector<const TraitVerticalGraphe*> tiges;
  CompteTraitsVerticauxGraphe(f);
  for (const TraitVerticalGraphe* t = f->TraitsVerticaux; t; t = t->Suivant) {
    const int16_t dy = static_cast<int16_t>(std::abs(t->y2 - t->y1));
    if (dy == 0 || static_cast<float>(std::abs(t->x2 - t->x1) - 1) / dy > 0.1f) continue;
    tiges.push_back(t);
  }
  std::stable_sort(tiges.begin(), tiges.end(), [](auto* a, auto* b) { return LongueurTrait(a) > LongueurTrait(b); });
  std::vector<const TraitVerticalGraphe*> gardees;
  for (const TraitVerticalGraphe* t : tiges) {
    const bool degagee = std::all_of(gardees.begin(), gardees.end(), [&](auto* u) {
      return std::abs((t->x1 + t->x2) - (u->x1 + u->x2)) / 2.0f >= il / 2.0f;
    });
    if (gardees.empty() || (LongueurTrait(t) >= 2.0f * il && degagee)) gardees.push_back(t);
  }
  return gardees;
}

// The flags hooked on one stem of the shape f: their count, the side they were read from, the score. Their
// place is across the shape's middle, or at the stem where the shape holds several (`aLaTige`).
int16_t MesureCrochetsTige(const Graphe* f, const TraitVerticalGraphe* tige, bool aLaTige, Point* position,
                           int16_t* crochets, int16_t* sens, float il) {
  const int16_t n = f->NbRangees;
  const auto xc = static_cast<int16_t>((tige->x1 + tige->x2) / 2);
  std::vector<int16_t> profil(static_cast<size_t>(n));
  int16_t meilleur = 0, meilleurNb = 0, meilleurSens = 0, meilleurCentre = 0;
  bool hautD = true, basD = true, hautG = true, basG = true;
  // Below 16 px an interline the column a quarter interline from the stem is scanned as well: farther out,
  // the hooks of a flag thickened by the threshold read too short beside their gaps to score as flags.
  const auto debut = Tronque16(il < 16.0f ? 0.25f * il : 0.25f * il + 1.0f);
  for (int16_t d = debut; d < 0.75f * il; ++d) {
    for (int cote = 0; cote < 2; ++cote) {  // the right column before the left one
      const auto x = static_cast<int16_t>(cote == 0 ? xc + d : xc - d);
      for (int16_t r = 0; r < n; ++r)
        profil[static_cast<size_t>(r)] =
            static_cast<int16_t>((RunContenant(f, x, r) >= 0 ? 100 : 0) + f->Rangees[r].NbRuns);
      int16_t score = 0, s = 0, centre = 0;
      const int16_t nb = cote == 0 ? ScanCrochetsColonne(profil.data(), n, &score, &s, &centre, &hautD, &basD, il)
                                   : ScanCrochetsColonne(profil.data(), n, &score, &s, &centre, &hautG, &basG, il);
      if (score > meilleur || (nb > meilleurNb && score > 0.8f * meilleur)) {
        meilleur = score;
        meilleurNb = nb;
        meilleurSens = s;
        meilleurCentre = centre;
      }
    }
  }
  *crochets = meilleurNb;
  *sens = meilleurSens;
  position->h = aLaTige ? xc : static_cast<int16_t>((f->Bornes.left + f->Bornes.right) / 2);
  position->v = static_cast<int16_t>(f->Bornes.top + meilleurCentre);
  return meilleur;
}

}  // namespace

int16_t ReconnaitCroche(Graphe* g, int16_t m, Point* position, float il) {
  if (!g) return 0;
  Graphe* f = ExtraitFormeRect(&g->Bornes, false, FourCC("DfCr"));
  if (!f) return 0;
  // One call a stem that bears m flags; the graph stays free while stems are left to read.
  const std::vector<const TraitVerticalGraphe*> tiges = TigesCrochets(f, il);
  int16_t score = 0;
  while (score == 0 && g->Compteur < static_cast<int16_t>(tiges.size())) {
    int16_t nb = 0, sens = 0;
    Point p{};
    const int16_t s =
        MesureCrochetsTige(f, tiges[static_cast<size_t>(g->Compteur++)], tiges.size() > 1, &p, &nb, &sens, il);
    if (nb == m && s != 0) score = s, *position = p;
  }
  const bool reste = g->Compteur < static_cast<int16_t>(tiges.size());
  if (score == 0 || !reste) MarqueGraphe(g, 0);
  DisposeGraphe(f);
  return score;
}
