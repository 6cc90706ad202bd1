// Despeckling of a page image: small ink specks cleared and small background holes filled.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "services/progress.h"

// For every pixel, a depth-first walk counts the visits to pixels of its value
// reachable through the 8 neighbours (west, east, north, south, north-west,
// south-west, north-east, south-east). Pixels on the walk's current path carry
// the walk mark and get their value back as the walk leaves them, so a pixel
// reached again along another path counts again: the count is a number of
// visits, and the walk stops as soon as it passes the level. A component
// counted within the level is then flood-filled (4-connected) with the
// opposite value. Both walks keep their own stack instead of recursing. The
// level is held to kNiveauDepoussiereMaximum.

namespace {

constexpr int8_t kVoisinsDx[8] = {-1, 1, 0, 0, -1, -1, 1, 1};
constexpr int8_t kVoisinsDy[8] = {0, 0, -1, 1, -1, 1, -1, 1};

struct Etape {
  int32_t x, y;
  int8_t voisin;  // next neighbour to try
};

}  // namespace

namespace {

// Whether at least `niveau` of the 8 neighbours of an interior pixel have
// value c; the nearest ones are read first, so a plain area answers after
// `niveau` reads.
bool AssezDeVoisinsEgaux(const uint8_t* p, ptrdiff_t rowBytes, uint8_t c, int32_t niveau) {
  const ptrdiff_t decalages[8] = {-1, 1, -rowBytes, rowBytes, -rowBytes - 1, rowBytes - 1, -rowBytes + 1, rowBytes + 1};
  int32_t egaux = 0, restants = 8;
  for (ptrdiff_t d : decalages) {
    egaux += p[d] == c;
    --restants;
    if (egaux >= niveau) return true;
    if (egaux + restants < niveau) return false;
  }
  return false;
}

void Depoussiere(const ImageOctets& image, int16_t niveau, uint8_t encre, uint8_t fond, uint8_t marque,
                 bool raccourci) {
  if (!image.pixels || niveau < 1) return;
  // The walk from every pixel is as long as the level: held to the last level
  // the program offers, it stays a few steps whatever level a file asks for.
  niveau = std::min(niveau, kNiveauDepoussiereMaximum);
  const auto at = [&](int32_t x, int32_t y) -> uint8_t& {
    return image.pixels[static_cast<size_t>(y) * image.rowBytes + x];
  };
  std::vector<Etape> chemin;
  std::vector<std::pair<int32_t, int32_t>> pile;
  chemin.reserve(static_cast<size_t>(niveau) + 2);
  for (int32_t y0 = 0; y0 < image.hauteur; ++y0) {
    const bool ligneInterieure = y0 > 0 && y0 + 1 < image.hauteur;
    for (int32_t x0 = 0; x0 < image.largeur; ++x0) {
      const uint8_t c = at(x0, y0);
      // The walk visits every same-valued neighbour of its start at least
      // once, so a pixel with `niveau` of them is never a speck: skip the walk.
      if (raccourci && ligneInterieure && x0 > 0 && x0 + 1 < image.largeur &&
          AssezDeVoisinsEgaux(&at(x0, y0), image.rowBytes, c, niveau))
        continue;
      // Counting walk.
      int32_t visites = 1;
      chemin.clear();
      at(x0, y0) = marque;
      chemin.push_back({x0, y0, 0});
      while (!chemin.empty() && visites <= niveau) {
        Etape& e = chemin.back();
        if (e.voisin == 8) {
          at(e.x, e.y) = c;
          chemin.pop_back();
          continue;
        }
        const int32_t nx = e.x + kVoisinsDx[e.voisin], ny = e.y + kVoisinsDy[e.voisin];
        ++e.voisin;
        if (nx < 0 || ny < 0 || nx >= image.largeur || ny >= image.hauteur || at(nx, ny) != c) continue;
        if (++visites > niveau) break;
        at(nx, ny) = marque;
        chemin.push_back({nx, ny, 0});
      }
      for (const Etape& e : chemin) at(e.x, e.y) = c;
      if (visites > niveau) continue;
      // Fill of the 4-connected component with the opposite value.
      const uint8_t oppose = c == encre ? fond : encre;
      if (oppose == c) continue;
      pile.clear();
      at(x0, y0) = oppose;
      pile.push_back({x0, y0});
      while (!pile.empty()) {
        const auto [x, y] = pile.back();
        pile.pop_back();
        for (int32_t k = 0; k < 4; ++k) {
          const int32_t nx = x + kVoisinsDx[k], ny = y + kVoisinsDy[k];
          if (nx < 0 || ny < 0 || nx >= image.largeur || ny >= image.hauteur || at(nx, ny) != c) continue;
          at(nx, ny) = oppose;
          pile.push_back({nx, ny});
        }
      }
    }
  }
}

}  // namespace

void DepoussiereImage(const ImageOctets& image, int16_t niveau, uint8_t encre, uint8_t fond, uint8_t marque) {
  Depoussiere(image, niveau, encre, fond, marque, true);
}

void DepoussiereImageParMarche(const ImageOctets& image, int16_t niveau, uint8_t encre, uint8_t fond,
                               uint8_t marque) {
  Depoussiere(image, niveau, encre, fond, marque, false);
}

void DepoussiereOffscreen(KivoOffscreen* offscreen, int16_t niveau) {
  if (!offscreen) return;
  Trace("Depoussiere niveau %d", niveau);
  uint8_t* base = GetPixelsOffscreen(offscreen);
  const ImageOctets image{base, PixelsRowBytes, PixelsBornes.right - PixelsBornes.left,
                          PixelsBornes.bottom - PixelsBornes.top};
  DepoussiereImage(image, niveau, CouleurNoir, CouleurBlanc, CouleurRouge);
}
