// Conversion of a 32-bit page image to 8-bit colour-table indices.
#include <algorithm>

#include "recognition/page_image.h"
#include "recognition/recognition_offscreens.h"
#include "toolkit/graphics/colour.h"

// Each 8-bit component c widens to 16 bits as c x 257 (0xFF gives 0xFFFF),
// as an unsigned value: anti-aliased greys keep their level and find their
// nearest grey. The pixels are premultiplied; a pixel that is not opaque is
// laid over white first, so that transparent parts of an image read as paper.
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
  uint32_t dernier = 0;
  uint8_t dernierIndex = 0;
  bool premier = true;
  for (int32_t y = 0; y < h; ++y) {
    const auto* ligne = reinterpret_cast<const uint32_t*>(base + static_cast<size_t>(y) * rbSource);
    uint8_t* sortie = destination + static_cast<size_t>(y) * rbDestination;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = ligne[x];
      if (premier || p != dernier) {
        const uint32_t blanc = 255 - (p >> 24);
        const uint32_t r = ((p >> 16) & 0xFF) + blanc, g = ((p >> 8) & 0xFF) + blanc, b = (p & 0xFF) + blanc;
        const RGBColor c{static_cast<uint16_t>(std::min<uint32_t>(r, 255) * 257),
                         static_cast<uint16_t>(std::min<uint32_t>(g, 255) * 257),
                         static_cast<uint16_t>(std::min<uint32_t>(b, 255) * 257)};
        dernier = p;
        dernierIndex = static_cast<uint8_t>(Color2Index(&c));
        premier = false;
      }
      sortie[x] = dernierIndex;
    }
  }
  SetPort(remembered);
  return resultat;
}
