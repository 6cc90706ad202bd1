// Vertical lines: thin vertical strokes traced on a copy of the staff image, merged when they overlap and stored in the staff's table.
#include "recognition/vertical_lines.h"

#include <algorithm>
#include <cstring>

#include "recognition/interline_rect.h"
#include "recognition/page_analysis.h"
#include "recognition/recognition_offscreens.h"
#include "recognition/record_tables.h"
#include "recognition/staff_table.h"
#include "recognition/tuning.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"

LigneVerticale* LigneVerticaleDe(int16_t portee, int16_t n) {
  Portee* p = PorteeDeLaPage(portee);
  return p ? EnregistrementDe<LigneVerticale>(p->LignesVerticales, p->NbLignesVerticales, n) : nullptr;
}

int16_t AjouteLigneVerticale(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (!p) return -1;
  return AjouteEnregistrement(&p->LignesVerticales, &p->NbLignesVerticales, sizeof(LigneVerticale), FourCC("NHMH"));
}

void DisposeLignesVerticales(int16_t portee) {
  Portee* p = PorteeDeLaPage(portee);
  if (p) VideEnregistrements(&p->LignesVerticales, &p->NbLignesVerticales);
}

void SetTypeLigneVert(int16_t portee, int16_t n, uint16_t type) {
  LigneVerticale* l = LigneVerticaleDe(portee, n);
  if (!l) {
    AfficheErreur("SetTypeLigneVert");
    return;
  }
  l->Type = type;
}

void SetTypeLignesVertX(int16_t portee, int16_t x1, int16_t x2, uint16_t type) {
  const Portee* p = PorteeDeLaPage(portee);
  if (!p) return;
  for (int16_t n = 0; n < p->NbLignesVerticales; ++n) {
    LigneVerticale* l = LigneVerticaleDe(portee, n);
    if (l->x >= x1 && l->x <= x2) l->Type = type;
  }
}

namespace {

struct Image8 {
  uint8_t* base;
  int32_t rb;
  int32_t largeur;
  int32_t hauteur;
  bool Noir(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < largeur && y < hauteur && base[static_cast<intptr_t>(y) * rb + x] == CouleurNoir;
  }
};

// Length of the ink run through (x, y), counted right from x then left from x - 1.
int32_t LargeurRun(const Image8& im, int32_t x, int32_t y) {
  int32_t n = 0;
  for (int32_t k = x; k < im.largeur && im.Noir(k, y); ++k) ++n;
  if (n == 0) return 0;
  for (int32_t k = x - 1; k >= 0 && im.Noir(k, y); --k) ++n;
  return n;
}

struct Parcours {
  int32_t xMin;
  int32_t somme;
  int32_t lignes;  // rows whose ink was taken
};

// Follows the stroke from (x, y) in one direction (the start row counted only
// when asked); returns the last row whose width was accepted. Never reads
// outside the image: a trace that reaches the top or bottom row ends there.
int32_t Suit(const Image8& im, int32_t x, int32_t y, int32_t dir, int32_t ecartMax, int32_t largeurMax, Parcours& t,
             bool compteDepart) {
  int32_t fin = y;
  bool premier = true;
  for (;;) {
    if (!premier || compteDepart) {
      const int32_t w = LargeurRun(im, x, y);
      if (w == 0 || w > largeurMax) return fin;
      t.somme += w;
      ++t.lignes;
      t.xMin = std::min(t.xMin, x);
      fin = y;
    }
    premier = false;
    bool trouve = false;
    for (int32_t k = 1; k <= ecartMax && !trouve; ++k) {
      const int32_t yy = y + dir * k;
      if (yy < 0 || yy >= im.hauteur) break;
      for (int32_t dx : {0, -1, 1}) {
        if (im.Noir(x + dx, yy)) {
          x += dx;
          y = yy;
          trouve = true;
          break;
        }
      }
    }
    if (!trouve) return fin;
  }
}

void StockeLigne(int16_t portee, float I, int32_t x, int32_t haut, int32_t hauteur, int32_t largeur) {
  const ParametresReconnaissance& P = ReglagesReconnaissance();
  const float tx = I * P.LigneVertToleranceLigneConfonduesX, ty = I * P.LigneVertToleranceLigneConfonduesY;
  auto tolerance = [&](int32_t lx, int32_t lh, int32_t lhaut) {
    return Rect{Tronque16(lhaut - ty), Tronque16(lx - tx),
                Tronque16(lhaut + lh + ty), Tronque16(lx + tx)};
  };
  const Rect nouveau = tolerance(x, hauteur, haut);
  const Portee* p = PorteeDeLaPage(portee);
  for (int16_t n = 0; n < p->NbLignesVerticales; ++n) {
    LigneVerticale* l = LigneVerticaleDe(portee, n);
    const Rect r = tolerance(l->x, l->Hauteur, l->Haut);
    if (std::max(r.left, nouveau.left) < std::min(r.right, nouveau.right) &&
        std::max(r.top, nouveau.top) < std::min(r.bottom, nouveau.bottom)) {
      const int32_t bas = std::max(l->Haut + l->Hauteur, haut + hauteur);
      l->Haut = static_cast<int16_t>(std::min<int32_t>(l->Haut, haut));
      l->x = static_cast<int16_t>(std::min<int32_t>(l->x, x));
      l->Hauteur = static_cast<int16_t>(bas - l->Haut);
      return;
    }
  }
  const int16_t n = AjouteLigneVerticale(portee);
  if (n < 0) return;
  LigneVerticale* l = LigneVerticaleDe(portee, n);
  *l = {kLigneNonClassee, static_cast<int16_t>(haut), static_cast<int16_t>(x), static_cast<int16_t>(hauteur),
        static_cast<int16_t>(largeur), 0, 0};
}

}  // namespace

bool RechercheLignesVerticalesImage(int16_t portee, KivoOffscreen* source) {
  const Portee* p = PorteeDeLaPage(portee);
  if (!p || !source) return false;
  KivoOffscreen* copie = DupliqueOffscreen(source);
  if (!copie) return false;
  Trace("Recherche des lignes verticales");
  uint8_t* base = GetPixelsOffscreen(copie);
  const Image8 im{base, PixelsRowBytes, PixelsBornes.right - PixelsBornes.left, PixelsBornes.bottom - PixelsBornes.top};
  const float I = p->Interligne;
  const ParametresReconnaissance& P = ReglagesReconnaissance();
  const auto ecartMax = static_cast<int32_t>(I * P.LigneVertDistanceMaxSansPoint);
  const auto largeurMax = static_cast<int32_t>(I * P.LigneVertEpaisseurLimite);
  for (int32_t y = 0; y < im.hauteur; ++y) {
    for (int32_t x = 0; x < im.largeur; ++x) {
      if (base[static_cast<intptr_t>(y) * im.rb + x] != CouleurNoir) continue;
      const int32_t w0 = LargeurRun(im, x, y);
      if (w0 > largeurMax) {
        x += w0 - 1;  // a wide run is no stroke; its pixels start none either
        continue;
      }
      Parcours t{x, 0, 0};
      const int32_t haut = Suit(im, x, y, -1, ecartMax, largeurMax, t, true);
      const int32_t bas = Suit(im, x, y, 1, ecartMax, largeurMax, t, false);
      const int32_t hauteur = bas - haut;
      if (hauteur < I * P.LigneVertHauteurMinimale) continue;
      // A stroke inks most of its rows, bridging only the breaks of a scan or of erased staff lines; dots
      // that line up, as dust does, ink fewer than half and make no line.
      if (2 * t.lignes < hauteur + 1) continue;
      const int32_t largeur = std::max(1, t.somme / std::max(1, hauteur));
      StockeLigne(portee, I, t.xMin, haut, hauteur, largeur);
      for (int32_t yy = haut; yy <= bas; ++yy)
        for (int32_t xx = t.xMin; xx < std::min(t.xMin + largeur, im.largeur); ++xx)
          base[static_cast<intptr_t>(yy) * im.rb + xx] = CouleurBlanc;
    }
  }
  DisposeOffscreen(&copie);
  return true;
}

bool RechercheLignesVerticales() {
  return RechercheLignesVerticalesImage(AnalysePage.PorteeCourante, AnalysePage.ImagePortee);
}
