// Conversion of 32-bit page images to 8-bit colour-table indices, from an off-screen or straight from an image file.
#include <algorithm>
#include <cstring>

#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/gtk/pdf.h"

// Each 8-bit component c widens to 16 bits as c x 257 (0xFF gives 0xFFFF),
// as an unsigned value: anti-aliased greys keep their level and find their
// nearest grey. The pixels are premultiplied; a pixel that is not opaque is
// laid over white first, so that transparent parts of an image read as paper.
namespace {

// The index of the last word seen, kept from pixel to pixel and row to row:
// runs of one colour ask the colour table once. The index of each opaque
// grey, once asked, is kept too: a grey page's noise asks the table 256
// times at most.
struct DernierIndex {
  uint32_t mot = 0;
  uint8_t index = 0;
  bool premier = true;
  int16_t gris[256];
  DernierIndex() { std::fill(gris, gris + 256, int16_t{-1}); }
};

uint8_t IndexMot(uint32_t p) {
  const uint32_t blanc = 255 - (p >> 24);
  const uint32_t r = ((p >> 16) & 0xFF) + blanc, g = ((p >> 8) & 0xFF) + blanc, b = (p & 0xFF) + blanc;
  const RGBColor c{static_cast<uint16_t>(std::min<uint32_t>(r, 255) * 257),
                   static_cast<uint16_t>(std::min<uint32_t>(g, 255) * 257),
                   static_cast<uint16_t>(std::min<uint32_t>(b, 255) * 257)};
  return static_cast<uint8_t>(Color2Index(&c));
}

// One row of words to indices, with the 8-bit off-screen current.
void ConvertitLigne(const uint32_t* ligne, uint8_t* sortie, int32_t w, DernierIndex* d) {
  // Kept in locals: the bytes written could otherwise be the remembered ones.
  uint32_t mot = d->mot;
  uint8_t index = d->index;
  bool premier = d->premier;
  for (int32_t x = 0; x < w; ++x) {
    // Four words like the last one are four times its index.
    if (!premier && x + 4 <= w) {
      uint64_t deux[2];
      std::memcpy(deux, ligne + x, 16);
      const uint64_t motDouble = (static_cast<uint64_t>(mot) << 32) | mot;
      if (deux[0] == motDouble && deux[1] == motDouble) {
        std::memset(sortie + x, index, 4);
        x += 3;
        continue;
      }
    }
    const uint32_t p = ligne[x];
    if (premier || p != mot) {
      const uint32_t v = p & 0xFF;
      if (p == (0xFF000000u | v * 0x010101u)) {
        if (d->gris[v] < 0) d->gris[v] = IndexMot(p);
        index = static_cast<uint8_t>(d->gris[v]);
      } else {
        index = IndexMot(p);
      }
      mot = p;
      premier = false;
    }
    sortie[x] = index;
  }
  d->mot = mot;
  d->index = index;
  d->premier = premier;
}

// An image file read band by band into a page image, each index counted.
struct LecturePage {
  KivoOffscreen* image = nullptr;
  uint8_t* pixels = nullptr;
  int32_t rowBytes = 0;
  int32_t largeur = 0;
  DernierIndex dernier;
  int64_t* compte = nullptr;
};

bool DebutLecture(void* donnees, int32_t largeur, int32_t hauteur) {
  auto* l = static_cast<LecturePage*>(donnees);
  l->image = CreeOffscreen(static_cast<int16_t>(largeur), static_cast<int16_t>(hauteur), 8);
  if (!l->image) return false;
  l->pixels = GetPixelsOffscreen(l->image);
  l->rowBytes = PixelsRowBytes;
  l->largeur = largeur;
  return true;
}

void LignesLecture(void* donnees, int32_t premiere, int32_t nombre, const uint32_t* mots, int32_t stride) {
  auto* l = static_cast<LecturePage*>(donnees);
  KivoPort* remembered = qd.thePort;
  SetPort(l->image);
  for (int32_t k = 0; k < nombre; ++k) {
    const auto* ligne = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(mots) + static_cast<size_t>(k) * stride);
    uint8_t* sortie = l->pixels + static_cast<size_t>(premiere + k) * l->rowBytes;
    ConvertitLigne(ligne, sortie, l->largeur, &l->dernier);
    for (int32_t x = 0; x < l->largeur; ++x) ++l->compte[sortie[x]];
  }
  SetPort(remembered);
}

}  // namespace

KivoOffscreen* ConvertitOffscreen32En8(KivoOffscreen* source) {
  if (!source || source->depth != 32) return nullptr;
  const int16_t w = KivoOffscreenWidth(source), h = KivoOffscreenHeight(source);
  KivoOffscreen* resultat = CreeOffscreen(w, h, 8);
  if (!resultat) return nullptr;
  uint8_t* destination = GetPixelsOffscreen(resultat);
  const int32_t rbDestination = PixelsRowBytes;
  const auto* base = reinterpret_cast<const uint8_t*>(KivoGetBitMapBase(&source->portBits));
  const int32_t rbSource = KivoGetBitMapRowBytes(&source->portBits);
  KivoPort* remembered = qd.thePort;
  SetPort(resultat);
  DernierIndex dernier;
  for (int32_t y = 0; y < h; ++y)
    ConvertitLigne(reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * rbSource),
                   destination + static_cast<size_t>(y) * rbDestination, w, &dernier);
  SetPort(remembered);
  return resultat;
}

KivoOffscreen* ChargeImageEn8(const char* chemin, int64_t compte[256]) {
  std::fill(compte, compte + 256, 0);
  LecturePage lecture;
  lecture.compte = compte;
  const KivoImageRowsReader lecteur{DebutLecture, LignesLecture, &lecture};
  if (KivoReadImageFileRows(chemin, lecteur)) return lecture.image;
  if (lecture.image) DisposeOffscreen(&lecture.image);
  return nullptr;
}

KivoOffscreen* RendPagePdfEn8(KivoPDFPage* page, float facteur, OSErr* erreur) {
  int64_t compte[256] = {};
  LecturePage lecture;
  lecture.compte = compte;
  const KivoImageRowsReader lecteur{DebutLecture, LignesLecture, &lecture};
  *erreur = KivoRenderPDFPageRows(page, facteur, lecteur);
  if (*erreur == noErr) return lecture.image;
  if (lecture.image) DisposeOffscreen(&lecture.image);
  return nullptr;
}
