// Shapes made from graphs: merging, shapes from a rectangle, size tests and the geometric queries on blobs and strokes.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "recognition/graph_internal.h"
#include "toolkit/base/memory.h"

// Builds new graphs out of existing ones and answers questions about their size, ink, blobs and
// strokes. The three constructors work alike: they count the runs, allocate one record with a
// single run block, hand each row its slice of the block and fill it with runs ordered by centre.
// The source runs are copied, never moved. The queries on blobs and strokes first call the
// matching count function, which builds the list if needed, and then walk that list.
Graphe* FusionneGraphes(const Graphe* a, const Graphe* b) {
  if (!a && !b) return nullptr;
  Rect u;
  if (a && b) {
    u = {std::min(a->Bornes.top, b->Bornes.top), std::min(a->Bornes.left, b->Bornes.left),
         std::max(a->Bornes.bottom, b->Bornes.bottom), std::max(a->Bornes.right, b->Bornes.right)};
  } else {
    u = (a ? a : b)->Bornes;
  }
  // Sized from the real counts: pieces of one component split by the fill's
  // stack limit may touch, so a row may hold more runs than width / 2 + 1.
  int32_t nbRuns = 0;
  for (const Graphe* g : {a, b})
    if (g)
      for (int16_t r = 0; r < g->NbRangees; ++r) nbRuns += g->Rangees[r].NbRuns;
  Graphe* f = NouveauGraphe(u, nbRuns);
  if (!f) return nullptr;
  // A new graph has every row pointing at the start of the run block; this pointer advances
  // through it as the rows are filled in order.
  RunGraphe* sortie = f->Rangees[0].Runs;
  auto rangee = [](const Graphe* g, int32_t y) -> const RangeeGraphe* {
    if (!g || y < g->Bornes.top || y >= g->Bornes.bottom) return nullptr;
    return &g->Rangees[y - g->Bornes.top];
  };
  for (int16_t r = 0; r < f->NbRangees; ++r) {
    const int32_t y = u.top + r;
    const RangeeGraphe* ra = rangee(a, y);
    const RangeeGraphe* rb = rangee(b, y);
    const int16_t na = ra ? ra->NbRuns : 0, nb = rb ? rb->NbRuns : 0;
    RangeeGraphe& dest = f->Rangees[r];
    dest.Runs = sortie;
    int16_t i = 0, j = 0;
    // A row of one graph alone is copied as it is.
    if (na == 0 || nb == 0) {
      // When both rows are empty or absent, seule may be null, but n is 0 and it is not read.
      const RangeeGraphe* seule = na ? ra : rb;
      const int16_t n = static_cast<int16_t>(na + nb);
      for (int16_t k = 0; k < n; ++k) *sortie++ = seule->Runs[k];
      i = na;
      j = nb;
    }
    while (i < na || j < nb) {
      // An ordinary merge of two ordered rows: it relies on the runs of each source row being in
      // the order of their centres.
      if (i < na && (j >= nb || ra->Runs[i].Centre < rb->Runs[j].Centre))
        *sortie++ = ra->Runs[i++];
      else
        *sortie++ = rb->Runs[j++];
    }
    dest.NbRuns = static_cast<int16_t>(na + nb);
  }
  f->NbPixels = 0;
  MarqueGraphe(f, 1);
  return f;
}

// Takes the whole of every graph returned for r, so the result may extend beyond r. Returns null
// when there is none or when the allocation fails; with effaceMarques the source graphs have lost
// their Marque even in that last case.
Graphe* ExtraitFormeRect(const Rect* r, bool effaceMarques, uint32_t tag) {
  // The graphs that meet r, put together in one go: their bounds' union, and
  // each row's runs in the order of their centres (the runs of different
  // graphs never overlap), as merging them one by one gives.
  static std::vector<int16_t> indices;
  // The static list keeps its storage from one call to the next, so two calls must not run at the
  // same time.
  GraphesDansRect(*r, &indices);
  if (indices.empty()) return nullptr;
  Rect u = GrapheDeTable(indices[0])->Bornes;
  int32_t nbRuns = 0;
  for (const int16_t i : indices) {
    Graphe* g = GrapheDeTable(i);
    if (effaceMarques) g->Marque = 0;
    u = {std::min(u.top, g->Bornes.top), std::min(u.left, g->Bornes.left), std::max(u.bottom, g->Bornes.bottom),
         std::max(u.right, g->Bornes.right)};
    for (int16_t k = 0; k < g->NbRangees; ++k) nbRuns += g->Rangees[k].NbRuns;
  }
  Graphe* forme = NouveauGraphe(u, nbRuns);
  if (!forme) return nullptr;
  // Each row's place in the run block, from the count of its runs.
  for (const int16_t i : indices) {
    const Graphe* g = GrapheDeTable(i);
    // NbRuns first serves as a total, to place the rows. Rows with 2, 0 and 3 runs start at
    // offsets 0, 2 and 2 of the block.
    for (int16_t k = 0; k < g->NbRangees; ++k) forme->Rangees[g->Bornes.top - u.top + k].NbRuns += g->Rangees[k].NbRuns;
  }
  RunGraphe* suivant = forme->Rangees[0].Runs;
  for (int16_t k = 0; k < forme->NbRangees; ++k) {
    forme->Rangees[k].Runs = suivant;
    suivant += forme->Rangees[k].NbRuns;
    // Back to 0, because the copy below uses NbRuns as the fill position and counts up to the
    // total again.
    forme->Rangees[k].NbRuns = 0;
  }
  for (const int16_t i : indices) {
    const Graphe* g = GrapheDeTable(i);
    for (int16_t k = 0; k < g->NbRangees; ++k) {
      RangeeGraphe& rangee = forme->Rangees[g->Bornes.top - u.top + k];
      std::copy(g->Rangees[k].Runs, g->Rangees[k].Runs + g->Rangees[k].NbRuns, rangee.Runs + rangee.NbRuns);
      rangee.NbRuns = static_cast<int16_t>(rangee.NbRuns + g->Rangees[k].NbRuns);
    }
  }
  // A single graph was copied in its own order; only rows fed by several graphs can need sorting.
  if (indices.size() > 1)
    for (int16_t k = 0; k < forme->NbRangees; ++k) {
      RangeeGraphe& rangee = forme->Rangees[k];
      std::sort(rangee.Runs, rangee.Runs + rangee.NbRuns,
                [](const RunGraphe& a, const RunGraphe& b) { return a.Centre < b.Centre; });
    }
  forme->NbPixels = 0;
  MarqueGraphe(forme, 1);
  forme->Tag = tag;
  return forme;
}

namespace {

// Calls visite(y, first, last) for each run piece of g inside r (right and bottom exclusive).
template <typename Visite>
void RunsDansRect(const Graphe* g, const Rect& r, Visite&& visite) {
  // Limits the rows to both the graph and r, so the callbacks can index by y - r.top without a
  // test of their own.
  const int16_t haut = std::max(g->Bornes.top, r.top), bas = std::min(g->Bornes.bottom, r.bottom);
  for (int16_t y = haut; y < bas; ++y) {
    const RangeeGraphe& rangee = g->Rangees[y - g->Bornes.top];
    for (int16_t k = 0; k < rangee.NbRuns; ++k) {
      const RunGraphe& run = rangee.Runs[k];
      // For an even length the extra pixel lies to the right of the centre: centre 10 and length 4
      // cover 9 to 12.
      const int32_t debut = run.Centre - (run.Longueur - 1) / 2;
      const int32_t premier = std::max<int32_t>(debut, r.left);
      const int32_t dernier = std::min<int32_t>(debut + run.Longueur - 1, r.right - 1);
      if (premier <= dernier) visite(y, static_cast<int16_t>(premier), static_cast<int16_t>(dernier));
    }
  }
}

}  // namespace

// Unlike ExtraitFormeRect, cuts the runs at the edges of r, and its bounds fit the remaining ink
// rather than r. An empty rectangle, no ink or a failed allocation gives null.
Graphe* ExtraitFormeDecoupee(const Rect* r, uint32_t tag) {
  if (r->bottom <= r->top || r->right <= r->left) return nullptr;
  // First the runs of each row and the bounds of the ink, then the runs placed row by row.
  std::vector<int32_t> parRangee(static_cast<size_t>(r->bottom - r->top), 0);
  // Starts inside out, so the first piece sets all four sides.
  Rect b{SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN};
  int32_t nbRuns = 0;
  static std::vector<int16_t> indices;
  GraphesDansRect(*r, &indices);
  for (const int16_t i : indices)
    if (const Graphe* g = GrapheDeTable(i))
      RunsDansRect(g, *r, [&](int16_t y, int16_t premier, int16_t dernier) {
        ++parRangee[static_cast<size_t>(y - r->top)];
        ++nbRuns;
        b = {std::min(b.top, y), std::min(b.left, premier), std::max<int16_t>(b.bottom, static_cast<int16_t>(y + 1)),
             std::max<int16_t>(b.right, static_cast<int16_t>(dernier + 1))};
      });
  if (nbRuns == 0) return nullptr;
  Graphe* f = NouveauGraphe(b, nbRuns);
  if (!f) return nullptr;
  RunGraphe* suivant = f->Rangees[0].Runs;
  for (int16_t y = b.top; y < b.bottom; ++y) {
    // The counts are indexed from r->top and the rows of the new graph from b.top, hence the two
    // different offsets.
    f->Rangees[y - b.top].Runs = suivant;
    suivant += parRangee[static_cast<size_t>(y - r->top)];
  }
  int32_t pixels = 0;
  // This pass must visit exactly the pieces counted by the first, since each row's slice was sized
  // from those counts.
  for (const int16_t i : indices)
    if (const Graphe* g = GrapheDeTable(i))
      RunsDansRect(g, *r, [&](int16_t y, int16_t premier, int16_t dernier) {
        RangeeGraphe& rangee = f->Rangees[y - b.top];
        // Centre and length are computed again from the cut piece. A run covering 8 to 12 with
        // r.left at 10 leaves 10 to 12, so centre 11 and length 3, with its mark cleared.
        rangee.Runs[rangee.NbRuns++] = {static_cast<int16_t>((premier + dernier) / 2),
                                        static_cast<int16_t>(dernier - premier + 1), 0};
        pixels += dernier - premier + 1;
      });
  // Runs of different graphs never overlap: ordered by their centres, each row reads left to right.
  for (int16_t k = 0; k < f->NbRangees; ++k) {
    RangeeGraphe& rangee = f->Rangees[k];
    std::sort(rangee.Runs, rangee.Runs + rangee.NbRuns,
              [](const RunGraphe& u, const RunGraphe& v) { return u.Centre < v.Centre; });
  }
  f->NbPixels = pixels;
  f->Tag = tag;
  MarqueGraphe(f, 1);
  return f;
}

// Adds up the lengths of the pieces inside r; a null graph or a rectangle that misses it gives 0.
int32_t EncreGrapheDansRect(const Graphe* g, const Rect& r) {
  int32_t pixels = 0;
  if (g) RunsDansRect(g, r, [&](int16_t, int16_t premier, int16_t dernier) { pixels += dernier - premier + 1; });
  return pixels;
}

bool TesteDimensionsForme(const Graphe* f, float wmin, float wmax, float hmin, float hmax) {
  if (!f) return false;
  const auto w = static_cast<float>(LargeurGraphe(f));
  const auto h = static_cast<float>(f->NbRangees);
  // The limits are excluded: a width equal to wmin or wmax fails.
  return wmin < w && w < wmax && hmin < h && h < hmax;
}

float DistancePoints(float x1, float y1, float x2, float y2) {
  const float dx = x2 - x1, dy = y2 - y1;
  if (dx == 0.0f && dy == 0.0f) return 0.0f;
  return std::sqrt(dx * dx + dy * dy);
}

// Here y is a row counted from the top of the graph, as Rangee is, while x is in the coordinates
// of Bornes.
BouleGraphe* ChercheSegmentProche(Graphe* g, int16_t x, int16_t y) {
  if (CompteSegmentsGraphe(g) <= 0) return nullptr;
  BouleGraphe* meilleure = nullptr;
  float distance = 99999.0f;
  for (BouleGraphe* b = g->Boules; b; b = b->Suivant) {
    // Measured to the rim, so it is negative inside a blob and a large blob can beat a nearer
    // centre: diameter 10 at 8 pixels gives 3, diameter 2 at 5 pixels gives 4.
    const float d = DistancePoints(b->x, b->Rangee, x, y) - b->Diametre / 2.0f;
    if (d < distance) distance = d, meilleure = b;
  }
  return meilleure;
}

// Only blobs with Drapeau set compete, so the result is null if all were cleared; the first in the
// list wins a tie.
BouleGraphe* PlusGrosseBoule(Graphe* g) {
  if (CompteSegmentsGraphe(g) <= 0) return nullptr;
  BouleGraphe* meilleure = nullptr;
  for (BouleGraphe* b = g->Boules; b; b = b->Suivant)
    if (b->Drapeau && (!meilleure || b->Diametre > meilleure->Diametre)) meilleure = b;
  return meilleure;
}

// Lowest means the largest row number, judged by the centre and not by the lower rim.
BouleGraphe* BouleLaPlusBasse(Graphe* g) {
  if (CompteSegmentsGraphe(g) <= 0) return nullptr;
  BouleGraphe* meilleure = nullptr;
  for (BouleGraphe* b = g->Boules; b; b = b->Suivant)
    if (b->Drapeau && (!meilleure || b->Rangee > meilleure->Rangee)) meilleure = b;
  return meilleure;
}

// Length is the number of rows, since y2 is exclusive; the slant of the stroke does not add to it.
TraitVerticalGraphe* PlusLongTraitVertical(Graphe* g) {
  if (CompteTraitsVerticauxGraphe(g) <= 0) return nullptr;
  TraitVerticalGraphe* meilleur = nullptr;
  for (TraitVerticalGraphe* t = g->TraitsVerticaux; t; t = t->Suivant)
    if (t->Drapeau && (!meilleur || t->y2 - t->y1 > meilleur->y2 - meilleur->y1)) meilleur = t;
  return meilleur;
}

bool EstTraitVerticalSeul(Graphe* g, int16_t moins, int16_t plus, float interligne) {
  // A null graph counts 0 strokes and leaves here, before its width is read.
  if (CompteTraitsVerticauxGraphe(g) != 1) return false;
  // Unlike in TesteDimensionsForme, the height limits are included.
  return LargeurGraphe(g) <= interligne / 2.0f && moins <= g->NbRangees && g->NbRangees <= plus;
}

// Counts the stroke ends lying within a quarter interline of each side: thin vertical strokes for
// top and bottom, thick ones for left and right. One stroke may count on both opposite sides.
void CompteTraitsBords(Graphe* g, int16_t* gauche, int16_t* droite, int16_t* haut, int16_t* bas, float I) {
  *gauche = *droite = *haut = *bas = 0;
  // The four results are already 0 at this point, so a null graph still leaves them defined.
  if (!g) return;
  const float q = I / 4.0f;
  CompteTraitsVerticauxGraphe(g);
  CompteTraitsEpaisGraphe(g);
  for (const TraitVerticalGraphe* t = g->TraitsVerticaux; t; t = t->Suivant) {
    if (t->y1 < q) ++*haut;
    if (g->NbRangees - t->y2 < q) ++*bas;
  }
  const int16_t l = g->Bornes.left, r = g->Bornes.right;
  for (const TraitEpaisGraphe* t = g->TraitsEpais; t; t = t->Suivant) {
    // Either end may be the left one, as x1 > x2 when a stroke leans left, so both are tested.
    if (t->x1 - l < q || t->x2 - l < q) ++*gauche;
    if (r - t->x1 < q || r - t->x2 < q) ++*droite;
  }
}

// Tells whether d is a multiple of h cut to a whole number. With h = 6.5 the grid is 0, 6, 13, 19:
// d = 19 gives n = 3 and 19.5 cut to 19, a match, while d = 20 also gives n = 3 and fails.
bool SurGrilleDemiInterligne(float d, float h) {
  if (h <= 0.0f) return false;
  const auto n = static_cast<int32_t>(d / h + 0.5f);
  return d == static_cast<float>(static_cast<int32_t>(h * static_cast<float>(n)));
}
