// Tracked 8-bit off-screens on their live list, the published pixel description, copies and the reduced icon.
#include "recognition/recognition_offscreens.h"

#include <algorithm>
#include <cstring>

#include "services/application_colours.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"

// Creates, copies and disposes off-screens while a linked list records which are alive, and gives
// pixel loops direct access to their bytes. CreeOffscreen enters what it makes in the list, and
// the clone, duplicate and icon functions build on it; DisposeOffscreen takes the entry out and
// frees the image. Pixel access depends on three shared variables: GetPixelsOffscreen must run
// first, since GetPixelOffscreen and SetPixelOffscreen use the bounds and row length it left, and
// publishing a second off-screen replaces the description of the first.
Rect PixelsBornes{0, 0, 0, 0};
int32_t PixelsRowBytes = 0;
int16_t PixelsProfondeur = 0;

namespace {

struct NoeudOffscreen {
  KivoOffscreen* offscreen;
  NoeudOffscreen* suivant;
};

NoeudOffscreen* gVivants = nullptr;

// New entries go to the head. When no node can be had, the off-screen stays usable but unlisted:
// NbOffscreensVivants misses it, and DisposeOffscreen reports it as not found yet still frees it.
void Ajoute(KivoOffscreen* offscreen) {
  auto* noeud = reinterpret_cast<NoeudOffscreen*>(KivoNewBlock(sizeof(NoeudOffscreen), FourCC("NHMC")));
  if (!noeud) {
    AfficheErreur("CreeOffscreen:CreeOfscreenlist: no more mem");
    return;
  }
  noeud->offscreen = offscreen;
  noeud->suivant = gVivants;
  gVivants = noeud;
}

bool Retire(KivoOffscreen* offscreen) {
  // lien points at the link that leads to the current node, so removing the head and removing a
  // later node are the same assignment. Only the first match goes, hence an off-screen belongs on
  // the list once.
  NoeudOffscreen** lien = &gVivants;
  while (*lien) {
    if ((*lien)->offscreen == offscreen) {
      NoeudOffscreen* noeud = *lien;
      *lien = noeud->suivant;
      KivoDisposeBlock(noeud);
      return true;
    }
    lien = &(*lien)->suivant;
  }
  return false;
}

uint8_t* Pixels(KivoOffscreen* offscreen) {
  return reinterpret_cast<uint8_t*>(KivoGetBitMapBase(&offscreen->portBits));
}

int32_t RowBytes(KivoOffscreen* offscreen) { return KivoGetBitMapRowBytes(&offscreen->portBits); }

}  // namespace

// CreeOffscreen has already listed its results; calling this on one of them would add a second
// node.
void InscritOffscreen(KivoOffscreen* offscreen) {
  if (offscreen) Ajoute(offscreen);
}

// Each image steps by its own row length, so padding may differ between them. The two must not
// overlap, because memcpy does not allow it.
void CopieLignes8Bits(const uint8_t* source, int32_t rowBytesSource, uint8_t* destination,
                      int32_t rowBytesDestination, int32_t largeur, int32_t hauteur) {
  for (int32_t y = 0; y < hauteur; ++y)
    std::memcpy(destination + static_cast<size_t>(y) * rowBytesDestination,
                source + static_cast<size_t>(y) * rowBytesSource, static_cast<size_t>(largeur));
}

KivoOffscreen* CreeOffscreen(int16_t largeur, int16_t hauteur, int16_t profondeur) {
  if (profondeur > 8) AfficheErreur("*** Mauvaise profondeur d'offscreen :%d", profondeur);
  KivoOffscreen* offscreen = nullptr;
  if (largeur > 0 && hauteur > 0) offscreen = KivoNewOffscreen(largeur, hauteur, profondeur, 1);
  // An off-screen without a pixel buffer counts as a failure, so a non-null result has one.
  if (offscreen && !offscreen->hasBuffer) {
    KivoDisposeOffscreen(offscreen);
    offscreen = nullptr;
  }
  if (!offscreen) {
    Trace("*** Impossible de creer l'offscreen %dx%d", largeur, hauteur);
    Trace("Place demandee : %ld", static_cast<long>(largeur) * hauteur * (profondeur > 8 ? 4 : 1));
    return nullptr;
  }
  Ajoute(offscreen);
  return offscreen;
}

void DisposeOffscreen(KivoOffscreen** offscreen) {
  if (!offscreen || !*offscreen) {
    AfficheErreur("DisposeOffscreen:erreur");
    return;
  }
  if (!Retire(*offscreen)) AfficheErreur("DisposeOffscreen:not found");
  KivoDisposeOffscreen(*offscreen);
  *offscreen = nullptr;
}

int32_t NbOffscreensVivants() {
  int32_t n = 0;
  for (NoeudOffscreen* noeud = gVivants; noeud; noeud = noeud->suivant) ++n;
  return n;
}

uint8_t* GetPixelsOffscreen(KivoOffscreen* offscreen) {
  if (!offscreen) return nullptr;
  PixelsBornes = offscreen->portBits.bounds;
  PixelsRowBytes = RowBytes(offscreen);
  PixelsProfondeur = static_cast<int16_t>(offscreen->depth);
  return Pixels(offscreen);
}

int16_t GetPixelOffscreen(const uint8_t* base, int16_t x, int16_t y) {
  // Right and bottom are exclusive. With bounds starting at left 10, top 20 and 64 bytes a row,
  // (13, 22) reads byte 2 * 64 + 3 = 131.
  if (!base || x < PixelsBornes.left || x >= PixelsBornes.right || y < PixelsBornes.top ||
      y >= PixelsBornes.bottom)
    return CouleurBlanc;
  return base[static_cast<size_t>(y - PixelsBornes.top) * PixelsRowBytes + (x - PixelsBornes.left)];
}

void SetPixelOffscreen(uint8_t* base, int16_t x, int16_t y, int16_t valeur) {
  if (!base || x < PixelsBornes.left || x >= PixelsBornes.right || y < PixelsBornes.top ||
      y >= PixelsBornes.bottom)
    return;
  base[static_cast<size_t>(y - PixelsBornes.top) * PixelsRowBytes + (x - PixelsBornes.left)] =
      static_cast<uint8_t>(valeur);
}

KivoOffscreen* CloneOffscreen(KivoOffscreen* offscreen) {
  KivoOffscreen* clone = offscreen
      ? CreeOffscreen(KivoOffscreenWidth(offscreen), KivoOffscreenHeight(offscreen),
                      static_cast<int16_t>(offscreen->depth))
      : nullptr;
  if (!clone) {
    AfficheErreur("CloneOffscreen: not enough memory");
    return nullptr;
  }
  // BackColor and EraseRect act on the current port, so the clone is made current for them and the
  // caller's port is put back afterwards.
  KivoPort* remembered = qd.thePort;
  SetPort(clone);
  BackColor(30);
  EraseRect(&clone->portBits.bounds);
  SetPort(remembered);
  return clone;
}

KivoOffscreen* DupliqueOffscreen(KivoOffscreen* offscreen) {
  KivoOffscreen* copie = offscreen
      ? CreeOffscreen(KivoOffscreenWidth(offscreen), KivoOffscreenHeight(offscreen),
                      static_cast<int16_t>(offscreen->depth))
      : nullptr;
  if (!copie) {
    AfficheErreur("DupliqueOffscreen: not enough memory");
    return nullptr;
  }
  const int32_t rowBytes = RowBytes(offscreen);
  // Equal row lengths allow one block copy, padding included. Otherwise each row is cut to the
  // shorter length: 80-byte rows going into 64-byte rows copy 64 bytes each.
  if (rowBytes == RowBytes(copie))
    std::memcpy(Pixels(copie), Pixels(offscreen),
                static_cast<size_t>(rowBytes) * KivoOffscreenHeight(offscreen));
  else  // a source held at another backing scale: its rows, as far as they go
    CopieLignes8Bits(Pixels(offscreen), rowBytes, Pixels(copie), RowBytes(copie),
                     std::min(rowBytes, RowBytes(copie)), KivoOffscreenHeight(offscreen));
  return copie;
}

KivoOffscreen* CreeIconeOffscreen(KivoOffscreen* offscreen, int16_t largeur, int16_t hauteur) {
  KivoOffscreen* icone = offscreen && largeur > 0 && hauteur > 0 ? CreeOffscreen(largeur, hauteur, 1) : nullptr;
  if (!icone) {
    AfficheErreur("CreeIconeOffscreen: not enough memory");
    return nullptr;
  }
  // The icon is current while it is drawn, so that a picture recorded on the
  // caller's port does not take the copy; black on white maps the page's
  // black and white onto the icon's own.
  KivoPort* remembered = qd.thePort;
  SetPort(icone);
  ForeColor(33);
  BackColor(30);
  // Rect fields run top, left, bottom, right, so the height comes before the width: an icon 40
  // wide and 30 high gives {0, 0, 30, 40}.
  const Rect cible{0, 0, hauteur, largeur};
  EraseRect(&cible);
  CopyBits(&offscreen->portBits, &icone->portBits, &offscreen->portBits.bounds, &cible, kModeTrame, nullptr);
  SetPort(remembered);
  return icone;
}
