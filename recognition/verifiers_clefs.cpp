// Verifiers of the treble and bass clefs.
#include <algorithm>
#include <vector>

#include "recognition/reference_templates.h"
#include "recognition/symbol_verifiers.h"
#include "recognition/verifier_support.h"

using namespace verif;

namespace {

bool LargeurClefSol(const Graphe* f, float il) {
  const int16_t largeur = LargeurGraphe(f);
  return largeur < 6.0f * il && largeur >= px(1.8f * il);
}

bool RemplissageClefSol(float remplissage) { return remplissage >= 15.0f && remplissage < 50.0f; }

// A reduced treble clef on a page of about 12 px an interline loses its thin strokes where they cross
// the staff lines, and falls into pieces: its body, its top loop, its foot. A body as wide as a clef
// and half its height is put together again with the pieces that lie within its columns, up to three
// interlines above it (the loop) and one below. What it gives must stand 5 to 7 interlines tall, a
// reduced clef's height: a full-size clef keeps its strokes, and two voices' stems and flags in one
// column join taller. Null when nothing joins it, or when it is not that tall.
Graphe* ClefSolRecousue(const Graphe* g, float il) {
  if (g->NbRangees < 2.5f * il || g->NbRangees >= 5.0f * il || !LargeurClefSol(g, il)) return nullptr;
  const float gauche = g->Bornes.left - 0.25f * il, droite = g->Bornes.right + 0.25f * il;
  const float haut = g->Bornes.top - 3.0f * il, bas = g->Bornes.bottom + il;
  Graphe* forme = nullptr;
  int16_t morceaux = 0;
  for (int16_t i = 0; i < NbGraphes; ++i) {
    const Graphe* h = GrapheDeTable(i);
    if (!h || h->Bornes.left < gauche || h->Bornes.right > droite || h->Bornes.bottom <= haut || h->Bornes.top >= bas)
      continue;
    Graphe* nouvelle = FusionneGraphes(forme, h);
    if (!nouvelle) continue;
    DisposeGraphe(forme);
    forme = nouvelle;
    ++morceaux;
  }
  if (forme && (morceaux < 2 || forme->NbRangees < 5.0f * il || forme->NbRangees >= 7.0f * il)) {
    DisposeGraphe(forme);
    forme = nullptr;
  }
  return forme;
}

}  // namespace

int16_t VerifieClefSol(Graphe* g, Point* position, float il) {
  if (!g || !g->Marque) return 0;
  const Graphe* f = g;
  Graphe* recousue = nullptr;
  float remplissage = 0.0f;
  if (g->NbRangees >= 5.0f * il && LargeurClefSol(g, il)) {
    remplissage = Remplissage(g);
  } else {
    recousue = ClefSolRecousue(g, il);
    if (!recousue) return 0;
    f = recousue;
    // A joined shape counts its pixels anew.
    remplissage = 100.0f * static_cast<float>(EncreGrapheDansRect(f, f->Bornes)) /
                  static_cast<float>(LargeurGraphe(f) * f->NbRangees);
  }
  int16_t score = 0;
  if (RemplissageClefSol(remplissage) && LargeurClefSol(f, il)) {
    score = static_cast<int16_t>(10 + ScoreMotifRuns(f, kMotifClefSol, 890, il));
    position->v = px(f->Bornes.bottom - il);
    position->h = f->Bornes.left;
    MarqueGraphe(g, 0);
  }
  DisposeGraphe(recousue);
  return score;
}

namespace {

bool DimensionsClefFa(const Graphe* f, float il) {
  const int16_t largeur = LargeurGraphe(f);
  return f->NbRangees >= 2.5f * il && f->NbRangees <= 4.5f * il && largeur >= il && largeur < 6.0f * il;
}

// The strands of the shape joined downward into curves; the longest one's
// row extent and its mean distances to the shape's left and right sides.
struct Courbe {
  int16_t Longueur = 0;
  float MargeGauche = 0.0f, MargeDroite = 0.0f;
};

Courbe PlusLongueCourbe(Graphe* f, float il) {
  std::vector<BrinGraphe*> brins;
  for (BrinGraphe* b = f->Brins; b; b = b->Suivant) brins.push_back(b);
  std::vector<bool> pris(brins.size(), false);
  Courbe meilleure;
  for (size_t i = 0; i < brins.size(); ++i) {
    if (pris[i]) continue;
    pris[i] = true;
    int16_t debut = brins[i]->y1, finX = brins[i]->x2, finY = brins[i]->y2;
    float sommeX = (brins[i]->x1 + brins[i]->x2) / 2.0f;
    int32_t nb = 1;
    for (bool suite = true; suite;) {
      suite = false;
      for (size_t j = 0; j < brins.size(); ++j) {
        if (pris[j]) continue;
        if (std::abs(brins[j]->y1 - finY) <= il / 2.0f + 1.0f && std::abs(brins[j]->x1 - finX) <= il / 4.0f + 1.0f &&
            brins[j]->y1 >= finY - 1) {
          pris[j] = true;
          finX = brins[j]->x2;
          finY = brins[j]->y2;
          sommeX += (brins[j]->x1 + brins[j]->x2) / 2.0f;
          ++nb;
          suite = true;
          break;
        }
      }
    }
    const auto longueur = static_cast<int16_t>(finY - debut);
    if (longueur > meilleure.Longueur) {
      const float x = sommeX / static_cast<float>(nb);
      meilleure.Longueur = longueur;
      meilleure.MargeGauche = x - f->Bornes.left;
      meilleure.MargeDroite = f->Bornes.right - x;
    }
  }
  return meilleure;
}

}  // namespace

int16_t VerifieClefFa(Graphe* g, Point* position, float il) {
  if (!g || !g->Marque || !DimensionsClefFa(g, il)) return 0;
  Rect r = g->Bornes;
  if (LargeurGraphe(g) <= px(1.6f * il)) {
    Rect large = r;
    large.left = px(r.left - 0.25f * il);
    Graphe* essai = ExtraitFormeRect(&large, false, FourCC("DClF"));
    if (!(essai && essai->NbRangees > 4.5f * il)) r = large;
    DisposeGraphe(essai);
  }
  Graphe* f = ExtraitFormeRect(&r, true, FourCC("Dcf2"));
  int32_t score = 0;
  if (f && DimensionsClefFa(f, il)) {
    score = 50;
    const auto milieu = static_cast<int16_t>((f->Bornes.left + f->Bornes.right) / 2);
    if (std::abs(f->Bornes.top - LigneHaut(milieu)) <= il) score += 25;
    if (CompteBrinsGraphe(f) >= 3) {
      const Courbe c = PlusLongueCourbe(f, il);
      if (c.Longueur >= 2.0f * il) {
        score += 100;
        if (c.MargeGauche > c.MargeDroite && c.MargeGauche >= il / 2.0f) score += 300;
        score += ScoreMotifRuns(f, kMotifClefFa, 500, il);
      }
    }
    position->v = px(LigneHaut(g->Bornes.left) + 4.0f * il);
    position->h = g->Bornes.left;
  }
  DisposeGraphe(f);
  MarqueGraphe(g, 0);
  return static_cast<int16_t>(score);
}
