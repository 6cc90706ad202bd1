// The spooled off-screen file: a page image parked in a temporary file and read back whole or by rectangle.
#include <algorithm>
#include <cstring>

#include "recognition/recognition_offscreens.h"
#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "services/temporary_files.h"

// Layout (little-endian): magic u32 0x1562159A, width i16 (the bounds' right),
// height i16 (the bounds' bottom), row bytes i16, depth i16, then height rows
// of row bytes each, top row first; row y of the page lies at 12 + y x row bytes.

namespace {

// Stores the low 16 bits of v, low byte first, whatever the host's byte order: 300 (0x012C)
// becomes 2C 01. Negative values survive the trip, since Get16 casts the joined bytes back to a
// signed 16-bit value.
void Put16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

int16_t Get16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// Leaves the stream just past the 12 header bytes, where PushOffscreen goes on to write the rows.
bool EcritEntete(FILE* fichier, int16_t largeur, int16_t hauteur, int16_t rowBytes, int16_t profondeur) {
  uint8_t entete[kTailleEnteteOffscreen];
  const uint32_t magic = kMagicOffscreenTemporaire;
  for (int32_t i = 0; i < 4; ++i) entete[i] = static_cast<uint8_t>(magic >> (8 * i));
  Put16(entete + 4, largeur);
  Put16(entete + 6, hauteur);
  Put16(entete + 8, rowBytes);
  Put16(entete + 10, profondeur);
  return std::fseek(fichier, 0, SEEK_SET) == 0 &&
         std::fwrite(entete, 1, sizeof entete, fichier) == sizeof entete;
}

}  // namespace

// The off-screen is only read and stays the caller's. A failed write is reported but the file is
// still returned, so a non-null result does not prove that the page was stored whole.
FichierOffscreenTemporaire* PushOffscreen(KivoOffscreen* offscreen) {
  if (!offscreen) return nullptr;
  FichierOffscreenTemporaire* fichier = CreeFichierTemporaire();
  if (!fichier) return nullptr;
  // This call comes before the reads of PixelsBornes, PixelsRowBytes and PixelsProfondeur, globals
  // that describe the off-screen it was given.
  const uint8_t* base = GetPixelsOffscreen(offscreen);
  const int16_t largeur = PixelsBornes.right, hauteur = PixelsBornes.bottom;
  const int32_t rowBytes = PixelsRowBytes;
  int32_t lignes = 0;
  // The header keeps row bytes in a signed 16-bit field. A wider row writes nothing, leaves lignes
  // at 0 and so ends in the error message.
  if (rowBytes <= 0x7FFF &&
      EcritEntete(fichier, largeur, hauteur, static_cast<int16_t>(rowBytes), PixelsProfondeur))
    lignes = static_cast<int32_t>(std::fwrite(base, static_cast<size_t>(rowBytes), static_cast<size_t>(hauteur), fichier));
  std::fflush(fichier);
  if (lignes < hauteur) AfficheErreur("PushOffscreen: erreur");
  return fichier;
}

// On success the outputs are set; on failure they are left untouched, so callers must test the
// result first.
bool ReadEnteteOffscreenFromFile(FichierOffscreenTemporaire* fichier, int16_t* largeur, int16_t* hauteur,
                                 int16_t* rowBytes, int16_t* profondeur) {
  if (!fichier) return false;
  uint8_t entete[kTailleEnteteOffscreen];
  if (std::fseek(fichier, 0, SEEK_SET) != 0 || std::fread(entete, 1, sizeof entete, fichier) != sizeof entete) {
    AfficheErreur("ReadEnteteOffscreenFromFile:Bad temporay file");
    return false;
  }
  const uint32_t magic = static_cast<uint32_t>(entete[0]) | static_cast<uint32_t>(entete[1]) << 8 |
                         static_cast<uint32_t>(entete[2]) << 16 | static_cast<uint32_t>(entete[3]) << 24;
  const int16_t w = Get16(entete + 4), h = Get16(entete + 6), rb = Get16(entete + 8), d = Get16(entete + 10);
  // The header must announce an image that the file holds whole.
  const int64_t attendu = kTailleEnteteOffscreen + static_cast<int64_t>(h) * rb;
  // The size must match exactly: 50 rows of 104 bytes need 12 + 5200 = 5212 bytes. Requiring rb >=
  // w keeps a row at least one byte per pixel wide.
  if (magic != kMagicOffscreenTemporaire || w <= 0 || h <= 0 || rb < w || TailleFichier(fichier) != attendu) {
    AfficheErreur("ReadEnteteOffscreenFromFile:Bad temporay file");
    return false;
  }
  *largeur = w;
  *hauteur = h;
  *rowBytes = rb;
  *profondeur = d;
  return true;
}

// Every path returns 1, so the result does not distinguish success from failure.
int16_t GetOffscreenFromFile(FichierOffscreenTemporaire* fichier, KivoOffscreen* offscreen) {
  int16_t largeur, hauteur, rowBytes, profondeur;
  if (!offscreen || !ReadEnteteOffscreenFromFile(fichier, &largeur, &hauteur, &rowBytes, &profondeur)) return 1;
  uint8_t* base = GetPixelsOffscreen(offscreen);
  // The rows are read in one block straight into the pixels, so the row bytes must agree as well
  // as the width and height.
  if (rowBytes != PixelsRowBytes || largeur != PixelsBornes.right || hauteur != PixelsBornes.bottom) {
    AfficheErreur("GetOffscreenFromFile: Bad Size");
    return 1;
  }
  // There is no seek here: the read relies on the stream still standing just after the header.
  if (std::fread(base, static_cast<size_t>(rowBytes), static_cast<size_t>(hauteur), fichier) <
      static_cast<size_t>(hauteur))
    AfficheErreur("GetOffscreenFromFile: Read error");
  return 1;
}

// The header is read here for the dimensions, then again by GetOffscreenFromFile, which rewinds
// the stream. The file stays open for the caller.
KivoOffscreen* PopOffscreen(FichierOffscreenTemporaire* fichier) {
  int16_t largeur, hauteur, rowBytes, profondeur;
  if (!ReadEnteteOffscreenFromFile(fichier, &largeur, &hauteur, &rowBytes, &profondeur)) return nullptr;
  KivoOffscreen* offscreen = CreeOffscreen(largeur, hauteur, 8);
  if (!offscreen) return nullptr;
  GetOffscreenFromFile(fichier, offscreen);
  return offscreen;
}

// Returns a new off-screen of the rectangle's size, even where the rectangle overhangs the page;
// the overhanging part stays white.
KivoOffscreen* DupliquePartieOffscreenFromFile(FichierOffscreenTemporaire* fichier, const Rect* r) {
  int16_t largeur, hauteur, rowBytes, profondeur;
  if (!r || !ReadEnteteOffscreenFromFile(fichier, &largeur, &hauteur, &rowBytes, &profondeur)) return nullptr;
  const int16_t w = static_cast<int16_t>(r->right - r->left), h = static_cast<int16_t>(r->bottom - r->top);
  // An empty or inverted rectangle takes the same null path and message as a failed allocation.
  KivoOffscreen* offscreen = w > 0 && h > 0 ? CreeOffscreen(w, h, 8) : nullptr;
  if (!offscreen) {
    AfficheErreur("DupliquePartieOffscreenFromFile: not enough memory");
    return nullptr;
  }
  uint8_t* base = GetPixelsOffscreen(offscreen);
  // White goes in first because the loop below skips rows and columns outside the page.
  std::memset(base, CouleurBlanc, static_cast<size_t>(PixelsRowBytes) * h);
  // Only the part of the rectangle that lies on the spooled page is read.
  const int32_t gauche = std::max<int32_t>(r->left, 0), droite = std::min<int32_t>(r->right, largeur);
  bool court = false;
  // Without horizontal overlap the loop never runs and the copy stays white.
  for (int32_t y = 0; y < h && droite > gauche; ++y) {
    const int32_t ligne = r->top + y;
    if (ligne < 0 || ligne >= hauteur) continue;
    // With 104 row bytes, page row 3 from column 5 starts at 12 + 312 + 5 = 329.
    const long position = kTailleEnteteOffscreen + static_cast<long>(ligne) * rowBytes + gauche;
    // With r->left at -5, gauche is 0 and the page's first pixel lands in column 5 of the copy.
    uint8_t* destination = base + static_cast<size_t>(y) * PixelsRowBytes + (gauche - r->left);
    if (std::fseek(fichier, position, SEEK_SET) != 0 ||
        std::fread(destination, 1, static_cast<size_t>(droite - gauche), fichier) !=
            static_cast<size_t>(droite - gauche))
      court = true;
  }
  // Short rows are reported once, after the loop, and the copy is still returned.
  if (court) AfficheErreur("DupliquePartieOffscreenFromFile: pas assez de donnees");
  return offscreen;
}
