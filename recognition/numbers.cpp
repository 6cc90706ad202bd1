// Time-signature digits found by their row profiles: shapes of one digit or two stacked digits at the staff's upper and lower halves.
#include <algorithm>
#include <cmath>
#include <vector>

#include "recognition/interline_rect.h"
#include "recognition/note_details.h"
#include "recognition/probable_chars.h"
#include "recognition/profiles.h"
#include "recognition/reference_templates.h"
#include "recognition/verifier_support.h"
#include "services/progress.h"

using namespace verif;

namespace {

// The shape of the digits that may start at g; null when g is not at the
// top of either half of the staff. A bar line's stroke is no digit: the shape
// built from it would take in the time printed right of it, whose numbers are
// then never read from their own graphs.
Graphe* ExtraitFormeChiffre(Graphe* g, float il) {
  const float haut = LigneHaut(g->Bornes.left);
  const bool qualifie = std::fabs(g->Bornes.top - haut) < 0.25f * il || std::fabs(g->Bornes.top - (haut + 2.0f * il)) < 0.3f * il;
  if (!qualifie) return nullptr;
  const bool barre = static_cast<float>(LargeurGraphe(g)) < 0.5f * il &&
                     static_cast<float>(g->Bornes.bottom - g->Bornes.top) > 3.5f * il;
  if (barre) return nullptr;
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

// The digit templates that fit rows debut .. debut + n - 1 of a row profile: (index, score) of each
// scoring above 500. "1" is tried only when `avecUn`: alone, an upright stroke is most often a stem or
// a bar line, not a digit.
std::vector<std::pair<int16_t, int16_t>> ChiffresPossibles(const int16_t* gauche, const int16_t* droite, int16_t debut,
                                                          int16_t n, bool avecUn, float il) {
  std::vector<std::pair<int16_t, int16_t>> possibles;
  if (n <= 0) return possibles;
  std::vector<int16_t> g(gauche + debut, gauche + debut + n), d(droite + debut, droite + debut + n);
  int16_t lo = 32767, hi = 0;
  for (int16_t k = 0; k < n; ++k) {
    if (g[static_cast<size_t>(k)] >= 0) lo = std::min(lo, g[static_cast<size_t>(k)]);
    hi = std::max(hi, d[static_cast<size_t>(k)]);
  }
  if (lo > hi) return possibles;
  const auto m = static_cast<int16_t>(hi - lo + 1);
  NormaliseProfil(g.data(), d.data(), n);
  for (int16_t index = 0; index < 11; ++index) {
    if (index == 1 && !avecUn) continue;
    const int16_t score = ScorePaire(g.data(), d.data(), n, m, kContoursChiffres[index], il);
    if (score >= 501) possibles.emplace_back(index, score);
  }
  return possibles;
}

void AjouteChiffres(int16_t graphe, const std::vector<std::pair<int16_t, int16_t>>& chiffres, Point p) {
  for (const auto& [index, score] : chiffres) AjouteCarProb(graphe, static_cast<uint32_t>(48 + index), score, p);
}

// Scores one part (rows debut .. debut + n - 1) against the digit templates.
void ReconnaitChiffre(const Graphe* f, int16_t graphe, const int16_t* gauche, const int16_t* droite, int16_t debut,
                      int16_t n, float il) {
  Point p;
  p.v = static_cast<int16_t>(f->Bornes.top + debut + n / 2);
  p.h = static_cast<int16_t>((f->Bornes.left + f->Bornes.right) / 2);
  AjouteChiffres(graphe, ChiffresPossibles(gauche, droite, debut, n, false, il), p);
}

// The ink of rows debut .. fin - 1 of f within columns c0 .. c1 - 1.
struct Morceau {
  std::vector<int16_t> gauche, droite;  // each row's first and last ink column, -1 for none
  std::vector<int32_t> colonnes;        // ink of each column
  int16_t premiere = -1, derniere = -1;  // first and last row with ink
  int32_t lo = 32767, hi = -1;           // first and last column with ink
};

Morceau EncreMorceau(const Graphe* f, int16_t debut, int16_t fin, int32_t c0, int32_t c1) {
  Morceau m;
  m.gauche.assign(static_cast<size_t>(f->NbRangees), -1);
  m.droite.assign(static_cast<size_t>(f->NbRangees), -1);
  m.colonnes.assign(static_cast<size_t>(std::max(c1 - c0, 0)), 0);
  for (int16_t r = debut; r < fin; ++r) {
    const RangeeGraphe& rangee = f->Rangees[r];
    for (int16_t k = 0; k < rangee.NbRuns; ++k) {
      const RunGraphe& run = rangee.Runs[k];
      const int32_t a = std::max<int32_t>(run.Centre - run.Longueur / 2, c0);
      const int32_t b = std::min<int32_t>(run.Centre + run.Longueur / 2, c1 - 1);
      if (a > b) continue;
      int16_t& g = m.gauche[static_cast<size_t>(r)];
      if (g < 0 || a < g) g = static_cast<int16_t>(a);
      m.droite[static_cast<size_t>(r)] = std::max(m.droite[static_cast<size_t>(r)], static_cast<int16_t>(b));
      for (int32_t x = a; x <= b; ++x) ++m.colonnes[static_cast<size_t>(x - c0)];
      if (m.premiere < 0) m.premiere = r;
      m.derniere = r;
      m.lo = std::min(m.lo, a);
      m.hi = std::max(m.hi, b);
    }
  }
  return m;
}

// Two digits side by side whose ink touches, in rows debut .. fin - 1 and columns lo .. hi of f: cut at
// the thinnest column of the middle, each side is scored on its own, "1" included, and proposed at its
// own place under the graph's index (the time reader finds the two as one number). When either side
// fits no digit nothing is proposed: the number stays unread rather than read as one of its digits.
void LitChiffresAccoles(const Graphe* f, int16_t graphe, int16_t debut, int16_t fin, int32_t lo, int32_t hi, float il) {
  const Morceau tout = EncreMorceau(f, debut, fin, lo, hi + 1);
  const int32_t largeur = hi - lo + 1;
  int32_t coupe = largeur / 2;
  for (int32_t c = 3 * largeur / 10; c <= 7 * largeur / 10; ++c)
    if (tout.colonnes[static_cast<size_t>(c)] < tout.colonnes[static_cast<size_t>(coupe)]) coupe = c;
  std::vector<std::pair<int16_t, int16_t>> chiffres[2];
  Point places[2];
  for (int32_t cote = 0; cote < 2; ++cote) {
    const int32_t c0 = cote == 0 ? lo : lo + coupe, c1 = cote == 0 ? lo + coupe : hi + 1;
    const Morceau m = EncreMorceau(f, debut, fin, c0, c1);
    if (m.premiere < 0) return;
    const auto n = static_cast<int16_t>(m.derniere - m.premiere + 1);
    chiffres[cote] = ChiffresPossibles(m.gauche.data(), m.droite.data(), m.premiere, n, true, il);
    if (chiffres[cote].empty()) return;
    places[cote] = {static_cast<int16_t>(f->Bornes.top + m.premiere + n / 2), static_cast<int16_t>((c0 + c1) / 2)};
  }
  AjouteChiffres(graphe, chiffres[0], places[0]);
  AjouteChiffres(graphe, chiffres[1], places[1]);
}

// One number of rows debut .. fin - 1 of f. `touche`: the other number of a time signature touches this
// one, with no empty row between, so the rows next to it may hold its ink: the number is read within the
// columns of its own middle rows.
void LitPartieChiffre(const Graphe* f, int16_t graphe, const int16_t* gauche, const int16_t* droite, int16_t debut,
                      int16_t fin, bool touche, float il) {
  int32_t lo = f->Bornes.left, hi = f->Bornes.right - 1;
  const auto marge = Tronque16(0.25f * il);
  if (touche && fin - debut > 2 * marge) {
    const Morceau milieu = EncreMorceau(f, static_cast<int16_t>(debut + marge), static_cast<int16_t>(fin - marge), lo, hi + 1);
    if (milieu.premiere < 0) return;
    lo = std::max<int32_t>(lo, milieu.lo - static_cast<int32_t>(0.1f * il));
    hi = std::min<int32_t>(hi, milieu.hi + static_cast<int32_t>(0.1f * il));
  }
  const Morceau m = EncreMorceau(f, debut, fin, lo, hi + 1);
  if (m.premiere < 0) return;
  if (static_cast<float>(m.hi - m.lo + 1) > 1.8f * il) {
    LitChiffresAccoles(f, graphe, debut, fin, m.lo, m.hi, il);
  } else if (touche) {
    const auto n = static_cast<int16_t>(m.derniere - m.premiere + 1);
    const Point p{static_cast<int16_t>(f->Bornes.top + m.premiere + n / 2), static_cast<int16_t>((m.lo + m.hi + 1) / 2)};
    AjouteChiffres(graphe, ChiffresPossibles(m.gauche.data(), m.droite.data(), m.premiere, n, false, il), p);
  } else {
    ReconnaitChiffre(f, graphe, gauche, droite, debut, static_cast<int16_t>(fin - debut), il);
  }
}

}  // namespace

int16_t ExtraitNombres(float il) {
  for (int16_t i = 0; i < NbGraphes; ++i) MarqueGraphe(GrapheDeTable(i), 1);
  for (int16_t i = 0; i < NbGraphes; ++i) {
    if (TesteInterruption()) return 0;
    Graphe* g = GrapheDeTable(i);
    if (!g || !g->Marque || EstPoussiere(g, il)) continue;
    Graphe* f = ExtraitFormeChiffre(g, il);
    if (!f) continue;
    const int16_t classe = ClasseFormeChiffre(f, il);
    if (classe != 0) {
      int16_t *gauche = nullptr, *droite = nullptr;
      ProfilRangees(f, &gauche, &droite);
      if (gauche && droite) {
        const int16_t n = f->NbRangees;
        if (classe == 1) {
          LitPartieChiffre(f, i, gauche, droite, 0, n, false, il);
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
          const bool touche = finHaut < 0 || debutBas < 0;
          if (touche) finHaut = debutBas = static_cast<int16_t>(n / 2);
          LitPartieChiffre(f, i, gauche, droite, 0, finHaut, touche, il);
          LitPartieChiffre(f, i, gauche, droite, debutBas, n, touche, il);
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
