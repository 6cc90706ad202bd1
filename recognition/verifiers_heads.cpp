// Verifiers of the note heads: filled heads by blobs, whole notes and half-note heads by their rings.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_record.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/verifier_support.h"
#include "services/application_colours.h"

using namespace verif;

int16_t ScoreTeteNoire(float d, float il) {
  return Tronque16(550.0f - 560.0f * std::fabs(d - 0.85f * il) / il);
}

float DiametreTeteNoire(int16_t score, float il) { return 0.85f * il - (550.0f - score) * il / 560.0f; }

int16_t VerifieNoire(Graphe* g, Point* position, float il) {
  if (!g || CompteSegmentsGraphe(g) <= 0) return 0;
  BouleGraphe* b = PlusGrosseBoule(g);
  if (!b || b->Diametre <= px(0.6f * il)) return 0;
  b->Drapeau = 0;
  position->h = static_cast<int16_t>(b->x - b->Diametre / 2);
  position->v = static_cast<int16_t>(g->Bornes.top + b->Rangee);
  return ScoreTeteNoire(b->Diametre, il);
}

int16_t ChercheAnneaux(const Graphe* f, AnneauForme* anneaux, int16_t max, const uint8_t* lignes) {
  if (!f || f->NbRangees <= 0) return 0;
  const int32_t w = LargeurGraphe(f), n = f->NbRangees;
  if (w <= 0) return 0;
  // 0 background, 1 ink, 2 background reached from outside or already a ring.
  std::vector<uint8_t> carte(static_cast<size_t>(w) * n, 0);
  for (int32_t r = 0; r < n; ++r)
    for (int16_t k = 0; k < f->Rangees[r].NbRuns; ++k) {
      const RunGraphe& run = f->Rangees[r].Runs[k];
      const int32_t debut = run.Centre - (run.Longueur - 1) / 2 - f->Bornes.left;
      for (int32_t x = std::max(0, debut); x < std::min(w, debut + run.Longueur); ++x)
        carte[static_cast<size_t>(r) * w + x] = 1;
    }
  if (lignes) {
    for (int32_t r = 0; r < n; ++r)
      for (int32_t x = 0; x < w; ++x)
        if (GetPixelOffscreen(lignes, static_cast<int16_t>(f->Bornes.left + x), static_cast<int16_t>(f->Bornes.top + r)) ==
            CouleurNoir)
          carte[static_cast<size_t>(r) * w + x] = 1;
  }
  auto at = [&](int32_t x, int32_t y) -> uint8_t& { return carte[static_cast<size_t>(y) * w + x]; };
  // Background regions are 4-connected (ink is 8-connected); an explicit
  // stack keeps the fill's depth off the call stack.
  std::vector<int32_t> pile;
  struct Zone {
    int32_t gauche, droite, haut, bas, pixels;
    bool bord;
  };
  auto remplit = [&](int32_t x0, int32_t y0) {
    Zone z{x0, x0 + 1, y0, y0 + 1, 0, false};
    pile.clear();
    pile.push_back(y0 * w + x0);
    at(x0, y0) = 2;
    while (!pile.empty()) {
      const int32_t i = pile.back();
      pile.pop_back();
      const int32_t x = i % w, y = i / w;
      ++z.pixels;
      z.gauche = std::min(z.gauche, x);
      z.droite = std::max(z.droite, x + 1);
      z.haut = std::min(z.haut, y);
      z.bas = std::max(z.bas, y + 1);
      if (x == 0 || y == 0 || x == w - 1 || y == n - 1) z.bord = true;
      const int32_t voisins[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (const auto& v : voisins) {
        if (v[0] < 0 || v[1] < 0 || v[0] >= w || v[1] >= n || at(v[0], v[1]) != 0) continue;
        at(v[0], v[1]) = 2;
        pile.push_back(v[1] * w + v[0]);
      }
    }
    return z;
  };
  int16_t nb = 0;
  for (int32_t y = 0; y < n && nb < max; ++y)
    for (int32_t x = 0; x < w && nb < max; ++x) {
      if (at(x, y) != 0) continue;
      const Zone z = remplit(x, y);
      if (z.bord || z.pixels < 2) continue;
      AnneauForme& a = anneaux[nb++];
      a.TrouGauche = static_cast<int16_t>(f->Bornes.left + z.gauche);
      a.TrouDroite = static_cast<int16_t>(f->Bornes.left + z.droite);
      a.TrouHaut = static_cast<int16_t>(z.haut);
      a.TrouBas = static_cast<int16_t>(z.bas);
      a.TrouPixels = z.pixels;
      // The ink around the hole, along its middle row and middle column.
      const int32_t ym = (z.haut + z.bas) / 2, xm = (z.gauche + z.droite) / 2;
      int32_t g = z.gauche - 1;
      while (g >= 0 && at(g, ym) != 1) --g;
      while (g >= 0 && at(g, ym) == 1) --g;
      int32_t d = z.droite;
      while (d < w && at(d, ym) != 1) ++d;
      while (d < w && at(d, ym) == 1) ++d;
      int32_t h = z.haut - 1;
      while (h >= 0 && at(xm, h) != 1) --h;
      while (h >= 0 && at(xm, h) == 1) --h;
      int32_t b = z.bas;
      while (b < n && at(xm, b) != 1) ++b;
      while (b < n && at(xm, b) == 1) ++b;
      a.Gauche = static_cast<int16_t>(f->Bornes.left + g + 1);
      a.Droite = static_cast<int16_t>(f->Bornes.left + d);
      a.Haut = static_cast<int16_t>(h + 1);
      a.Bas = static_cast<int16_t>(b);
    }
  std::stable_sort(anneaux, anneaux + nb, [](const AnneauForme& a, const AnneauForme& b) { return a.Haut < b.Haut; });
  return nb;
}

namespace {

constexpr int16_t kMaxAnneaux = 16;

// Ink of the staff image (lines erased) at (x, y).
bool Encre(const uint8_t* pixels, int32_t x, int32_t y) {
  return GetPixelOffscreen(pixels, static_cast<int16_t>(x), static_cast<int16_t>(y)) == CouleurNoir;
}

// The rows, from `haut` to `bas`, of a stack of hollow heads: the ring `a` and the rings of `autres` (`n`)
// whose hollow lies over the same columns right across the outline of the stack's top or bottom, within
// `portee` rows: the next head of a chord stacked a second or a third away. Each is a head's ring, as
// wide as a head, its hollow less tall than one; and the heads on one side of a chord's stem are one
// glyph at one place across: their hollows start and end in the same columns and are as tall, within a
// fifth of an interline.
void PileDeTetes(const AnneauForme& a, const AnneauForme* autres, int16_t n, int32_t portee, float il, int32_t* haut,
                 int32_t* bas) {
  int32_t trouHaut = a.TrouHaut, trouBas = a.TrouBas;
  *haut = a.Haut;
  *bas = a.Bas;
  for (bool etendue = true; etendue;) {
    etendue = false;
    for (int16_t i = 0; i < n; ++i) {
      const AnneauForme& o = autres[i];
      if (static_cast<float>(o.Droite - o.Gauche) < il || static_cast<float>(o.TrouBas - o.TrouHaut) >= il) continue;
      const auto ecart = [il](int32_t u, int32_t v) { return static_cast<float>(std::abs(u - v)) > 0.2f * il; };
      if (ecart(a.TrouGauche, o.TrouGauche) || ecart(a.TrouDroite, o.TrouDroite) ||
          ecart(a.TrouBas - a.TrouHaut, o.TrouBas - o.TrouHaut))
        continue;
      if (o.TrouBas <= trouHaut && o.TrouBas >= *haut - portee) {
        trouHaut = o.TrouHaut;
        *haut = std::min<int32_t>(*haut, o.Haut);
        etendue = true;
      } else if (o.TrouHaut >= trouBas && o.TrouHaut <= *bas + portee) {
        trouBas = o.TrouBas;
        *bas = std::max<int32_t>(*bas, o.Bas);
        etendue = true;
      }
    }
  }
}

// A ring, rows `haut` to `bas` of the staff image, outside the staff and hanging from a ledger line: on its
// side towards the staff, within its outline, a row of ink of `lignes` (the image before the lines were
// erased) runs right across it and on past both its sides, as a ledger line runs on beyond a head.
bool PendALigneSupplementaire(const uint8_t* lignes, const AnneauForme& a, int32_t haut, int32_t bas, float ligne1,
                              float il) {
  const int32_t epaisseur = std::max<int32_t>(2, static_cast<int32_t>(0.3f * il));
  const bool dessous = haut > ligne1;
  for (int32_t k = 0; k < epaisseur; ++k) {
    const int32_t y = dessous ? haut + k : bas - 1 - k;
    bool traverse = true;
    for (int32_t x = a.Gauche - 2; x <= a.Droite + 1 && traverse; ++x) traverse = Encre(lignes, x, y);
    if (traverse) return true;
  }
  return false;
}

// The hole `a` of shape `f` (rows from its top) closed, with the staff lines, between the stem `tige`
// (rows from `hautTige`) and the flag that leaves the stem's end: the flag's strokes cross the lines and
// close a hole with each. The stem itself is the hole's left side, straight down every row of it, with
// no outline of a head between them, and it runs on past the hole at both ends: towards its head and
// towards its end, where the flag joins it. A hollow head's hole is an oval inside the head's own
// outline, and the head stands at its stem's root, where the stem stops.
bool EntreTigeEtCrochet(const uint8_t* efface, const Graphe* f, const AnneauForme& a, const TraitVerticalGraphe& tige,
                        int32_t hautTige, float il) {
  const int32_t haut = f->Bornes.top + a.TrouHaut, bas = f->Bornes.top + a.TrouBas;
  const int32_t debut = hautTige + tige.y1, fin = hautTige + tige.y2;
  if (static_cast<float>(haut - debut) < 0.5f * il || static_cast<float>(fin - bas) < 0.5f * il) return false;
  const auto largeur = static_cast<int32_t>(0.3f * il) + 1;  // a stem is thinner than this
  for (int32_t y = haut; y < bas; ++y) {
    const int32_t x0 = tige.x1 + (tige.x2 - tige.x1) * (y - debut) / std::max(1, fin - debut);
    int32_t x = x0;
    while (x < x0 + largeur && !Encre(efface, x, y)) ++x;  // the stem's column may lie a pixel left of its ink
    if (x - x0 > 1) return false;
    while (x < x0 + largeur && Encre(efface, x, y)) ++x;
    // The hole begins where the stem's ink ends, in every row.
    if (x >= x0 + largeur || std::abs(x - a.TrouGauche) > 1) return false;
  }
  return true;
}

// A hollow head whose outline runs along a staff line, in a space, loses that piece of its ring with the
// line. Its ring is closed again with the staff image's lines, and added to the `n` rings found when it
// is not one of them (a hollow crossed by a line is found whole once the line is erased), unless it is
// the hole between `tige`, the stem of the shape's graph (rows from `hautTige`), and its flag. Returns the
// new count, rings sorted top to bottom.
int16_t AjouteAnneauxFermes(const Graphe* f, AnneauForme* anneaux, int16_t n, const TraitVerticalGraphe& tige,
                            int32_t hautTige, float il) {
  if (!AnalysePage.ImagePorteeLignes || !AnalysePage.ImagePortee) return n;
  AnneauForme fermes[kMaxAnneaux];
  const uint8_t* lignes = GetPixelsOffscreen(AnalysePage.ImagePorteeLignes);
  const int16_t m = ChercheAnneaux(f, fermes, kMaxAnneaux, lignes);
  const uint8_t* efface = GetPixelsOffscreen(AnalysePage.ImagePortee);
  const int16_t trouves = n;
  // Every ring of the shape, with and without the lines, for the stacks of heads.
  AnneauForme tous[2 * kMaxAnneaux];
  std::copy(fermes, fermes + m, tous);
  std::copy(anneaux, anneaux + trouves, tous + m);
  for (int16_t i = 0; i < m && n < kMaxAnneaux; ++i) {
    const AnneauForme& a = fermes[i];
    bool deja = false;
    for (int16_t j = 0; j < trouves && !deja; ++j)
      deja = std::max(a.TrouGauche, anneaux[j].TrouGauche) < std::min(a.TrouDroite, anneaux[j].TrouDroite) &&
             std::max(a.TrouHaut, anneaux[j].TrouHaut) < std::min(a.TrouBas, anneaux[j].TrouBas);
    if (deja) continue;
    const int32_t haut = f->Bornes.top + a.Haut, bas = f->Bornes.top + a.Bas;
    // Only the staff's own lines are given back: what was erased above and below it may be text. But for a
    // head hanging from a ledger line: its far outline lies where the next ledger line would be, and is
    // erased as one.
    const auto cx = static_cast<int16_t>((a.Gauche + a.Droite) / 2);
    const float ligne1 = PosYLignePortee(AnalysePage.PorteeCourante, cx);
    const float ligne5 = ligne1 + 4.0f * InterlignePortee(AnalysePage.PorteeCourante, cx);
    const bool dehors = haut < ligne1 - 0.5f * il || bas > ligne5 + 0.5f * il;
    const bool pend = dehors && PendALigneSupplementaire(lignes, a, haut, bas, ligne1, il);
    if (dehors && !pend) continue;
    // A head's hollow is an oval inside a head: it fills clearly less than its box, and is narrower than
    // a head (1.3 interlines); the space closed between two stems, a beam and the lines is not.
    const int32_t large = a.TrouDroite - a.TrouGauche;
    if (10 * a.TrouPixels > 9 * large * (a.TrouBas - a.TrouHaut) || large >= 1.3f * il) continue;
    if (EntreTigeEtCrochet(efface, f, a, tige, hautTige, il)) continue;
    // A head's sides end with its ring, but for the one its stem leaves from: a hole closed between two
    // strokes that run on past it (two stems, a stem and its flag, a bar line and a chord) is no head. The
    // heads of a chord stacked a second or a third apart run on into each other: their sides end with the
    // stack. A head hanging from a ledger line has the line and the chord over it on its side towards the
    // staff: only its far side is looked at.
    const auto portee = static_cast<int32_t>(0.4f * il);
    const bool dessus = !pend || haut < ligne1, dessous = !pend || haut > ligne1;
    int32_t pileHaut = 0, pileBas = 0;
    PileDeTetes(a, tous, static_cast<int16_t>(m + trouves), portee, il, &pileHaut, &pileBas);
    pileHaut += f->Bornes.top;
    pileBas += f->Bornes.top;
    auto seProlonge = [&](int32_t x0, int32_t x1) {
      for (int32_t x = x0; x < x1; ++x)
        for (int32_t d = 1; d <= portee; ++d)
          if ((dessus && Encre(efface, x, pileHaut - d)) || (dessous && Encre(efface, x, pileBas - 1 + d))) return true;
      return false;
    };
    if (seProlonge(a.Gauche, a.TrouGauche) && seProlonge(a.TrouDroite, a.Droite)) continue;
    anneaux[n++] = a;
  }
  std::stable_sort(anneaux, anneaux + n, [](const AnneauForme& x, const AnneauForme& y) { return x.Haut < y.Haut; });
  return n;
}

}  // namespace

int16_t VerifieRonde(Graphe* g, Point* position, float il) {
  if (!g) return 0;
  Rect r = g->Bornes;
  const float largeurMin = 1.3f * static_cast<float>(px(il));
  if (LargeurGraphe(g) < largeurMin) {
    const int16_t marge = Tronque16((largeurMin - LargeurGraphe(g)) / 2.0f + 1.0f);
    r.left = static_cast<int16_t>(r.left - marge);
    r.right = static_cast<int16_t>(r.right + marge);
  }
  Graphe* f = ExtraitFormeRect(&r, false, FourCC("DefR"));
  int16_t score = 0;
  if (f && LargeurGraphe(f) >= largeurMin && LargeurGraphe(f) <= 3.2f * il && r.bottom - r.top >= 0.8f * il) {
    AnneauForme anneaux[kMaxAnneaux];
    const int16_t k = ChercheAnneaux(f, anneaux, kMaxAnneaux);
    if (k > 0 && std::fabs(f->NbRangees - k * il) <= il / 2.0f && g->Compteur < k) {
      const AnneauForme& a = anneaux[g->Compteur++];
      position->h = static_cast<int16_t>((a.Gauche + a.Droite) / 2);
      position->v = static_cast<int16_t>(f->Bornes.top + (a.Haut + a.Bas) / 2);
      score = 501;
    }
  }
  if (score == 0) MarqueGraphe(g, 0);
  DisposeGraphe(f);
  return score;
}

int16_t VerifieBlanche(Graphe* g, Point* position, float il) {
  if (!g) return 0;
  TraitVerticalGraphe* tige = PlusLongTraitVertical(g);
  if (!tige || LongueurTrait(tige) < 2.0f * il) return 0;
  Graphe* f = ExtraitFormeRect(&g->Bornes, false, FourCC("DefB"));
  int16_t score = 0;
  if (f) {
    AnneauForme anneaux[kMaxAnneaux];
    int16_t n = ChercheAnneaux(f, anneaux, kMaxAnneaux);
    n = AjouteAnneauxFermes(f, anneaux, n, *tige, g->Bornes.top, il);
    int16_t k = 0;
    for (int16_t i = 0; i < n; ++i) {
      const int16_t w = static_cast<int16_t>(anneaux[i].Droite - anneaux[i].Gauche);
      const int16_t h = static_cast<int16_t>(anneaux[i].Bas - anneaux[i].Haut);
      // The hollow of a head lies inside a head one interline tall: the white space closed between two
      // stacked heads and their stems is taller, and is no head.
      const bool creux = anneaux[i].TrouBas - anneaux[i].TrouHaut < il;
      // A hollow head's outline is a thin stroke, its hole more than a third of its width: a notch of white
      // closed between a filled head (solid ink), its stem and a line is no hollow.
      const bool ouvert = 3 * (anneaux[i].TrouDroite - anneaux[i].TrouGauche) > w;
      if (w >= il && h >= 0.9f * il && creux && ouvert && w <= 3.5f * static_cast<float>(px(il)))
        anneaux[k++] = anneaux[i];
    }
    if (g->Compteur < k) {
      const AnneauForme& a = anneaux[g->Compteur++];
      const float cx = (a.Gauche + a.Droite) / 2.0f, tx = (tige->x1 + tige->x2) / 2.0f;
      const auto ecart = static_cast<int32_t>(std::fabs(std::fabs(cx - tx) - 0.75f * il));
      score = Tronque16(900.0f - static_cast<float>(ecart) * 400.0f / il);
      position->h = Tronque16(cx);
      position->v = static_cast<int16_t>(f->Bornes.top + (a.Haut + a.Bas) / 2);
      if (score == 0) score = -1;
    }
  }
  if (score == 0) MarqueGraphe(g, 0);
  DisposeGraphe(f);
  return score;
}
