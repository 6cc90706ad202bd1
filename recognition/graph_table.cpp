// The graph table: filling connected components with an explicit stack, their run lists, marks and run queries.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "recognition/graphs.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/memory.h"

// Cuts an image into 8-connected components of black pixels and keeps one record for each in a
// growable table, then answers which records meet a rectangle and which run of a row lies at a
// column. ConstruitTableauGraphesImage empties the table, scans a copy of the image by columns and
// hands each black pixel it meets to CreeGraphe, which recolours the component so that the scan
// does not meet it again. The table owns its records. Rectangle queries go through a grid of
// cells, rebuilt on the first query after a slot is added.
int16_t NbGraphes = 0;
// The handle may hold more room than NbGraphes entries; what lies past the count is spare and has
// no meaning.
Handle TableauGraphes = nullptr;

namespace {

const OSType kTagGraphe = FourCC("MRGG");
const OSType kTagRuns = FourCC("MRG2");
const OSType kTagTableau = FourCC("NHM3");

// The pixel's address travels with its coordinates, so a neighbour is reached by adding 1 or a
// row's bytes instead of being computed anew.
struct EntreePile {
  int16_t x;
  int16_t y;
  uint8_t* adresse;
};

// Borrowed, not copied: the geometry set must outlive its use, and setting null goes back to the
// current staff.
const GeometrieGraphes* gGeometrie = nullptr;

// The table by places: for each cell of kCote x kCote pixels, the indexes of
// the graphs whose bounds reach into it, in table order. A rectangle's graphs
// are found in the cells it covers instead of the whole table (a page of
// specks holds tens of thousands of graphs). Built on the first query after
// the table changed.
constexpr int32_t kCote = 16;
// When fait is true and debuts is empty, the table was looked at and held no graph, so queries
// answer at once without building again.
struct IndexCases {
  bool fait = false;
  Rect bornes{};                  // of every graph; cell (0, 0) starts at its top left
  int32_t colonnes = 0, rangees = 0;
  std::vector<int32_t> debuts;    // cell k: entrees[debuts[k]] to entrees[debuts[k + 1] - 1]
  std::vector<int16_t> entrees;
};
IndexCases gIndex;

// Valid from the left of bornes rightwards only: division truncates toward zero, so a coordinate
// just left of it would also land in column 0. With left at 100, x = 131 gives 31 / 16 = 1 and x =
// 132 gives 2.
int32_t Colonne(int32_t x) { return (x - gIndex.bornes.left) / kCote; }
int32_t Rangee(int32_t y) { return (y - gIndex.bornes.top) / kCote; }

// Calls visite(cell) for each cell graph g reaches into.
template <typename Visite>
void CasesDuGraphe(const Graphe* g, Visite&& visite) {
  // Cells are numbered down a column first, c * rangees + r; GraphesDansRect computes the same
  // number and must change with this. Right and bottom are exclusive, hence the - 1.
  for (int32_t c = Colonne(g->Bornes.left); c <= Colonne(g->Bornes.right - 1); ++c)
    for (int32_t r = Rangee(g->Bornes.top); r <= Rangee(g->Bornes.bottom - 1); ++r) visite(c * gIndex.rangees + r);
}

// Works in passes over the table: the common bounds, the count of entries per cell, then the
// entries themselves. It copies places, not pointers to bounds, so a graph whose Bornes change
// afterwards stays filed under its old cells until the index is rebuilt.
void ConstruitIndexCases() {
  gIndex = IndexCases{};
  gIndex.fait = true;
  bool vide = true;
  for (int16_t i = 0; i < NbGraphes; ++i)
    if (const Graphe* g = GrapheDeTable(i)) {
      const Rect& b = g->Bornes;
      gIndex.bornes = vide ? b
                           : Rect{std::min(gIndex.bornes.top, b.top), std::min(gIndex.bornes.left, b.left),
                                  std::max(gIndex.bornes.bottom, b.bottom), std::max(gIndex.bornes.right, b.right)};
      vide = false;
    }
  if (vide) return;
  gIndex.colonnes = Colonne(gIndex.bornes.right - 1) + 1;
  gIndex.rangees = Rangee(gIndex.bornes.bottom - 1) + 1;
  // One element more than there are cells, so that debuts[k + 1] also exists for the last cell.
  gIndex.debuts.assign(static_cast<size_t>(gIndex.colonnes) * static_cast<size_t>(gIndex.rangees) + 1, 0);
  for (int16_t i = 0; i < NbGraphes; ++i)
    if (const Graphe* g = GrapheDeTable(i)) CasesDuGraphe(g, [](int32_t k) { ++gIndex.debuts[static_cast<size_t>(k) + 1]; });
  // Each count was put one place after its cell, so the running sum gives the starts: cells
  // holding 2, 0 and 3 graphs give 0, 2, 2, 5.
  for (size_t k = 1; k < gIndex.debuts.size(); ++k) gIndex.debuts[k] += gIndex.debuts[k - 1];
  gIndex.entrees.resize(static_cast<size_t>(gIndex.debuts.back()));
  // Write cursors, one per cell, advanced while filling so that debuts itself keeps the starts.
  std::vector<int32_t> places(gIndex.debuts.begin(), gIndex.debuts.end() - 1);
  for (int16_t i = 0; i < NbGraphes; ++i)
    if (const Graphe* g = GrapheDeTable(i))
      CasesDuGraphe(g, [&](int32_t k) { gIndex.entrees[static_cast<size_t>(places[static_cast<size_t>(k)]++)] = i; });
}

template <typename T>
void LibereListe(T* tete) {
  while (tete) {
    // Read before the block is freed, since the link lies inside it.
    T* suivant = tete->Suivant;
    KivoDisposeBlock(tete);
    tete = suivant;
  }
}

template <typename T>
void MarqueListe(T* tete, uint8_t marque) {
  for (; tete; tete = tete->Suivant) tete->Drapeau = marque;
}

}  // namespace

void FixeGeometrieGraphes(const GeometrieGraphes* geometrie) { gGeometrie = geometrie; }

float InterligneGraphe(int16_t x) {
  // A set geometry is held to at least one pixel; the staff's own value is returned as it is.
  if (gGeometrie) return std::max(1.0f, gGeometrie->Interligne);
  return InterlignePortee(AnalysePage.PorteeCourante, x);
}

float LigneHautGraphe(int16_t x) {
  if (gGeometrie) return gGeometrie->LigneHaut;
  return PosYLignePortee(AnalysePage.PorteeCourante, x);
}

int16_t NbLignesGraphe() {
  if (gGeometrie) return gGeometrie->NbLignes;
  const Portee* p = PorteeDeLaPage(AnalysePage.PorteeCourante);
  return p ? p->NbLignes : 5;
}

Graphe* GrapheDeTable(int16_t i) {
  if (!TableauGraphes || i < 0 || i >= NbGraphes) return nullptr;
  // Can also be null inside the range, for a slot added but not yet filled.
  return reinterpret_cast<Graphe**>(*TableauGraphes)[i];
}

void GraphesDansRect(const Rect& r, std::vector<int16_t>* indices) {
  indices->clear();
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (!gIndex.fait) ConstruitIndexCases();
  const Rect& tout = gIndex.bornes;
  if (gIndex.debuts.empty() || r.right <= tout.left || r.left >= tout.right || r.bottom <= tout.top || r.top >= tout.bottom)
    return;
  // The rectangle is cut to the indexed bounds first, which keeps the cell numbers inside the
  // grid.
  const int32_t c0 = Colonne(std::max(r.left, tout.left)), c1 = Colonne(std::min(r.right, tout.right) - 1);
  const int32_t r0 = Rangee(std::max(r.top, tout.top)), r1 = Rangee(std::min(r.bottom, tout.bottom) - 1);
  for (int32_t c = c0; c <= c1; ++c)
    for (int32_t k = r0; k <= r1; ++k) {
      const size_t cell = static_cast<size_t>(c * gIndex.rangees + k);
      for (int32_t e = gIndex.debuts[cell]; e < gIndex.debuts[cell + 1]; ++e) {
        const int16_t i = gIndex.entrees[static_cast<size_t>(e)];
        // A graph over columns 2 to 5, asked for with columns 4 to 6, is met in 4 and 5 but kept
        // in 4 only, so the list holds no duplicates.
        const Rect& b = GrapheDeTable(i)->Bornes;
        // A graph over several cells is taken in the first of them the rectangle covers.
        if (std::max(c0, Colonne(b.left)) != c || std::max(r0, Rangee(b.top)) != k) continue;
        // Sharing a cell does not mean meeting the rectangle. The strict comparisons leave out
        // bounds that only touch at an edge.
        if (std::max(b.left, r.left) < std::min(b.right, r.right) && std::max(b.top, r.top) < std::min(b.bottom, r.bottom))
          indices->push_back(i);
      }
    }
  // The walk yields indexes by place; sorting restores table order.
  std::sort(indices->begin(), indices->end());
}

// Returns the index of a new null slot, or -1 with the count unchanged. The caller must store its
// graph there before the next rectangle query: an index built in between would leave that graph
// out, and storing the pointer does not reset it.
int16_t AjouteSlotGraphe() {
  if (NbGraphes >= kMaxGraphes) return -1;
  gIndex.fait = false;
  // The handle grows by half of what it holds at once, not by one slot a
  // graph: a page of tens of thousands of specks would otherwise copy the
  // table as many times.
  constexpr int32_t kPointeur = static_cast<int32_t>(sizeof(Graphe*));
  const int32_t capacite = TableauGraphes ? GetHandleSize(TableauGraphes) / kPointeur : 0;
  if (NbGraphes >= capacite) {
    // Room goes 64, 96, 144, 216 and so on, held to kMaxGraphes.
    const int32_t nouvelle = std::min<int32_t>(kMaxGraphes, std::max<int32_t>(64, capacite + capacite / 2));
    if (!TableauGraphes) {
      TableauGraphes = NewHandleClear(nouvelle * kPointeur, kTagTableau);
      if (!TableauGraphes) return -1;
    } else {
      SetHandleSize(TableauGraphes, nouvelle * kPointeur);
      // The size is read back to learn whether the growth succeeded; on failure the entries
      // already there remain in use.
      if (GetHandleSize(TableauGraphes) != nouvelle * kPointeur) return -1;
    }
  }
  reinterpret_cast<Graphe**>(*TableauGraphes)[NbGraphes] = nullptr;
  return NbGraphes++;
}

void DisposeTableauGraphes() {
  // The graphs go first, because GrapheDeTable needs both the handle and the count.
  for (int16_t i = 0; i < NbGraphes; ++i) DisposeGraphe(GrapheDeTable(i));
  if (TableauGraphes) DisposeHandle(TableauGraphes);
  TableauGraphes = nullptr;
  NbGraphes = 0;
  gIndex = IndexCases{};
}

// Frees the record and what it owns but does not touch the table, so a slot still pointing to it
// must be dealt with by the caller.
void DisposeGraphe(Graphe* g) {
  if (!g) return;
  LibereListe(g->Boules);
  LibereListe(g->TraitsVerticaux);
  LibereListe(g->Brins);
  LibereListe(g->TraitsEpais);
  // The runs lie in the same block as the rows, so this frees both.
  if (g->Rangees) KivoDisposeBlock(g->Rangees);
  KivoDisposeBlock(g);
}

// Reaches only the derived lists already built, and leaves the runs' Pris flags alone;
// EffaceMarquesRuns resets those.
void MarqueGraphe(Graphe* g, uint8_t marque) {
  if (!g) return;
  g->Marque = marque;
  MarqueListe(g->Boules, marque);
  MarqueListe(g->TraitsVerticaux, marque);
  MarqueListe(g->Brins, marque);
  MarqueListe(g->TraitsEpais, marque);
  g->BornesSauvees = g->Bornes;
  g->Compteur = 0;
}

void EffaceMarquesRuns(Graphe* g) {
  if (!g) return;
  for (int16_t r = 0; r < g->NbRangees; ++r)
    for (int16_t k = 0; k < g->Rangees[r].NbRuns; ++k) g->Rangees[r].Runs[k].Pris = 0;
}

// A graph record with its row block sized for `nbRuns` runs over `nbRangees`
// rows; the lists unbuilt.
Graphe* NouveauGraphe(const Rect& bornes, int32_t nbRuns) {
  auto* g = reinterpret_cast<Graphe*>(KivoNewBlockClear(sizeof(Graphe), kTagGraphe));
  if (!g) return nullptr;
  g->Bornes = bornes;
  g->NbRangees = static_cast<int16_t>(bornes.bottom - bornes.top);
  // -1 tells an unbuilt list from one built and found empty.
  g->NbBoules = g->NbTraitsVerticaux = g->NbBrins = g->NbTraitsEpais = -1;
  // Rows come first and runs after them in one block. At least one run is allowed for, even when
  // nbRuns is 0.
  const int32_t taille = g->NbRangees * static_cast<int32_t>(sizeof(RangeeGraphe)) +
                         std::max(nbRuns, 1) * static_cast<int32_t>(sizeof(RunGraphe));
  g->Rangees = reinterpret_cast<RangeeGraphe*>(KivoNewBlockClear(taille, kTagRuns));
  if (!g->Rangees) {
    KivoDisposeBlock(g);
    return nullptr;
  }
  auto* runs = reinterpret_cast<RunGraphe*>(g->Rangees + g->NbRangees);
  for (int16_t r = 0; r < g->NbRangees; ++r) g->Rangees[r].Runs = runs;  // placed by the caller
  return g;
}

Graphe* CreeGraphe(KivoOffscreen* offscreen, int16_t x0, int16_t y0) {
  uint8_t* base = GetPixelsOffscreen(offscreen);
  const Rect image = PixelsBornes;
  const int32_t rb = PixelsRowBytes;
  const uint8_t noir = CouleurNoir, rouge = CouleurRouge, vert = CouleurVert;
  if (x0 < image.left || x0 >= image.right || y0 < image.top || y0 >= image.bottom) return nullptr;

  // The stack's room is kept from one fill to the next (a page of specks has
  // tens of thousands of components); each fill still starts with the room of
  // kPileGrapheInitiale entries and grows it by the increment up to the limit.
  static std::vector<EntreePile> pile;
  // This fill's own limit, even if the kept vector is already larger, so the point where pushes
  // are dropped does not depend on earlier fills.
  int32_t capacite = kPileGrapheInitiale;
  if (pile.size() < static_cast<size_t>(capacite)) pile.resize(static_cast<size_t>(capacite));
  int32_t n = 0;
  pile[static_cast<size_t>(n++)] = {x0, y0, base + static_cast<intptr_t>(y0 - image.top) * rb + (x0 - image.left)};

  // Starts inside out, so the first pixel filled sets the four sides; if the seed is not black it
  // stays so, and null is returned below.
  Rect b{32000, 32000, -32000, -32000};
  int32_t pixels = 0;
  auto pousse = [&](int16_t x, int16_t y, uint8_t* a) {
    if (n == capacite) {
      // The test precedes the growth: a capacity of 20000 still grows to 20500, and pushes are
      // dropped once that is full.
      if (capacite > kPileGrapheLimite) return;  // dropped: found later as a graph of its own
      capacite += kPileGrapheIncrement;
      if (pile.size() < static_cast<size_t>(capacite)) pile.resize(static_cast<size_t>(capacite));
    }
    pile[static_cast<size_t>(n++)] = {x, y, a};
  };
  while (n > 0) {
    const EntreePile e = pile[static_cast<size_t>(--n)];
    // Neighbours are pushed without looking at their colour and may be stacked several times; this
    // test skips white ones and those already filled, so each pixel counts once.
    if (*e.adresse != noir) continue;
    ++pixels;
    b.top = std::min(b.top, e.y);
    b.left = std::min(b.left, e.x);
    b.bottom = std::max<int16_t>(b.bottom, static_cast<int16_t>(e.y + 1));
    b.right = std::max<int16_t>(b.right, static_cast<int16_t>(e.x + 1));
    *e.adresse = rouge;
    // These guards and the two on x keep the fill from addressing pixels outside the image.
    const bool haut = e.y > image.top, bas = e.y < image.bottom - 1;
    if (e.x > image.left) {
      uint8_t* a = e.adresse - 1;
      if (haut) pousse(static_cast<int16_t>(e.x - 1), static_cast<int16_t>(e.y - 1), a - rb);
      pousse(static_cast<int16_t>(e.x - 1), e.y, a);
      if (bas) pousse(static_cast<int16_t>(e.x - 1), static_cast<int16_t>(e.y + 1), a + rb);
    }
    if (e.x < image.right - 1) {
      uint8_t* a = e.adresse + 1;
      if (haut) pousse(static_cast<int16_t>(e.x + 1), static_cast<int16_t>(e.y - 1), a - rb);
      pousse(static_cast<int16_t>(e.x + 1), e.y, a);
      if (bas) pousse(static_cast<int16_t>(e.x + 1), static_cast<int16_t>(e.y + 1), a + rb);
    }
    if (haut) pousse(e.x, static_cast<int16_t>(e.y - 1), e.adresse - rb);
    if (bas) pousse(e.x, static_cast<int16_t>(e.y + 1), e.adresse + rb);
  }
  if (b.bottom <= b.top) return nullptr;

  // Runs of the red pixels, counted first so that the block holds them all.
  auto ligne = [&](int16_t y) { return base + static_cast<intptr_t>(y - image.top) * rb - image.left; };
  // Red is this component alone, since earlier ones are already green. Their pixels may lie within
  // the same bounds and must not enter these runs.
  int32_t nbRuns = 0;
  for (int16_t y = b.top; y < b.bottom; ++y) {
    const uint8_t* p = ligne(y);
    for (int16_t x = b.left; x < b.right; ++x)
      if (p[x] == rouge && (x == b.left || p[x - 1] != rouge)) ++nbRuns;
  }
  Graphe* g = NouveauGraphe(b, nbRuns);
  if (g) {
    g->NbPixels = pixels;
    // Moves on through all rows without being reset, packing the runs one after another in the
    // order they were counted.
    RunGraphe* run = g->Rangees[0].Runs;
    for (int16_t y = b.top; y < b.bottom; ++y) {
      RangeeGraphe& rangee = g->Rangees[y - b.top];
      rangee.Runs = run;
      const uint8_t* p = ligne(y);
      for (int16_t x = b.left; x < b.right; ++x) {
        if (p[x] != rouge) continue;
        int16_t fin = x;
        while (fin + 1 < b.right && p[fin + 1] == rouge) ++fin;
        *run++ = {static_cast<int16_t>((x + fin) / 2), static_cast<int16_t>(fin - x + 1), 0};
        ++rangee.NbRuns;
        // The loop's own increment then steps past the run. Pixels 10 to 13 give centre 11 and
        // length 4.
        x = fin;
      }
    }
  }
  // Done even when the record could not be allocated; otherwise red pixels would be taken into the
  // runs of a later component.
  for (int16_t y = b.top; y < b.bottom; ++y) {
    uint8_t* p = ligne(y);
    for (int16_t x = b.left; x < b.right; ++x)
      if (p[x] == rouge) p[x] = vert;
  }
  return g;
}

bool ConstruitTableauGraphesImage(KivoOffscreen* source, int16_t xDepart) {
  DisposeTableauGraphes();
  // The fill recolours pixels, so it works on a copy and the source stays intact.
  KivoOffscreen* image = DupliqueOffscreen(source);
  if (!image) {
    Trace("%d graphes extraits.", NbGraphes);
    return false;
  }
  uint8_t* base = GetPixelsOffscreen(image);
  const Rect bornes = PixelsBornes;
  const int32_t rb = PixelsRowBytes;
  const uint8_t noir = CouleurNoir;
  bool plein = false;
  // Table order follows the scan: by first column reached, then from the top. Ink wholly left of
  // xDepart is not entered, but a component crossing it is filled on both sides.
  for (int16_t x = std::max(xDepart, bornes.left); x < bornes.right && !plein; ++x) {
    for (int16_t y = bornes.top; y < bornes.bottom; ++y) {
      if (base[static_cast<intptr_t>(y - bornes.top) * rb + (x - bornes.left)] != noir) continue;
      Graphe* g = CreeGraphe(image, x, y);
      GetPixelsOffscreen(image);
      if (!g) continue;
      const int16_t i = AjouteSlotGraphe();
      // Also reached when the table cannot grow for lack of memory. The graph is not yet owned by
      // the table, so it is freed here; those already entered are kept and the result is still
      // true.
      if (i < 0) {
        // The table's count is 16 bits: further components are left out.
        DisposeGraphe(g);
        SystemDependantLog("ConstruitTableauGraphes: plus de %d graphes", kMaxGraphes);
        plein = true;
        break;
      }
      reinterpret_cast<Graphe**>(*TableauGraphes)[i] = g;
    }
  }
  DisposeOffscreen(&image);
  Trace("%d graphes extraits.", NbGraphes);
  return true;
}

bool ConstruitTableauGraphes() {
  Trace("Construction du tableau des graphes");
  const Portee* p = PorteeDeLaPage(AnalysePage.PorteeCourante);
  // Brings the staff's left end from page to image columns: an extent starting at 240 with an
  // origin at 200 gives column 40.
  const int16_t xDepart = p ? static_cast<int16_t>(std::max(0, p->Etendue.left - p->Origine.left)) : 0;
  if (!AnalysePage.ImagePortee) {
    DisposeTableauGraphes();
    return false;
  }
  return ConstruitTableauGraphesImage(AnalysePage.ImagePortee, xDepart);
}

// Returns the first free run around x, or -1; runs marked Pris are passed over.
int16_t RunContenant(const Graphe* g, int16_t x, int16_t rangee) {
  if (!g || rangee < 0 || rangee >= g->NbRangees) return -1;
  const RangeeGraphe& r = g->Rangees[rangee];
  for (int16_t k = 0; k < r.NbRuns; ++k) {
    const RunGraphe& run = r.Runs[k];
    if (run.Pris) continue;
    // The span is rebuilt from centre and half length: 10 to 14 (centre 12, half 2) accepts 10 to
    // 14, while 10 to 13 (centre 11, half 2) accepts 9 to 13.
    const int16_t demi = static_cast<int16_t>(run.Longueur / 2);
    if (run.Centre - demi <= x && x <= run.Centre + demi) return k;
  }
  return -1;
}

int16_t RunProche(const Graphe* g, int16_t x, int16_t rangee) {
  if (!g || rangee < 0 || rangee >= g->NbRangees) return -1;
  const int16_t contenant = RunContenant(g, x, rangee);
  if (contenant >= 0) return contenant;
  const RangeeGraphe& r = g->Rangees[rangee];
  int16_t meilleur = -1;
  int32_t distance = 0;
  for (int16_t k = 0; k < r.NbRuns; ++k) {
    if (r.Runs[k].Pris) continue;
    // Measured to the centre, not the nearest end. For x = 44, a run over 50 to 52 (distance 7)
    // wins over one from 0 to 40 (distance 24). On a tie the leftmost stays.
    const int32_t d = std::abs(r.Runs[k].Centre - x);
    if (meilleur < 0 || d < distance) {
      meilleur = k;
      distance = d;
    }
  }
  return meilleur;
}

// Compares columns only, so the caller chooses the rows; h1 and h2 are half lengths.
bool RunsSeTouchent(int16_t c1, int16_t h1, int16_t c2, int16_t h2) {
  if (c2 < c1) {
    std::swap(c1, c2);
    std::swap(h1, h2);
  }
  // A difference of 1 means neighbouring columns: centres 10 and 15 with halves of 2 give 13 - 12
  // = 1 and touch, while centres 10 and 16 leave a blank column and do not.
  return (c2 - h2) - (c1 + h1) < 2;
}
