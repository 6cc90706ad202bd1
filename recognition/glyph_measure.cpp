// Music-font glyph measurement: a glyph rendered in a box sized from the point size, its ink rectangle, the size search for a staff (clef heights kept by size), and path utilities.
#include "recognition/glyph_measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "recognition/interline_rect.h"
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
  return Tronque16(std::clamp(taille, 256.0f, 32000.0f));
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

namespace {

// Ink heights of the treble clef by point size, measured once for the fonts
// folder in use: -1 not measured yet, -2 the rendering failed.
constexpr int16_t kTailleDepartCle = 149;
constexpr int16_t kTailleMaxCle = 600;
struct HauteursCle {
  char dossier[1024] = {};
  int16_t hauteur[kTailleMaxCle] = {};
  bool pret = false;
};
HauteursCle gCle;

int32_t HauteurCle(int16_t taille) {
  if (taille < 0 || taille >= kTailleMaxCle) return -1;
  char dossier[sizeof gCle.dossier] = {};
  KivoGetFontsFolder(dossier, sizeof dossier);
  if (!gCle.pret || std::strcmp(dossier, gCle.dossier) != 0) {
    std::memcpy(gCle.dossier, dossier, sizeof dossier);
    std::fill(std::begin(gCle.hauteur), std::end(gCle.hauteur), static_cast<int16_t>(-1));
    gCle.pret = true;
  }
  int16_t& h = gCle.hauteur[taille];
  if (h == -1) {
    Rect r{};
    h = MesureEncreGlyphe(38, taille, &r) ? static_cast<int16_t>(r.bottom - r.top) : static_cast<int16_t>(-2);
  }
  return h;
}

// Where a step of the search stops: near enough the target, or past it in
// the direction of the steps.
bool ArretRecherche(int32_t h, float cible, int16_t direction) {
  if (std::fabs(static_cast<float>(h) - cible) < 1.0f) return true;
  return direction < 0 ? !(static_cast<float>(h) > cible) : static_cast<float>(h) > cible;
}

}  // namespace

// The search steps the size from 149 towards the target, one point at a time,
// and stops on the first size near the target or past it. The clef's height
// grows with the size, so the size where the steps would stop is found from
// the proportional estimate and a few measured heights around it; the heights
// are kept, and later staves measure nothing new.
int32_t HauteurCleMusique(int16_t taille) { return HauteurCle(taille); }

int16_t MesureGlyphesMusique(float interligne) {
  const float cible = 7.0f * interligne;
  const int32_t h0 = HauteurCle(kTailleDepartCle);
  if (h0 <= 0) return 0;
  if (std::fabs(static_cast<float>(h0) - cible) < 1.0f) return kTailleDepartCle;
  const int16_t direction = static_cast<float>(h0) > cible ? -1 : 1;
  // The sizes the steps go through: [10 + 1, 148] down, [150, 599] up.
  const int32_t premier = direction < 0 ? kTailleDepartCle - 1 : kTailleDepartCle + 1;
  const int32_t dernier = direction < 0 ? 11 : kTailleMaxCle - 1;
  const auto dedans = [&](int32_t t) { return direction < 0 ? t >= dernier && t <= premier : t >= premier && t <= dernier; };
  double estimation = std::round(static_cast<double>(kTailleDepartCle) * cible / h0);
  if (!std::isfinite(estimation)) estimation = premier;
  int32_t taille = static_cast<int32_t>(std::clamp(estimation, static_cast<double>(std::min(premier, dernier)),
                                                   static_cast<double>(std::max(premier, dernier))));
  const auto arret = [&](int32_t t) {
    const int32_t h = HauteurCle(static_cast<int16_t>(t));
    return h <= 0 || ArretRecherche(h, cible, direction);
  };
  if (arret(taille)) {
    // Back towards 149 while the steps would already have stopped there.
    while (dedans(taille - direction) && arret(taille - direction)) taille -= direction;
  } else {
    do {
      taille += direction;
    } while (dedans(taille) && !arret(taille));
    if (!dedans(taille)) return 0;
  }
  return HauteurCle(static_cast<int16_t>(taille)) > 0 ? static_cast<int16_t>(taille) : 0;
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
