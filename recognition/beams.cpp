// Beam groups: thick bars traced column by column on a filtered staff image, checked against the stems, their bar counts written on the stems, then erased.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/graphs.h"
#include "recognition/interline_rect.h"
#include "recognition/line_fit.h"
#include "recognition/page_analysis.h"
#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/staff_table.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/tuning.h"
#include "recognition/vertical_lines.h"
#include "services/application_colours.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"

namespace {

struct ColonneAccroche {
  int16_t Haut;        // top of the first piece
  int16_t Hauteur;     // from that top to the end of the last piece
  int16_t NbMorceaux;  // stacked bars; 0 once discarded
  int16_t EcartMin;    // least gap between pieces; 9999 for one piece
};

struct Image8 {
  uint8_t* base;
  int32_t rb;
  int32_t largeur;
  int32_t hauteur;
  bool Noir(int32_t x, int32_t y) const { return base[static_cast<intptr_t>(y) * rb + x] == CouleurNoir; }
  void Blanc(int32_t x, int32_t y) { base[static_cast<intptr_t>(y) * rb + x] = CouleurBlanc; }
};

Image8 Publie(KivoOffscreen* o) {
  uint8_t* base = GetPixelsOffscreen(o);
  return {base, PixelsRowBytes, PixelsBornes.right - PixelsBornes.left, PixelsBornes.bottom - PixelsBornes.top};
}

ColonneAccroche* gColonnes = nullptr;
int32_t gNbColonnes = 0;

// +1: the line ends at the group from below (its bottom meets the bars or it
// crosses them); -1: it starts at the group and goes down; 0: no meeting.
int32_t Rencontre(const LigneVerticale& l, int32_t x0, int32_t n, const ColonneAccroche* col, float M, float V) {
  if (l.x < x0 - M || l.x > x0 + n + M) return 0;
  const float dx = static_cast<float>(l.x - x0);
  const int32_t lh = l.Haut, lb = l.Haut + l.Hauteur;
  const int32_t hi = std::max(2, n - 2);
  for (auto c = static_cast<int32_t>(dx - M); c < dx + M; ++c) {
    const ColonneAccroche& k = col[std::clamp(c, 2, hi)];
    const int32_t haut = k.Haut, bas = k.Haut + k.Hauteur;
    if (haut <= lh && lb <= bas) continue;
    if (lh >= haut - V && lh <= bas + V) return -1;
    if (lb >= haut - V && lb <= bas + V) return 1;
    if (lh <= haut && lb >= bas) return 1;
  }
  return 0;
}

// The tops of the traced columns lie on one straight line (a beam; a slur or a
// clef's stroke bends).
bool Droite(const ColonneAccroche* col, int32_t N, float I) {
  if (N < 3) return false;
  const DroiteAjustee d = AjusteDroite(N, [](int32_t c) { return static_cast<double>(c); },
                                       [&](int32_t c) { return static_cast<double>(col[c].Haut); });
  const double tolerance = std::max(1.5, 0.15 * I);
  for (int32_t c = 0; c < N; ++c)
    if (std::abs(col[c].Haut - d.At(c)) > tolerance) return false;
  return true;
}

// Stems of the group's direction meet it at both of its ends (within a third of
// an interline of its first and last columns of ink, `longueur` wide), each with
// its tip on the beam's edge in its own column.
bool TenueAuxBouts(int16_t portee, const std::vector<int8_t>& rencontres, int32_t direction, int32_t x0,
                   int32_t longueur, const ColonneAccroche* col, int32_t N, float I) {
  const float marge = std::max(2.0f, I / 3.0f);
  bool gauche = false, droite = false;
  for (size_t k = 0; k < rencontres.size(); ++k) {
    if (rencontres[k] != direction) continue;
    const LigneVerticale& l = *LigneVerticaleDe(portee, static_cast<int16_t>(k));
    const ColonneAccroche& c = col[std::clamp(l.x - x0, 0, N - 1)];
    const int32_t bout = direction == 1 ? l.Haut + l.Hauteur : l.Haut;
    if (bout < c.Haut - marge || bout > c.Haut + c.Hauteur + I / 2.0f) continue;
    gauche = gauche || std::abs(l.x - x0) <= marge;
    droite = droite || std::abs(l.x - (x0 + longueur - 1)) <= marge;
  }
  return gauche && droite;
}

// The staff's own clef stands in its first columns, where the clef search looks for it: from four
// interlines left of the lines' start to sixteen right. At twelve to fourteen pixels an interline a bass
// clef's body is a thick straight stroke with a vertical stroke at each end, and passes for a steep beam
// borne by its stems: the beam would claim the clef's ink before the clef search meets it. So a steep
// group there meets the clef search first, over the components of those columns: one that scores as a
// clef, and whose box (an interline around) holds the group's first column of ink (x, from y), is that
// clef. The components that score as a clef are found once a staff, when a steep group there first asks.
struct ClefsDuDebut {
  const KivoOffscreen* image = nullptr;  // the staff image they were read on; null until then
  int16_t portee = -1;
  std::vector<Rect> boites;
};
ClefsDuDebut gClefsDuDebut;

const std::vector<Rect>& ClefsDuDebutDeLaPortee(int16_t portee, KivoOffscreen* image, int32_t debut, int32_t fin,
                                                float I) {
  ClefsDuDebut& c = gClefsDuDebut;
  if (c.image == image && c.portee == portee) return c.boites;
  c = ClefsDuDebut{image, portee, {}};
  KivoOffscreen* copie = DupliqueOffscreen(image);
  if (!copie) return c.boites;
  const Image8 C = Publie(copie);
  for (int32_t y = 0; y < C.hauteur; ++y) {
    uint8_t* ligne = C.base + static_cast<intptr_t>(y) * C.rb;
    std::fill(ligne, ligne + std::clamp(debut, 0, C.largeur), CouleurBlanc);
    std::fill(ligne + std::clamp(fin, 0, C.largeur), ligne + C.largeur, CouleurBlanc);
  }
  // The graph table is empty until the staff's characters are extracted: it holds the start's
  // components while the clef verifiers read them.
  const bool table = ConstruitTableauGraphesImage(copie, static_cast<int16_t>(std::max(debut, 0)));
  DisposeOffscreen(&copie);
  const auto seuil = Tronque16(ReglagesReconnaissance().SeuilReconnaissanceClef);
  for (int16_t i = 0; table && i < NbGraphes; ++i) {
    Graphe* g = GrapheDeTable(i);
    if (!g) continue;
    for (int16_t (*verifie)(Graphe*, Point*, float) : {VerifieClefFa, VerifieClefSol}) {
      Point position{};
      MarqueGraphe(g, 1);
      if (verifie(g, &position, I) > seuil) {
        c.boites.push_back(g->Bornes);
        break;
      }
    }
  }
  DisposeTableauGraphes();
  return c.boites;
}

bool SurLaClefDeLaPortee(int16_t portee, KivoOffscreen* image, int32_t x, int32_t y, float I) {
  const Portee* p = PorteeDeLaPage(portee);
  const int32_t gauche = p->Etendue.left - p->Origine.left;
  const auto debut = static_cast<int32_t>(gauche - 4.0f * I), fin = static_cast<int32_t>(gauche + 16.0f * I);
  if (x < debut || x >= fin) return false;
  for (const Rect& b : ClefsDuDebutDeLaPortee(portee, image, debut, fin, I))
    if (x >= b.left - I && x < b.right + I && y >= b.top - I && y < b.bottom + I) return true;
  return false;
}

}  // namespace

bool TraceAccroche(KivoOffscreen* image, int16_t numero, int16_t portee, uint8_t*, KivoOffscreen* filtre, int16_t x0,
                   int16_t y0, int32_t* finColonne) {
  const Portee* p = PorteeDeLaPage(portee);
  if (!p) return false;
  const float I = p->Interligne;
  const ParametresReconnaissance& P = ReglagesReconnaissance();
  Image8 F = Publie(filtre);
  Image8 S = Publie(image);
  if (x0 < 0 || x0 >= F.largeur || y0 < 0 || y0 >= F.hauteur) return false;

  ColonneAccroche* col = gColonnes;
  ColonneAccroche* local = nullptr;
  if (!col || gNbColonnes < F.largeur) {
    local = reinterpret_cast<ColonneAccroche*>(
        KivoNewBlock(std::max(F.largeur, 1) * static_cast<int32_t>(sizeof(ColonneAccroche)), FourCC("NHMF")));
    if (!local) return false;
    col = local;
  }
  auto libere = [&] {
    if (local) KivoDisposeBlock(local);
  };
  // Trace column after column. Only the N columns traced are read after,
  // each written whole here: the table is not cleared first (this runs for
  // every ink pixel of the filter left by the groups before).
  const auto Ientier = std::max(1, static_cast<int32_t>(I));
  int32_t N = 0;
  int32_t y = y0;
  for (int32_t x = x0; x < F.largeur; ++x) {
    int32_t debut = y, cur = y;
    for (;;) {
      int32_t trouve = -1;
      for (int32_t k = 0; k < Ientier && cur - k >= 0; ++k)
        if (F.Noir(x, cur - k)) {
          trouve = cur - k;
          break;
        }
      if (trouve < 0) break;
      while (trouve - 1 >= 0 && F.Noir(x, trouve - 1)) --trouve;
      debut = trouve;
      cur = trouve - 1;
      if (cur < 0) break;
    }
    ColonneAccroche c{0, 0, 0, 9999};
    int32_t pos = debut, fin = -1, haut = -1;
    while (pos < F.hauteur) {
      int32_t trouve = -1;
      for (int32_t k = 0; k < Ientier && pos + k < F.hauteur; ++k)
        if (F.Noir(x, pos + k)) {
          trouve = pos + k;
          break;
        }
      if (trouve < 0) break;
      if (c.NbMorceaux == 0)
        haut = trouve;
      else
        c.EcartMin = static_cast<int16_t>(std::min<int32_t>(c.EcartMin, trouve - fin));
      fin = trouve;
      while (fin < F.hauteur && F.Noir(x, fin)) ++fin;
      ++c.NbMorceaux;
      pos = fin;
    }
    if (c.NbMorceaux == 0) break;
    c.Haut = static_cast<int16_t>(haut);
    c.Hauteur = static_cast<int16_t>(fin - haut);
    col[N++] = c;
    y = haut;
  }
  if (finColonne && N > 0) *finColonne = col[0].Haut + col[0].Hauteur;
  const int32_t n = N - 2;
  // The filter shortens a bar by W - 1 columns and n drops two more: the bar's
  // own length is n + W + 1. Two eighths printed closer than two interlines
  // (usual in dense engraving) still make a beam, so a bar of three quarters
  // of the minimum width in ink is enough; the stem test below keeps out
  // other thick strokes.
  const auto Wf = static_cast<int32_t>(0.4f * I + 1.0f);
  const int32_t longueurEncre = n + Wf + 1;
  if (n < 1 || longueurEncre < 0.75f * P.AccrocheLargeurMinimaleBarre * I) return libere(), false;

  // Smoothing: short runs of one piece count take a neighbour column.
  const float court = P.AccrocheLargeurMinimaleMorceauAccroche * I;
  for (int32_t i = 0; i < N;) {
    int32_t j = i;
    while (j < N && col[j].NbMorceaux == col[i].NbMorceaux) ++j;
    if (j - i < court) {
      if (i == 0) {
        if (j < N) std::fill(col + i, col + j, col[j]);
      } else {
        std::fill(col + i, col + j, col[i - 1]);
      }
    }
    i = j;
  }

  // Slope test.
  int32_t somme = 0, nb = 0;
  for (int32_t c = 1; c < N; ++c) {
    const int32_t d = std::abs(col[c].Haut - col[c - 1].Haut);
    if (d < I) somme += d, ++nb;
  }
  // Two close stems far apart in pitch take a beam steeper than the page's limit: up to twice
  // the limit (at most one pixel a column) such a group is kept when its stems bear it out below.
  const float pente = nb == 0 ? 0.0f : static_cast<float>(somme) / nb;
  if (nb == 0 || pente >= std::max(P.AccrochePenteLimite, std::min(2.0f * P.AccrochePenteLimite, 1.0f)))
    return libere(), false;
  const bool raide = pente >= P.AccrochePenteLimite;

  // Stems met by the group.
  const float M = P.AccrocheMargeXIntersecteLigneVert * I, V = P.AccrocheMargeYIntersecteLigneVert * I;
  std::vector<int8_t> rencontres(static_cast<size_t>(std::max<int16_t>(p->NbLignesVerticales, 0)));
  int32_t monte = 0, descend = 0;
  for (int16_t k = 0; k < p->NbLignesVerticales; ++k) {
    const int32_t r = Rencontre(*LigneVerticaleDe(portee, k), x0, n, col, M, V);
    rencontres[static_cast<size_t>(k)] = static_cast<int8_t>(r);
    if (r > 0) ++monte;
    if (r < 0) ++descend;
  }
  if (monte < 2 && descend < 2) return libere(), false;
  const int32_t direction = monte > descend ? 1 : -1;
  if (raide && !(Droite(col, N, I) && TenueAuxBouts(portee, rencontres, direction, x0, n + Wf + 1, col, N, I) &&
                 !SurLaClefDeLaPortee(portee, image, x0, col[0].Haut, I)))
    return libere(), false;

  // Piece runs along the edge the stems meet.
  auto bord = [&](int32_t c) { return col[c].Haut + (direction == 1 ? col[c].Hauteur : 0); };
  int32_t debutRun = 0;
  for (int32_t c = 1; c <= N; ++c) {
    const bool suite = c < N && std::abs(bord(c) - bord(c - 1)) < I / 2.0f &&
                       col[c].NbMorceaux == col[debutRun].NbMorceaux;
    if (suite) continue;
    if (c - debutRun < court)
      for (int32_t k = debutRun; k < c; ++k) col[k].NbMorceaux = 0;
    debutRun = c;
  }
  if (N >= 2 && std::abs(bord(N - 1) - bord(N - 2)) >= I / 2.0f && col[N - 1].NbMorceaux != col[N - 2].NbMorceaux)
    col[N - 1].NbMorceaux = 0;

  // Bar thickness by count.
  int32_t moyenne[5] = {};
  bool presente[5] = {};
  for (int32_t k = 1; k <= 4; ++k) {
    int32_t s = 0, m = 0;
    for (int32_t c = 0; c < N; ++c)
      if (col[c].NbMorceaux == k && col[c].Hauteur >= (k - 1) * I / 2.0f) s += col[c].Hauteur, ++m;
    if (m > 0) moyenne[k] = s / m, presente[k] = true;
  }
  bool refPresente = false;
  int32_t reference = 0;
  for (int32_t k = 4; k >= 1; --k) {
    if (!presente[k]) continue;
    if (refPresente && std::abs(moyenne[k] - reference) < P.AccrocheEpaisseurMinimaleBarreSimple * I) {
      presente[k] = false;
      reference = std::min(reference, moyenne[k]);
    } else {
      reference = moyenne[k];
      refPresente = true;
    }
  }
  for (int32_t c = 0; c < N; ++c) {
    if (col[c].NbMorceaux == 0) continue;
    int32_t meilleur = -1, distance = 0;
    for (int32_t k = 1; k <= 4; ++k) {
      if (!presente[k]) continue;
      const int32_t d = std::abs(moyenne[k] - col[c].Hauteur);
      if (meilleur < 0 || d < distance) meilleur = k, distance = d;
    }
    if (meilleur > 0) col[c].NbMorceaux = static_cast<int16_t>(meilleur);
  }
  for (int32_t c = 0; c < N; ++c) {
    if (col[c].NbMorceaux != 0) continue;
    if (c > 0) {
      col[c].NbMorceaux = col[c - 1].NbMorceaux;
    } else {
      col[c].NbMorceaux = 1;
      for (int32_t k = 1; k < N; ++k)
        if (col[k].NbMorceaux != 0) {
          col[c].NbMorceaux = col[k].NbMorceaux;
          break;
        }
    }
  }

  // Record on the stems.
  for (int16_t k = 0; k < p->NbLignesVerticales; ++k) {
    if (rencontres[static_cast<size_t>(k)] == 0) continue;
    LigneVerticale* l = LigneVerticaleDe(portee, k);
    const int32_t c1 = std::clamp(static_cast<int32_t>(l->x - x0 - M), 0, N - 1);
    const int32_t c2 = std::clamp(static_cast<int32_t>(l->x - x0 + M), 0, N - 1);
    int16_t nbMax = 0;
    for (int32_t c = c1; c <= c2; ++c) nbMax = std::max(nbMax, col[c].NbMorceaux);
    if (l->NbAccroches != 0 && l->NbAccroches >= nbMax) continue;
    l->NbAccroches = nbMax;
    l->NumAccroche = numero;
  }

  // Erase the group from both images; columns outside the image are skipped.
  const auto W = static_cast<int32_t>(0.4f * I + 1.0f);
  const int32_t marge = std::max(static_cast<int32_t>(0.4f * I), 1);
  const int32_t hi = std::max(2, n - 1);
  for (auto k = static_cast<int32_t>(-M); k < n + V + W; ++k) {
    const int32_t x = x0 + k;
    if (x < 0 || x >= F.largeur || x >= S.largeur) continue;
    const ColonneAccroche& c = col[std::clamp(k, 2, hi)];
    const int32_t ya = std::max(0, c.Haut - 2);
    const int32_t yb = std::min(c.Haut + c.Hauteur + marge, std::min(F.hauteur, S.hauteur));
    for (int32_t yy = ya; yy < yb; ++yy) {
      S.Blanc(x, yy);
      F.Blanc(x, yy);
    }
  }
  libere();
  return true;
}

bool RechercheAccrochesImage(int16_t portee, KivoOffscreen* image) {
  const Portee* p = PorteeDeLaPage(portee);
  if (!p || !image) return false;
  const float I = p->Interligne;
  const auto W = Tronque16(0.4f * I + 1.0f);
  const auto H = Tronque16(0.33f * I);
  KivoOffscreen* filtre = FiltreRunsEncre(image, W, std::max<int16_t>(H, 1));
  if (!filtre) return false;
  Trace("Recherche des Accroches");
  const Image8 F = Publie(filtre);
  gClefsDuDebut = ClefsDuDebut{};
  gNbColonnes = F.largeur;
  gColonnes = reinterpret_cast<ColonneAccroche*>(
      KivoNewBlock(std::max(F.largeur, 1) * static_cast<int32_t>(sizeof(ColonneAccroche)), FourCC("NHMF")));
  int16_t numero = 1;
  const int32_t xDepart = std::max(0, p->Etendue.left - p->Origine.left);
  uint8_t* pixelsImage = GetPixelsOffscreen(image);
  for (int32_t x = xDepart; x < F.largeur; ++x) {
    for (int32_t y = 0; y < F.hauteur; ++y) {
      if (!F.Noir(x, y)) continue;
      // A refused group is not traced again from the rest of its pieces in this column.
      int32_t fin = y + 1;
      if (TraceAccroche(image, numero, portee, pixelsImage, filtre, static_cast<int16_t>(x), static_cast<int16_t>(y),
                        &fin))
        ++numero;
      else
        y = std::max(y, fin - 1);
    }
  }
  if (gColonnes) KivoDisposeBlock(gColonnes);
  gColonnes = nullptr;
  gNbColonnes = 0;
  gClefsDuDebut = ClefsDuDebut{};
  DisposeOffscreen(&filtre);
  return true;
}

bool RechercheAccroches() { return RechercheAccrochesImage(AnalysePage.PorteeCourante, AnalysePage.ImagePortee); }
