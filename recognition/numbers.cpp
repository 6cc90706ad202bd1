// Time-signature digits found by their row profiles: shapes of one digit or two stacked digits at the staff's upper and lower halves.
#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/note_details.h"
#include "recognition/probable_chars.h"
#include "recognition/profiles.h"
#include "recognition/reference_templates.h"
#include "recognition/verifier_support.h"
#include "services/progress.h"

using namespace verif;

namespace {

// The shape of the digits that may start at g; null when g is not at the
// top of either half of the staff.
Graphe* ExtraitFormeChiffre(Graphe* g, float il) {
  const float haut = LigneHaut(g->Bornes.left);
  const bool qualifie = std::fabs(g->Bornes.top - haut) < 0.25f * il || std::fabs(g->Bornes.top - (haut + 2.0f * il)) < 0.3f * il;
  if (!qualifie) return nullptr;
  const Rect r = RectLTRB(g->Bornes.left, haut, g->Bornes.left + 1.5f * il, haut + 4.0f * il);
  return ExtraitFormeRect(&r, true, FourCC("DefN"));
}

int16_t ClasseFormeChiffre(const Graphe* f, float il) {
  const float haut = LigneHaut(f->Bornes.left);
  const float dHaut = std::fabs(f->Bornes.top - haut), dMilieu = std::fabs(f->Bornes.top - (haut + 2.0f * il));
  if (TesteDimensionsForme(f, 0.5f * il, 3.5f * il, 1.5f * il, 2.5f * il) && (dHaut < 0.5f * il || dMilieu < 0.5f * il))
    return 1;
  if (TesteDimensionsForme(f, 0.5f * il, 3.0f * il, 3.5f * il, 5.0f * il) && dHaut < 0.5f * il) return 2;
  return 0;
}

// Scores one part (rows debut .. debut + n - 1) against the digit templates.
void ReconnaitChiffre(const Graphe* f, int16_t graphe, const int16_t* gauche, const int16_t* droite, int16_t debut,
                      int16_t n, float il) {
  if (n <= 0) return;
  std::vector<int16_t> g(gauche + debut, gauche + debut + n), d(droite + debut, droite + debut + n);
  int16_t lo = 32767, hi = 0;
  for (int16_t k = 0; k < n; ++k) {
    if (g[static_cast<size_t>(k)] >= 0) lo = std::min(lo, g[static_cast<size_t>(k)]);
    hi = std::max(hi, d[static_cast<size_t>(k)]);
  }
  if (lo > hi) return;
  const auto m = static_cast<int16_t>(hi - lo + 1);
  NormaliseProfil(g.data(), d.data(), n);
  for (int16_t index = 0; index < 11; ++index) {
    if (index == 1) continue;
    const int16_t score = ScorePaire(g.data(), d.data(), n, m, kContoursChiffres[index], il);
    if (score < 501) continue;
    Point p;
    p.v = static_cast<int16_t>(f->Bornes.top + debut + n / 2);
    p.h = static_cast<int16_t>((f->Bornes.left + f->Bornes.right) / 2);
    AjouteCarProb(graphe, static_cast<uint32_t>(48 + index), score, p);
  }
}

}  // namespace

int16_t ExtraitNombres(float il) {
  for (int16_t i = 0; i < NbGraphes; ++i) MarqueGraphe(GrapheDeTable(i), 1);
  for (int16_t i = 0; i < NbGraphes; ++i) {
    if (TesteInterruption()) return 0;
    Graphe* g = GrapheDeTable(i);
    if (!g || !g->Marque) continue;
    Graphe* f = ExtraitFormeChiffre(g, il);
    if (!f) continue;
    const int16_t classe = ClasseFormeChiffre(f, il);
    if (classe != 0) {
      int16_t *gauche = nullptr, *droite = nullptr;
      ProfilRangees(f, &gauche, &droite);
      if (gauche && droite) {
        const int16_t n = f->NbRangees;
        if (classe == 1) {
          ReconnaitChiffre(f, i, gauche, droite, 0, n, il);
        } else {
          int16_t finHaut = -1, debutBas = -1;
          for (int16_t r = px(il); r < n; ++r) {
            if (finHaut < 0) {
              if (gauche[r] < 0) finHaut = r;
            } else if (gauche[r] >= 0) {
              debutBas = r;
              break;
            }
          }
          if (finHaut < 0 || debutBas < 0) finHaut = debutBas = static_cast<int16_t>(n / 2);
          ReconnaitChiffre(f, i, gauche, droite, 0, finHaut, il);
          ReconnaitChiffre(f, i, gauche, droite, debutBas, static_cast<int16_t>(n - debutBas), il);
        }
      }
      LibereProfil(gauche);
      LibereProfil(droite);
    }
    DisposeGraphe(f);
    MarqueGraphe(g, 0);
  }
  return 1;
}
