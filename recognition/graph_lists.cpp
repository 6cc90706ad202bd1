// The derived lists of a graph, built on first use: blobs, thin vertical strokes, strands and thick short strokes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/graph_internal.h"
#include "toolkit/base/memory.h"

namespace {

// Turns the rows of runs of a graph into four linked lists, each built the first time its count is
// asked for. A negative count means "not built yet"; a builder sets it to 0 before working and
// writes the real count at the end, so the list must be read only after the matching count call.
// Records come from one cleared allocation each and are appended at the tail. Columns are in the
// coordinates of Bornes, while rows count from the top of the graph. The two stroke builders also
// share the Pris marks on the runs, so each has them cleared before it starts.
template <typename T>
T* Nouveau(OSType tag) {
  auto* e = reinterpret_cast<T*>(KivoNewBlockClear(sizeof(T), tag));
  // The block is cleared, so the other fields, Suivant included, start at zero; a set Drapeau
  // makes the record count for the searches that test it.
  if (e) e->Drapeau = 1;
  return e;
}

// Appends at the tail so that lists keep their creation order.
template <typename T>
void AjouteEnQueue(T** tete, T* e) {
  while (*tete) tete = &(*tete)->Suivant;
  *tete = e;
}

// Walks the links rather than the records, so removing the head needs no special case. The record
// is freed here and the caller must not read it again; a record that is not in the list changes
// nothing.
template <typename T>
void Retire(T** tete, T* e) {
  for (; *tete; tete = &(*tete)->Suivant) {
    if (*tete == e) {
      *tete = e->Suivant;
      KivoDisposeBlock(e);
      return;
    }
  }
}

// Counted from the finished list, because thinning and joining remove records after they were
// appended.
template <typename T>
int16_t Compte(const T* tete) {
  int16_t n = 0;
  for (; tete; tete = tete->Suivant) ++n;
  return n;
}

// Whether any run of a row (taken or not) covers x, for every pixel, read
// once from the runs: one byte a pixel over the columns the runs reach.
class Couverture {
 public:
  explicit Couverture(const Graphe* g) : rangees_(g->NbRangees) {
    int32_t xMax = 0;
    // Until a first run is seen the bounds mean nothing; the flag makes that run set both,
    // whatever its position. A graph with no runs keeps a width of 0, and every query then answers
    // false.
    bool vide = true;
    for (int16_t r = 0; r < g->NbRangees; ++r)
      for (int16_t k = 0; k < g->Rangees[r].NbRuns; ++k) {
        const RunGraphe& run = g->Rangees[r].Runs[k];
        const int32_t demi = run.Longueur / 2;
        if (vide || run.Centre - demi < xMin_) xMin_ = run.Centre - demi;
        if (vide || run.Centre + demi > xMax) xMax = run.Centre + demi;
        vide = false;
      }
    if (vide) return;
    largeur_ = xMax - xMin_ + 1;
    pixels_.assign(static_cast<size_t>(largeur_) * static_cast<size_t>(rangees_), 0);
    for (int16_t r = 0; r < g->NbRangees; ++r)
      for (int16_t k = 0; k < g->Rangees[r].NbRuns; ++k) {
        const RunGraphe& run = g->Rangees[r].Runs[k];
        const int32_t demi = run.Longueur / 2;
        uint8_t* ligne = pixels_.data() + static_cast<size_t>(r) * static_cast<size_t>(largeur_);
        // The reach is the same Centre ± Longueur / 2 that sized the row above, so these writes
        // stay inside it. Changing one formula means changing the other.
        for (int32_t x = run.Centre - demi; x <= run.Centre + demi; ++x) ligne[x - xMin_] = 1;
      }
  }
  // Positions outside the graph answer false, which lets the diagonal walks below step past the
  // edges without testing them.
  bool operator()(int32_t x, int32_t rangee) const {
    if (rangee < 0 || rangee >= rangees_) return false;
    x -= xMin_;
    if (x < 0 || x >= largeur_) return false;
    return pixels_[static_cast<size_t>(rangee) * static_cast<size_t>(largeur_) + static_cast<size_t>(x)] != 0;
  }

 private:
  int32_t rangees_;
  int32_t xMin_ = 0;
  int32_t largeur_ = 0;
  std::vector<uint8_t> pixels_;
};

// Looks for places where ink is at least d pixels long on a diagonal over at least d neighbouring
// columns, then thins the candidates so that close ones leave a single blob.
void ConstruitBoules(Graphe* g) {
  g->NbBoules = 0;
  const int16_t largeur = LargeurGraphe(g);
  const int16_t milieu = static_cast<int16_t>((g->Bornes.left + g->Bornes.right) / 2);
  // h is half an interline, so 2 * h below is a whole one.
  const float h = InterligneGraphe(milieu) / 2.0f;
  const float L = LigneHautGraphe(g->Bornes.left);
  const int16_t n = NbLignesGraphe();
  const int32_t hMax = static_cast<int32_t>(h);
  auto* etendue = reinterpret_cast<int16_t*>(KivoNewBlockClear(std::max<int32_t>(largeur, 1) * 2, FourCC("BOU1")));
  if (!etendue) return;
  const Couverture dansRun(g);
  for (int16_t rangee = 0; rangee < g->NbRangees; ++rangee) {
    const int32_t y = g->Bornes.top + rangee;
    // Above and below the staff every row is examined; within it, only rows that fall on a line or
    // midway between two lines.
    const bool examinee = y < L - h || y > static_cast<int32_t>(L + n * 2.0f * h) + h ||
                          SurGrilleDemiInterligne(static_cast<float>(y - static_cast<int32_t>(L)), h);
    if (!examinee) continue;
    for (int16_t c = 0; c < largeur; ++c) {
      const int32_t x = g->Bornes.left + c;
      if (!dansRun(x, rangee)) {
        etendue[c] = 0;
        continue;
      }
      int32_t e = 1;
      // Counts covered pixels up and to the right, then down and to the left, stopping at the
      // first gap. Each arm is at most hMax long, so with h = 6 the extent is at most 1 + 6 + 6 =
      // 13.
      for (int32_t k = 1; k <= hMax && dansRun(x + k - 1, rangee - k); ++k) ++e;
      for (int32_t k = 1; k <= hMax && dansRun(x - k + 1, rangee + k); ++k) ++e;
      etendue[c] = static_cast<int16_t>(e);
    }
    // Goes from the largest diameter down, so that big blobs claim their columns before smaller
    // ones can.
    for (int32_t d = static_cast<int32_t>(2.0f * h); d >= 3; --d) {
      int32_t x0 = 0;
      while (x0 < largeur - d) {
        int32_t c = 0;
        while (x0 + c < largeur && etendue[x0 + c] >= d) ++c;
        // The blob is centred in the stretch. With d = 5 and 9 columns starting at 10, x0 moves to
        // 12, columns 12 to 16 are used up, the centre is at 14 and the search resumes at 17.
        if (c >= d) {
          x0 += (c - d) / 2;
          // Zeroed columns cannot serve a smaller diameter on this row; the next examined row
          // computes every column afresh.
          for (int32_t k = 0; k < d; ++k) etendue[x0 + k] = 0;
          auto* b = Nouveau<BouleGraphe>(FourCC("BOU2"));
          if (b) {
            b->x = static_cast<int16_t>(g->Bornes.left + x0 + d / 2);
            b->Rangee = rangee;
            b->Diametre = static_cast<int16_t>(d);
            b->Score = 100;
            AjouteEnQueue(&g->Boules, b);
          }
          x0 += d;
        } else {
          // Column x0 + c ended the stretch by being too short for d, so the search can start
          // again after it.
          x0 += c + 1;
        }
      }
    }
  }
  KivoDisposeBlock(etendue);

  // Thinning: the largest blob near the middle of its kind stays; the blobs
  // close to it go.
  for (;;) {
    // During thinning a set Drapeau marks a blob not yet decided. Each round settles one by
    // clearing its flag, so the loop ends when none is left.
    int16_t plusGrand = -1;
    for (BouleGraphe* b = g->Boules; b; b = b->Suivant)
      if (b->Drapeau) plusGrand = std::max(plusGrand, b->Diametre);
    if (plusGrand < 0) break;
    int16_t haut = 32767, bas = -32768;
    for (BouleGraphe* b = g->Boules; b; b = b->Suivant)
      if (b->Drapeau && b->Diametre == plusGrand) haut = std::min(haut, b->Rangee), bas = std::max(bas, b->Rangee);
    // Among blobs of the largest diameter, the one nearest the middle of their rows wins. For rows
    // 4, 10 and 30 the middle is 17 and row 10 stays; on a tie the earlier in the list is kept.
    const int32_t centre = (haut + bas) / 2;
    BouleGraphe* garde = nullptr;
    for (BouleGraphe* b = g->Boules; b; b = b->Suivant)
      if (b->Drapeau && b->Diametre == plusGrand &&
          (!garde || std::abs(b->Rangee - centre) < std::abs(garde->Rangee - centre)))
        garde = b;
    garde->Drapeau = 0;
    for (;;) {
      BouleGraphe* proche = nullptr;
      int32_t distance = 0;
      for (BouleGraphe* b = g->Boules; b; b = b->Suivant) {
        if (!b->Drapeau) continue;
        const auto d = static_cast<int32_t>(DistancePoints(b->x, b->Rangee, garde->x, garde->Rangee));
        if (!proche || d < distance) proche = b, distance = d;
      }
      // The nearest undecided blob is taken each time, so once it is too far all the others are
      // too. With h = 6 the limit is 9, compared with a distance cut to a whole number.
      if (!proche || distance > 1.5f * h) break;
      Retire(&g->Boules, proche);
    }
  }
  // The kept blobs had their flags cleared above; without this, the searches that test Drapeau
  // would skip them all.
  for (BouleGraphe* b = g->Boules; b; b = b->Suivant) b->Drapeau = 1;
  g->NbBoules = Compte(g->Boules);
}

// Chains thin runs from row to row into strokes, then joins strokes separated by a small gap. With
// an interline of 12, runs must be shorter than 5 and a chain needs at least 4 rows.
void ConstruitTraitsVerticaux(Graphe* g) {
  g->NbTraitsVerticaux = 0;
  const float I = InterligneGraphe(static_cast<int16_t>((g->Bornes.left + g->Bornes.right) / 2));
  const float fin = 1.0f + I / 3.0f;
  EffaceMarquesRuns(g);
  for (int16_t r = 0; r < g->NbRangees; ++r) {
    for (int16_t k = 0; k < g->Rangees[r].NbRuns; ++k) {
      RunGraphe* run = &g->Rangees[r].Runs[k];
      if (run->Pris || run->Longueur >= fin) continue;
      run->Pris = 1;
      int32_t somme = run->Longueur;
      const int16_t x1 = run->Centre;
      int16_t rangee = r;
      while (rangee + 1 < g->NbRangees) {
        const int16_t j = RunProche(g, run->Centre, static_cast<int16_t>(rangee + 1));
        if (j < 0) break;
        RunGraphe* suivant = &g->Rangees[rangee + 1].Runs[j];
        // The chain breaks when the centre shifts by 4 or more, the run is too wide, its length
        // changes by 3 or more, or the two runs do not touch. Each test is against the previous
        // row, so a slanted stroke can drift far in total.
        if (std::abs(suivant->Centre - run->Centre) >= 4 || suivant->Longueur >= fin ||
            std::abs(suivant->Longueur - run->Longueur) >= 3 ||
            !RunsSeTouchent(run->Centre, static_cast<int16_t>(run->Longueur / 2), suivant->Centre,
                            static_cast<int16_t>(suivant->Longueur / 2)))
          break;
        suivant->Pris = 1;
        somme += suivant->Longueur;
        run = suivant;
        ++rangee;
      }
      const int32_t rangees = rangee + 1 - r;
      if (rangees > I / 4.0f) {
        auto* t = Nouveau<TraitVerticalGraphe>(FourCC("LVE1"));
        if (!t) continue;
        t->x1 = x1;
        t->y1 = r;
        t->x2 = run->Centre;
        // y2 is the row after the last one, so y2 - y1 is the number of rows.
        t->y2 = static_cast<int16_t>(rangee + 1);
        t->LongueurMoyenne = static_cast<int16_t>(somme / rangees);
        AjouteEnQueue(&g->TraitsVerticaux, t);
      }
    }
  }
  // Joining strokes that continue each other across a short gap.
  for (bool joint = true; joint;) {
    joint = false;
    for (TraitVerticalGraphe* a = g->TraitsVerticaux; a && !joint; a = a->Suivant) {
      for (TraitVerticalGraphe* b = g->TraitsVerticaux; b && !joint; b = b->Suivant) {
        if (b == a) continue;
        const int32_t ecart = b->y1 - a->y2;
        if (ecart < 0 || ecart >= 3.0f * I / 4.0f) continue;
        const int32_t hautA = std::max(1, a->y2 - a->y1), hautB = std::max(1, b->y2 - b->y1);
        // Each stroke is extended across the gap along its own slope and must land within 3
        // columns of the other's end. From (100, row 0) to (102, row 10) with a gap of 5, a
        // reaches 102 + 2 * 5 / 10 = 103.
        const int32_t xa = a->x2 + (a->x2 - a->x1) * ecart / hautA;
        const int32_t xb = b->x1 - (b->x2 - b->x1) * ecart / hautB;
        if (std::abs(xa - b->x1) > 3 || std::abs(xb - a->x2) > 3) continue;
        a->x2 = b->x2;
        a->y2 = b->y2;
        a->LongueurMoyenne = static_cast<int16_t>((a->LongueurMoyenne + b->LongueurMoyenne) / 2);
        Retire(&g->TraitsVerticaux, b);
        // The longer stroke may now meet others that were out of reach, so the search starts over
        // from the head of the list.
        joint = true;
        // b is freed: the loop's step must not read it.
        break;
      }
    }
  }
  g->NbTraitsVerticaux = Compte(g->TraitsVerticaux);
}

// Follows the k-th run through consecutive rows that have the same number of runs; a change in
// that number ends the group. Groups of 3 rows or fewer give no strand, and y2 is the last row
// itself.
void ConstruitBrins(Graphe* g) {
  g->NbBrins = 0;
  int16_t debut = 0;
  while (debut < g->NbRangees) {
    const int16_t nb = g->Rangees[debut].NbRuns;
    int16_t fin = debut;
    while (fin + 1 < g->NbRangees && g->Rangees[fin + 1].NbRuns == nb) ++fin;
    const int32_t n = fin - debut + 1;
    if (n > 3) {
      for (int16_t k = 0; k < nb; ++k) {
        auto* b = Nouveau<BrinGraphe>(FourCC("RCOU"));
        if (!b) continue;
        b->x1 = g->Rangees[debut].Runs[k].Centre;
        b->y1 = debut;
        b->x2 = g->Rangees[fin].Runs[k].Centre;
        b->y2 = fin;
        int32_t somme = 0;
        for (int16_t r = debut; r <= fin; ++r) {
          const int32_t corde = b->x1 + (b->x2 - b->x1) * (r - debut) / n;
          const int32_t c = g->Rangees[r].Runs[k].Centre;
          // Both deviations start at 0 in the cleared record, so a strand that never passes the
          // chord on one side keeps 0 there.
          b->EcartDroite = static_cast<int16_t>(std::max<int32_t>(b->EcartDroite, c - corde));
          b->EcartGauche = static_cast<int16_t>(std::max<int32_t>(b->EcartGauche, corde - c));
          somme += g->Rangees[r].Runs[k].Longueur;
        }
        b->LongueurMoyenne = static_cast<int16_t>(somme / n);
        AjouteEnQueue(&g->Brins, b);
      }
    }
    debut = static_cast<int16_t>(fin + 1);
  }
  g->NbBrins = Compte(g->Brins);
}

// Chains runs longer than 6 pixels downwards and keeps the chains of fewer than 10 rows. Here y2
// is the last row, included.
void ConstruitTraitsEpais(Graphe* g) {
  g->NbTraitsEpais = 0;
  EffaceMarquesRuns(g);
  for (int16_t r = 0; r < g->NbRangees; ++r) {
    for (int16_t k = 0; k < g->Rangees[r].NbRuns; ++k) {
      RunGraphe* premier = &g->Rangees[r].Runs[k];
      if (premier->Pris || premier->Longueur <= 6) continue;
      premier->Pris = 1;
      RunGraphe* dernier = premier;
      int16_t rangee = r;
      while (rangee + 1 < g->NbRangees) {
        const int16_t j = RunProche(g, dernier->Centre, static_cast<int16_t>(rangee + 1));
        if (j < 0 || g->Rangees[rangee + 1].Runs[j].Longueur <= 6) break;
        dernier = &g->Rangees[rangee + 1].Runs[j];
        dernier->Pris = 1;
        ++rangee;
      }
      const int16_t rangees = static_cast<int16_t>(rangee - r + 1);
      // A longer chain is dropped but its runs stay marked, so its lower rows cannot start a
      // shorter stroke of their own.
      if (rangees >= 10) continue;
      auto* t = Nouveau<TraitEpaisGraphe>(FourCC("RLVE"));
      if (!t) continue;
      const int32_t c1 = premier->Centre, h1 = premier->Longueur / 2;
      const int32_t c2 = dernier->Centre, h2 = dernier->Longueur / 2;
      t->y1 = r;
      t->y2 = rangee;
      t->NbRangees = rangees;
      // The ends are the outer corners along the lean. Half-lengths of 4 with centres 100 then 110
      // give x1 = 96 and x2 = 114; centres 100 then 90 give x1 = 104 and x2 = 86.
      if (c1 + h1 <= c2 + h2) {
        t->x1 = static_cast<int16_t>(c1 - h1);
        t->x2 = static_cast<int16_t>(c2 + h2);
      } else {
        t->x1 = static_cast<int16_t>(c1 + h1);
        t->x2 = static_cast<int16_t>(c2 - h2);
      }
      AjouteEnQueue(&g->TraitsEpais, t);
    }
  }
  g->NbTraitsEpais = Compte(g->TraitsEpais);
}

}  // namespace

// Counts the blobs, building their list on the first call; a null graph counts 0.
int16_t CompteSegmentsGraphe(Graphe* g) {
  if (!g) return 0;
  if (g->NbBoules < 0) ConstruitBoules(g);
  return g->NbBoules;
}

int16_t CompteTraitsVerticauxGraphe(Graphe* g) {
  if (!g) return 0;
  if (g->NbTraitsVerticaux < 0) ConstruitTraitsVerticaux(g);
  return g->NbTraitsVerticaux;
}

int16_t CompteBrinsGraphe(Graphe* g) {
  if (!g) return 0;
  if (g->NbBrins < 0) ConstruitBrins(g);
  return g->NbBrins;
}

// The first call rewrites the Pris marks of the runs, so no caller can count on marks set before
// it.
int16_t CompteTraitsEpaisGraphe(Graphe* g) {
  if (!g) return 0;
  if (g->NbTraitsEpais < 0) ConstruitTraitsEpais(g);
  return g->NbTraitsEpais;
}
