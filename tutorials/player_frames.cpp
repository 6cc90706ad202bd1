// Frames of the project player: unpacking 16-bit frame data, difference
// frames over the previous or a reference step, the one-frame cache, the
// recorded cursor, and the copy of a frame into a window's port.
#include <cstring>
#include <vector>

#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreen_pixels.h"
#include "tutorials/player.h"

namespace {

// Rebuilds the frame of a step and puts frames and cursors on screen. ImageEtape hands
// ConstruitImage a fresh list of marks; that method first builds the frame a difference refers to,
// by recursion, then unpacks its own 16-bit pixels, widens them to 32 bits, XORs the two and
// leaves a copy in the project's one-frame cache. Widening shifts each 5-bit channel left by 3, so
// 31 becomes 248, and XOR gives the same result before or after it. Each returned frame is a
// separate off-screen that the caller disposes, so drawing a cursor on it cannot spoil the cache.
uint32_t Pixel32(uint16_t p) {
  const uint32_t red = ((p >> 10) & 31u) << 3;
  const uint32_t green = ((p >> 5) & 31u) << 3;
  const uint32_t blue = (p & 31u) << 3;
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// Copies the source into the destination in copy mode (black on white), both
// of the same size.
void CopieOffscreen(KivoOffscreen* source, KivoOffscreen* destination) {
  KivoPort* precedent = nullptr;
  GetPort(&precedent);
  SetPort(destination);
  // CopyBits tints what it copies with the port's two colours, so they are set to black on white
  // to carry the pixels over unchanged.
  ForeColor(33);
  BackColor(30);
  const Rect r = source->portRect;
  CopyBits(&source->portBits, &destination->portBits, &r, &r, srcCopy, nullptr);
  SetPort(precedent);
}

// The frame of step i; `visites` marks the steps being built, so that a chain
// of differences that comes back to a step it started from is refused.
KivoOffscreen* ConstruitImage(VueTexte* projet, int16_t i, std::vector<uint8_t>& visites) {
  const int16_t n = NbLignesVueTexte(projet);
  if (i < 0 || i >= n || projet->largeur <= 0 || projet->hauteur <= 0) return nullptr;
  // In forward play the previous step is usually the cached one, so a difference frame costs one
  // unpacking. The index alone proves nothing, because a reset sets it to 0 with no cache; the
  // pointer must be there too.
  if (i == projet->indexImageCache && projet->imageCache) {
    KivoOffscreen* copie = KivoNewOffscreen(projet->largeur, projet->hauteur, 32, 1);
    if (copie && KivoPixelsOfOffscreen(copie).base) {
      CopieOffscreen(projet->imageCache, copie);
      return copie;
    }
    KivoDisposeOffscreen(copie);
    return nullptr;
  }
  if (visites[i]) return nullptr;
  visites[i] = 1;
  const LigneVueTexte ligne = *LigneVueTexteIndex(projet, i);

  // The frame this one is a difference to: the previous step's (flag 2) or
  // the reference step's (flag 4, which wins); a reference to itself or to
  // a later step would never end, and is refused.
  KivoOffscreen* reference = nullptr;
  bool difference = false;
  // Step 0 has no earlier step, so its difference flags are ignored and its data is taken as a
  // whole frame.
  if (i > 0 && (ligne.drapeauxImage & (kImageDiffPrecedente | kImageDiffReference))) {
    int16_t r = static_cast<int16_t>(i - 1);
    if (ligne.drapeauxImage & kImageDiffReference) r = ligne.etapeReference;
    if (r < 0 || r >= i) {
      visites[i] = 0;
      return nullptr;
    }
    // Each call goes to a strictly lower step, so the recursion ends. If steps 1 to 40 each differ
    // from the one before and the cache is empty, step 40 goes down to step 0 and unpacks 41
    // frames.
    reference = ConstruitImage(projet, r, visites);
    if (!reference) {
      visites[i] = 0;
      return nullptr;
    }
    difference = true;
  }

  // Both sides are 16-bit, so the product is at most 32767 x 32767 and fits in 32 bits.
  const int32_t nbPixels = int32_t{projet->largeur} * projet->hauteur;
  std::vector<uint16_t> pixels(static_cast<size_t>(nbPixels));
  KivoOffscreen* image = nullptr;
  if (DecompacteImageEtape(ligne.image, (ligne.drapeauxImage & kImageCompactee) != 0, nbPixels, pixels.data())) {
    image = KivoNewOffscreen(projet->largeur, projet->hauteur, 32, 1);
  }
  const KivoOffscreenPixels vue = KivoPixelsOfOffscreen(image);
  // Catches absent frame data, an off-screen that could not be had and one of another size. The
  // reference frame is owned here as well, so it is disposed along with the image.
  if (!vue.base || vue.width != projet->largeur || vue.height != projet->hauteur) {
    AfficheErreur("%s", GetChaineMessage(kMessageLectureTutoriel));
    KivoDisposeOffscreen(image);
    KivoDisposeOffscreen(reference);
    visites[i] = 0;
    return nullptr;
  }
  const uint16_t* p = pixels.data();
  for (int32_t y = 0; y < vue.height; ++y) {
    uint32_t* row = vue.row(y);
    // The complement of the row's first pixel differs from it by construction, so the first
    // comparison always converts and couleur is set before it is stored.
    uint16_t dernier = static_cast<uint16_t>(~*p);
    uint32_t couleur = 0;
    for (int32_t x = 0; x < vue.width; ++x, ++p) {
      if (*p != dernier) {  // runs of equal pixels convert once
        dernier = *p;
        couleur = Pixel32(dernier);
      }
      row[x] = couleur;
    }
  }
  if (difference) {
    // Red, green and blue are XORed; alpha stays opaque.
    const KivoOffscreenPixels ref = KivoPixelsOfOffscreen(reference);
    // A pixel of 0 in the difference keeps the reference's pixel, so data that ends early shows
    // the reference in the rest of the frame. An equal colour gives black: 0xFF0000F8 XOR
    // 0x000000F8 is 0xFF000000.
    for (int32_t y = 0; y < vue.height; ++y) {
      uint32_t* row = vue.row(y);
      const uint32_t* refRow = ref.row(y);
      for (int32_t x = 0; x < vue.width; ++x) row[x] ^= refRow[x] & 0x00FFFFFFu;
    }
    KivoDisposeOffscreen(reference);
  }
  visites[i] = 0;

  projet->indexImageCache = i;
  // The cache off-screen is made once and then overwritten by later frames. Failing to get it is
  // no error: the pointer is cleared, the index then counts for nothing, and the built frame is
  // still returned.
  if (!projet->imageCache) projet->imageCache = KivoNewOffscreen(projet->largeur, projet->hauteur, 32, 1);
  if (projet->imageCache && KivoPixelsOfOffscreen(projet->imageCache).base) {
    CopieOffscreen(image, projet->imageCache);
  } else {
    KivoDisposeOffscreen(projet->imageCache);
    projet->imageCache = nullptr;
  }
  return image;
}

// The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 of the row, shifted right by
// 5.
bool BitDuPlan(const uint8_t* plan, int32_t octetsParLigne, int32_t x, int32_t y) {
  return (plan[y * octetsParLigne + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace

bool DecompacteImageEtape(Handle donnees, bool compactee, int32_t nbPixels, uint16_t* pixels) {
  if (!donnees || nbPixels < 0) return false;
  std::memset(pixels, 0, static_cast<size_t>(nbPixels) * 2);
  const uint8_t* s = reinterpret_cast<const uint8_t*>(*donnees);
  const int32_t taille = GetHandleSize(donnees);
  int32_t i = 0;
  int32_t n = 0;
  if (!compactee) {
    // A last odd byte is ignored, and the pixels that the data does not reach keep the 0 set
    // above.
    for (; n < nbPixels && i + 1 < taille; i += 2) pixels[n++] = static_cast<uint16_t>((s[i] << 8) | s[i + 1]);
    return true;
  }
  // A big-endian unpacked size, then pixels and runs: 0x80 0x00 c with c > 0
  // repeats the next pixel c + 1 times; c = 0 is the pixel 0x8000 itself.
  if (taille < 4) return true;
  const uint32_t declare = (uint32_t{s[0]} << 24) | (uint32_t{s[1]} << 16) | (uint32_t{s[2]} << 8) | s[3];
  // The declared size is in bytes, two per pixel. The smaller of it and the frame is taken in
  // unsigned arithmetic, so a huge declared size cannot turn negative.
  const int32_t limite = static_cast<int32_t>(declare / 2 < static_cast<uint32_t>(nbPixels) ? declare / 2 : nbPixels);
  i = 4;
  while (n < limite && i + 1 < taille) {
    const uint16_t p = static_cast<uint16_t>((s[i] << 8) | s[i + 1]);
    i += 2;
    // The bytes 80 00 02 7C 00 give three pixels of 0x7C00, while 80 00 00 gives a single 0x8000.
    // Input cut off inside a run ends the loop and leaves the remaining pixels at 0.
    if (p != 0x8000) {
      pixels[n++] = p;
      continue;
    }
    if (i >= taille) break;
    const int32_t c = s[i++];
    if (c == 0) {
      pixels[n++] = 0x8000;
      continue;
    }
    if (i + 1 >= taille) break;
    const uint16_t repete = static_cast<uint16_t>((s[i] << 8) | s[i + 1]);
    i += 2;
    // Counting from 0 to c inclusive writes c + 1 pixels, at most 256, and a run that passes the
    // limit is cut there.
    for (int32_t k = 0; k <= c && n < limite; ++k) pixels[n++] = repete;
  }
  return true;
}

KivoOffscreen* ImageEtape(VueTexte* projet, int16_t i) {
  std::vector<uint8_t> visites(static_cast<size_t>(NbLignesVueTexte(projet)) + 1, 0);
  return ConstruitImage(projet, i, visites);
}

void DessineCurseurEtape(KivoOffscreen* offscreen, Handle image, const Rect* rect) {
  const KivoOffscreenPixels vue = KivoPixelsOfOffscreen(offscreen);
  if (!vue.base || !image) return;
  const int32_t w = rect->right - rect->left;
  const int32_t h = rect->bottom - rect->top;
  if (w <= 0 || h <= 0) return;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(*image);
  const int64_t taille = GetHandleSize(image);
  const int32_t octetsMasque = (w + 7) / 8;
  const int64_t tailleMasque = int64_t{octetsMasque} * h;
  if (taille < 1 + tailleMasque) return;
  const bool couleur = s[0] != 0;
  // One leading byte tells whether the second plane is in colour. A 16 x 16 cursor has a mask of 2
  // x 16 = 32 bytes, so it needs 1 + 32 + 512 = 545 bytes in colour and 1 + 32 + 32 = 65
  // otherwise. The sizes are checked before any pixel is drawn.
  const int64_t tailleSecond = couleur ? int64_t{w} * h * 2 : tailleMasque;
  if (taille < 1 + tailleMasque + tailleSecond) return;
  const uint8_t* masque = s + 1;
  const uint8_t* second = masque + tailleMasque;
  for (int32_t y = 0; y < h; ++y) {
    const int32_t py = rect->top + y;
    if (py < 0 || py >= vue.height) continue;
    uint32_t* row = vue.row(py);
    for (int32_t x = 0; x < w; ++x) {
      const int32_t px = rect->left + x;
      if (px < 0 || px >= vue.width) continue;
      uint32_t pixel = row[px];
      // A mask bit of 0 blackens the pixel, so the XOR that follows leaves exactly the cursor's
      // colour. A mask bit of 1 keeps the background: a second plane of 0 is then transparent, and
      // a set bit inverts what lies beneath.
      if (!BitDuPlan(masque, octetsMasque, x, y)) pixel = 0xFF000000u;
      if (couleur) {
        const int64_t k = (int64_t{y} * w + x) * 2;
        const uint16_t c = static_cast<uint16_t>((second[k] << 8) | second[k + 1]);
        pixel ^= Pixel32(c) & 0x00FFFFFFu;
      } else if (BitDuPlan(second, octetsMasque, x, y)) {
        pixel ^= 0x00FFFFFFu;
      }
      row[px] = pixel;
    }
  }
}

void CopieImageFenetre(KivoOffscreen* source, const Rect* part, KivoPort* port, const Rect* destination) {
  if (!source || !port) return;
  const Rect bornes = source->portRect;
  const float sw = static_cast<float>(bornes.right - bornes.left);
  const float sh = static_cast<float>(bornes.bottom - bornes.top);
  if (sw <= 0 || sh <= 0) return;
  const float dw = static_cast<float>(destination->right - destination->left);
  const float dh = static_cast<float>(destination->bottom - destination->top);
  // The smaller ratio makes the whole picture fit. An 800 x 600 source in a 400 x 400 destination
  // gets 0.5 rather than 0.67, so it becomes 400 x 300 and is moved down by 50.
  float echelle = dw / sw < dh / sh ? dw / sw : dh / sh;
  if (echelle > 1) echelle = 1;
  Rect cible{destination->top, destination->left,
             static_cast<int16_t>(destination->top + static_cast<int32_t>(sh * echelle)),
             static_cast<int16_t>(destination->left + static_cast<int32_t>(sw * echelle))};
  if (echelle < 1) {
    OffsetRect(&cible, static_cast<int16_t>((destination->right - cible.right) / 2),
               static_cast<int16_t>((destination->bottom - cible.bottom) / 2));
  }
  KivoPort* precedent = nullptr;
  GetPort(&precedent);
  SetPort(port);
  if (!part) {
    const RGBColor gris{0xA000, 0xA000, 0xA000};
    // Left, right, top and bottom strips that do not overlap; the picture's own area is not
    // painted, and empty strips are skipped.
    const Rect bandes[4] = {
        {destination->top, destination->left, destination->bottom, cible.left},
        {destination->top, cible.right, destination->bottom, destination->right},
        {destination->top, cible.left, cible.top, cible.right},
        {cible.bottom, cible.left, destination->bottom, cible.right},
    };
    for (const Rect& b : bandes)
      if (b.left < b.right && b.top < b.bottom) KivoEraseRectWithColor(&b, &gris);
  }
  ForeColor(33);
  BackColor(30);
  // At full size a part maps to the port by a plain shift, so the part alone is copied. A reduced
  // picture is copied whole, even when a part is given.
  if (part && echelle > 0.999f) {
    Rect morceau;
    if (SectRect(part, &bornes, &morceau)) {
      Rect vers = morceau;
      OffsetRect(&vers, static_cast<int16_t>(cible.left - bornes.left), static_cast<int16_t>(cible.top - bornes.top));
      CopyBits(&source->portBits, &port->portBits, &morceau, &vers, srcCopy, nullptr);
    }
  } else {
    CopyBits(&source->portBits, &port->portBits, &bornes, &cible, srcCopy, nullptr);
  }
  SetPort(precedent);
}
