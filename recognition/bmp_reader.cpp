// The BMP reader: headers, palette, 1/4/8/24-bit rows and RLE8 decoding, every read kept inside the file.
#include "recognition/bmp_reader.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "recognition/recognition_offscreens.h"
#include "services/error_reporting.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/regular_files.h"
#include "toolkit/base/system_services.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/offscreens.h"

// File header (14 bytes): "BM", file size, two reserved words, data offset.
// Information header (40 bytes): header size, width, height (negative: rows
// top-down), planes, bits per pixel, compression, image size, resolutions,
// colours used, important colours; then the palette (blue, green, red,
// reserved), then the pixel rows, each padded to 4 bytes, bottom row first
// for a positive height. The data offset is not consulted: the rows follow
// the palette. All fields are little-endian.

namespace {

char gErreur[256];
OSErr gRefus = noErr;
// The open BMP file, whole, while ChargeBMP reads it.
std::vector<uint8_t> gFichier;

uint32_t Lit32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Lit16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct Entete {
  int32_t largeur;
  int32_t hauteur;
  uint16_t bits;
  uint32_t compression;
  uint32_t couleurs;
};

// Colour-table index nearest to each palette entry, with an 8-bit port current.
void TableIndex(const uint8_t* palette, uint32_t entrees, uint8_t* index) {
  KivoPort* remembered = qd.thePort;
  KivoOffscreen* port = KivoNewOffscreen(8, 8, 8, 1);
  if (port) SetPort(port);
  for (uint32_t i = 0; i < entrees; ++i) {
    const uint8_t* e = palette + 4 * i;
    const RGBColor c{static_cast<uint16_t>(e[2] * 256), static_cast<uint16_t>(e[1] * 256),
                     static_cast<uint16_t>(e[0] * 256)};
    index[i] = static_cast<uint8_t>(Color2Index(&c));
  }
  SetPort(remembered);
  KivoDisposeOffscreen(port);
}

// Where converted rows go: row r of the file is a row of the page image
// (the bottom one first for a positive height), each value through the
// colour index table (a value past the palette reads as entry 0).
struct Sortie {
  uint8_t* base;
  int32_t rowBytes;
  int32_t hauteur;
  bool basEnHaut;
  const uint8_t* index;
  uint32_t entrees;
  uint8_t* Ligne(int32_t r) const {
    return base + static_cast<size_t>(basEnHaut ? hauteur - 1 - r : r) * static_cast<size_t>(rowBytes);
  }
  uint8_t Index(uint8_t v) const { return index[v < entrees ? v : 0]; }
};

enum class RLE8 { kWhole, kCutShort, kOutside };

// Decodes RLE8 into the page image: kOutside when a code would write
// outside the image, kCutShort when the data end before its last row,
// whether the bytes run out or an end-of-bitmap code comes before that row
// (a 186-byte file once gave a page of 110 million pixels that way). Without
// `sortie` it only checks the stream, before anything is allocated for it.
// Pixels no code writes keep what the image holds (entry 0).
RLE8 DecodeRLE8(const uint8_t* p, size_t n, int32_t largeur, int32_t hauteur, const Sortie* sortie) {
  size_t pos = 0;
  int32_t ligne = 0, colonne = 0;
  while (ligne < hauteur) {
    if (pos & 1) ++pos;  // codes start on even offsets from the pixel data
    if (pos + 2 > n) return RLE8::kCutShort;
    const uint8_t compte = p[pos], valeur = p[pos + 1];
    pos += 2;
    if (compte > 0) {
      if (colonne + compte > largeur) return RLE8::kOutside;
      if (sortie) std::memset(sortie->Ligne(ligne) + colonne, sortie->Index(valeur), compte);
      colonne += compte;
    } else if (valeur == 0) {
      colonne = 0;
      ++ligne;
    } else if (valeur == 1) {
      // The end of the bitmap, on its last row (which may end early).
      if (ligne < hauteur - 1) return RLE8::kCutShort;
      ligne = hauteur;
    } else if (valeur == 2) {
      if (pos + 2 > n) return RLE8::kCutShort;
      colonne += p[pos];
      ligne += p[pos + 1];
      pos += 2;
      if (colonne > largeur || ligne > hauteur || (ligne == hauteur && colonne > 0)) return RLE8::kOutside;
    } else {
      if (pos + valeur > n) return RLE8::kCutShort;
      if (colonne + valeur > largeur) return RLE8::kOutside;
      if (sortie) {
        uint8_t* d = sortie->Ligne(ligne) + colonne;
        for (int32_t k = 0; k < valeur; ++k) d[k] = sortie->Index(p[pos + k]);
      }
      colonne += valeur;
      pos += valeur;
    }
  }
  return RLE8::kWhole;
}

}  // namespace

bool EstFichierBMP(const char* chemin) {
  int64_t taille = 0;
  FILE* f = KivoFOpenRegularFile(chemin, &taille, nullptr);
  if (!f) return false;
  char m[2] = {0, 0};
  const bool bmp = std::fread(m, 1, 2, f) == 2 && m[0] == 'B' && m[1] == 'M';
  std::fclose(f);
  return bmp;
}

KivoOffscreen* DrawBMP(const Rect* image, char* erreur) {
  erreur[0] = 0;
  gRefus = kImageDecodeErr;
  const uint8_t* octets = gFichier.data();
  const auto taille = static_cast<int32_t>(gFichier.size());
  const auto refuse = [&](const char* texte, OSErr refus = kImageDecodeErr) -> KivoOffscreen* {
    std::snprintf(erreur, 256, "%s", texte);
    gRefus = refus;
    return nullptr;
  };
  if (taille < 2 || Lit16(octets) != 19778) return refuse("BMP: Bad header.");
  if (taille < 14) return refuse("BMP: Bad header.", kImageCutShortErr);
  if (taille < 54) return refuse("Can't extract bitMapInfo.", kImageCutShortErr);
  const uint8_t* info = octets + 14;
  Entete e{static_cast<int32_t>(Lit32(info + 4)), static_cast<int32_t>(Lit32(info + 8)), Lit16(info + 14),
           Lit32(info + 16), Lit32(info + 32)};
  uint32_t entrees = e.couleurs;
  if (entrees == 0 && e.bits <= 8) entrees = 1u << e.bits;
  // The headers and the palette, counted as the reader reads them (the
  // headers twice): 108 bytes and 4 per palette entry.
  if (entrees > 256) return refuse("Can't extract bitMapInfo.");
  if (108 + 4 * static_cast<int64_t>(entrees) > taille) return refuse("Can't extract bitMapInfo.", kImageCutShortErr);
  const int64_t hauteurAbs = e.hauteur < 0 ? -static_cast<int64_t>(e.hauteur) : e.hauteur;
  if (e.largeur <= 0 || hauteurAbs == 0) return refuse("Can't extract bitMapInfo.");
  if (e.largeur > 32767 || hauteurAbs > 32767) return refuse("BMP: image over 32767 pixels on a side.", kImageTooLargeErr);
  if (!KivoImageSizeAllowed(e.largeur, hauteurAbs)) return refuse("BMP: image over the size limit.", kImageTooLargeErr);
  // The headers read again must give the caller's rectangle.
  if (!image || image->top != 0 || image->left != 0 || image->right != e.largeur || image->bottom != hauteurAbs)
    return refuse("BMP: Bad header.");
  if (e.compression == 2) {
    AfficheErreur("Codage RLE4 not tested: abort");
    return refuse("Codage RLE4 not tested: abort");
  }
  const bool rle8 = e.compression == 1;
  if (rle8 && e.bits != 8) return refuse("Can't extract bitMapInfo.");
  if (e.bits != 1 && e.bits != 4 && e.bits != 8 && e.bits != 24) {
    std::snprintf(erreur, 256, "Can't draw a %d bits BMP", e.bits);
    return nullptr;
  }
  const uint8_t* palette = info + 40;
  const uint8_t* donnees = palette + 4 * entrees;
  const size_t reste = static_cast<size_t>(taille - 54 - 4 * static_cast<int32_t>(entrees));
  const int32_t largeur = e.largeur, hauteur = static_cast<int32_t>(hauteurAbs);
  // The data are checked against the declared size before the rows are
  // allocated: a header alone must not cost the memory of its image.
  const size_t rowBytes = (static_cast<size_t>(largeur) * e.bits + 31) / 32 * 4;
  // The last row need not carry its padding.
  const size_t utiles = (static_cast<size_t>(largeur) * e.bits + 7) / 8;
  if (rle8) {
    const RLE8 flux = DecodeRLE8(donnees, reste, largeur, hauteur, nullptr);
    if (flux == RLE8::kOutside) return refuse("BMP: RLE8 data outside the image.");
    if (flux == RLE8::kCutShort) return refuse("BMP: RLE8 data cut short.", kImageCutShortErr);
  }
  if (!rle8 && rowBytes * (hauteur - 1) + utiles > reste) return refuse("BMP: pixel data cut short.", kImageCutShortErr);
  uint8_t index[256] = {};
  TableIndex(palette, entrees, index);

  // Every row was checked above: the rows are converted straight into the
  // page image, one pass and no copy of it.
  KivoOffscreen* offscreen = CreeOffscreen(static_cast<int16_t>(largeur), static_cast<int16_t>(hauteur), 8);
  if (!offscreen) return refuse("BMP: not enough memory.", memFullErr);
  gRefus = noErr;
  uint8_t* base = GetPixelsOffscreen(offscreen);
  const Sortie sortie{base, PixelsRowBytes, hauteur, e.hauteur > 0, index, entrees};
  if (rle8) {
    for (int32_t r = 0; r < hauteur; ++r) std::memset(sortie.Ligne(r), index[0], static_cast<size_t>(largeur));
    DecodeRLE8(donnees, reste, largeur, hauteur, &sortie);
    return offscreen;
  }
  KivoPort* remembered = qd.thePort;
  KivoOffscreen* port = e.bits == 24 ? KivoNewOffscreen(8, 8, 8, 1) : nullptr;
  if (port) SetPort(port);
  for (int32_t r = 0; r < hauteur; ++r) {
    const uint8_t* s = donnees + rowBytes * r;
    uint8_t* d = sortie.Ligne(r);
    switch (e.bits) {
      case 1:
        for (int32_t x = 0; x < largeur; ++x) d[x] = index[(s[x >> 3] >> (7 - (x & 7))) & 1];
        break;
      case 4:
        for (int32_t x = 0; x < largeur; ++x) d[x] = sortie.Index(x & 1 ? s[x >> 1] & 0x0F : s[x >> 1] >> 4);
        break;
      case 8:
        for (int32_t x = 0; x < largeur; ++x) d[x] = sortie.Index(s[x]);
        break;
      default:
        for (int32_t x = 0; x < largeur; ++x) {
          const uint8_t* t = s + 3 * x;
          const RGBColor c{static_cast<uint16_t>(t[2] * 256), static_cast<uint16_t>(t[1] * 256),
                           static_cast<uint16_t>(t[0] * 256)};
          d[x] = static_cast<uint8_t>(Color2Index(&c));
        }
    }
  }
  SetPort(remembered);
  KivoDisposeOffscreen(port);
  return offscreen;
}

KivoOffscreen* ChargeBMP(const char* chemin) {
  gErreur[0] = 0;
  gRefus = noErr;
  // A regular file only, read to the size its open gave, no larger than an
  // image file may be.
  int64_t taille = 0;
  OSErr ouverture = noErr;
  FILE* f = KivoFOpenRegularFile(chemin, &taille, &ouverture);
  if (!f) {
    gRefus = ouverture;
    std::snprintf(gErreur, sizeof gErreur, "Can't load data");
    AfficheErreur("Can't load data");
    return nullptr;
  }
  gFichier.clear();
  if (taille > KivoMaxImageFileBytes()) {
    std::fclose(f);
    gRefus = kImageTooLargeErr;
    std::snprintf(gErreur, sizeof gErreur, "BMP: file over the size an image file may have.");
    return nullptr;
  }
  if (taille > 0) {
    gFichier.resize(static_cast<size_t>(taille));
    if (std::fread(gFichier.data(), 1, gFichier.size(), f) != gFichier.size()) gFichier.clear();
  }
  std::fclose(f);
  // The image rectangle from the headers (empty when they are not there:
  // DrawBMP then refuses the file).
  Rect image{0, 0, 0, 0};
  if (gFichier.size() >= 54 && Lit16(gFichier.data()) == 19778) {
    const auto largeur = static_cast<int32_t>(Lit32(gFichier.data() + 18));
    const auto hauteur = static_cast<int32_t>(Lit32(gFichier.data() + 22));
    const int64_t hauteurAbs = hauteur < 0 ? -static_cast<int64_t>(hauteur) : hauteur;
    if (largeur > 0 && largeur <= 32767 && hauteurAbs <= 32767) {
      image.right = static_cast<int16_t>(largeur);
      image.bottom = static_cast<int16_t>(hauteurAbs);
    }
  }
  KivoPort* remembered = qd.thePort;
  KivoOffscreen* offscreen = DrawBMP(&image, gErreur);
  SetPort(remembered);
  gFichier.clear();
  gFichier.shrink_to_fit();
  return offscreen;
}

const char* DerniereErreurBMP() { return gErreur; }

OSErr DerniereRefusBMP() { return gRefus; }
