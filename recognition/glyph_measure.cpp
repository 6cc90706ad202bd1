// Music-font glyph measurement: a glyph rendered in a box sized from the point size, its ink rectangle, the size search for a staff, and path utilities.
#include "recognition/glyph_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "toolkit/base/folders.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

// Renders the glyph into a new 32-bit off-screen and measures its ink.
KivoOffscreen* RendGlyphe(int16_t code, float taille, Rect* r) {
  const int16_t cote = CoteBoiteGlyphe(taille);
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  KivoOffscreen* rendu = KivoNewOffscreen(cote, cote, 32, 1);
  if (!rendu) return nullptr;
  SetPort(rendu);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF}, noir{0, 0, 0};
  RGBBackColor(&blanc);
  RGBForeColor(&noir);
  const Rect boite{0, 0, cote, cote};
  EraseRect(&boite);
  const auto h = static_cast<int16_t>(cote / 2), v = static_cast<int16_t>(2 * cote / 3);
  MoveTo(h, v);
  rendu->penLocH = h;
  rendu->penLocV = v;
  TextFont(kKivoMusicFontNumber);
  TextFace(0);
  TextSize(taille);
  DrawChar(code);

  Rect encre{v, h, v, h};
  Rect bornes{};
  int32_t rowBytes = 0;
  int16_t profondeur = 0;
  const Ptr pixels = KivoGetPortPixels(rendu, &bornes, &rowBytes, &profondeur);
  if (pixels) {
    const int32_t largeur = std::min<int32_t>(rendu->bufferWidth, cote);
    const int32_t hauteur = std::min<int32_t>(rendu->bufferHeight, cote);
    for (int32_t y = 0; y < hauteur; ++y) {
      const auto* ligne = reinterpret_cast<const uint32_t*>(pixels + static_cast<intptr_t>(y) * rowBytes);
      for (int32_t x = 0; x < largeur; ++x) {
        if (((ligne[x] >> 16) & 0xFF) >= 255) continue;
        encre.left = std::min<int16_t>(encre.left, static_cast<int16_t>(x));
        encre.right = std::max<int16_t>(encre.right, static_cast<int16_t>(x));
        encre.top = std::min<int16_t>(encre.top, static_cast<int16_t>(y));
        encre.bottom = std::max<int16_t>(encre.bottom, static_cast<int16_t>(y));
      }
    }
  }
  *r = encre;
  SetPort(sauve);
  return rendu;
}

}  // namespace

int16_t CoteBoiteGlyphe(float taille) {
  return static_cast<int16_t>(std::clamp(taille, 256.0f, 32000.0f));
}

KivoOffscreen* MesureGlyphe(int16_t code, float taille, Rect* r) {
  Rect encre{};
  KivoOffscreen* rendu = RendGlyphe(code, taille, &encre);
  if (!rendu) return nullptr;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  KivoOffscreen* huit = ConvertitOffscreen32En8(rendu);
  KivoDisposeOffscreen(rendu);
  SetPort(sauve);
  if (!huit) return nullptr;
  *r = encre;
  return huit;
}

bool MesureEncreGlyphe(int16_t code, float taille, Rect* r) {
  KivoOffscreen* rendu = RendGlyphe(code, taille, r);
  if (!rendu) return false;
  KivoDisposeOffscreen(rendu);
  return true;
}

int16_t MesureGlyphesMusique(float interligne) {
  const float cible = 7.0f * interligne;
  int16_t taille = 149;
  int16_t direction = 0;
  while (taille > 10 && taille < 600) {
    Rect r{};
    if (!MesureEncreGlyphe(38, taille, &r)) return 0;
    const int32_t h = r.bottom - r.top;
    if (h == 0) return 0;
    if (std::fabs(static_cast<float>(h) - cible) < 1.0f) return taille;
    if (static_cast<float>(h) > cible) {
      if (direction == 1) return taille;
      direction = -1;
    } else {
      if (direction == -1) return taille;
      direction = 1;
    }
    taille = static_cast<int16_t>(taille + direction);
  }
  return 0;
}

void DecoupeChemin(const char* chemin, char* dossier, int32_t tailleDossier, char* nom, int32_t tailleNom) {
  if (!chemin) chemin = "";
  const char* barre = std::strrchr(chemin, '/');
  const char* debutNom = barre ? barre + 1 : chemin;
  if (nom && tailleNom > 0) std::snprintf(nom, static_cast<size_t>(tailleNom), "%s", debutNom);
  if (dossier && tailleDossier > 0) {
    const auto longueur = std::min<int32_t>(static_cast<int32_t>(debutNom - chemin), tailleDossier - 1);
    std::memcpy(dossier, chemin, static_cast<size_t>(longueur));
    dossier[longueur] = '\0';
  }
}

bool TesteDossier(void*, const char* chemin, int32_t dossierId) {
  if (chemin && chemin[0]) return KivoChangeFolder(chemin, 0) == noErr;
  if (dossierId != 0) return KivoChangeFolder(nullptr, dossierId) == noErr;
  return true;
}
