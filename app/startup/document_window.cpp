// The shell's document window: the page image of the file given at start, scaled into the window on a grey ground.
#include "app/startup/document_window.h"

#include <cstdio>
#include <cstring>

#include "app/app_utilities.h"
#include "app/error_dialog.h"
#include "app/startup/main_application.h"
#include "documents/document.h"
#include "recognition/page_loading.h"
#include "toolkit/base/files.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/ui/screens.h"

namespace {

// Shows one page image, or a blank sheet, in the shell's single document window.
// OuvreFenetreDocument loads the page into gPage through ChargePage, creates gFenetre and draws;
// DessineFenetreDocument then repaints from those two globals on updates and after a resize.
// RectPage does the scaling for both the image and the blank sheet. FermeFenetreDocument releases
// both and must come before another file can be opened.
WindowPtr gFenetre = nullptr;
// Owned here and released by FermeFenetreDocument. Null means there is no page to show, and the
// blank sheet is drawn.
KivoOffscreen* gPage = nullptr;

constexpr int16_t kMarge = 8;

// The rect of the page scaled to fit inside `zone`, centred, ratio kept.
Rect RectPage(const Rect& zone, int32_t largeur, int32_t hauteur) {
  const int32_t zl = zone.right - zone.left, zh = zone.bottom - zone.top;
  // An empty page or zone gives an empty rect, which also keeps the divisions below from dividing
  // by zero.
  if (largeur <= 0 || hauteur <= 0 || zl <= 0 || zh <= 0) return Rect{0, 0, 0, 0};
  // Fits the width first, then the height if that is too tall. For a 1000 x 1414 page in a 400 x
  // 500 zone, h is 565, over 500, so h becomes 500 and l 353, with 23 pixels on the left. The
  // products are 64-bit because large images could overflow 32.
  int32_t l = zl, h = static_cast<int32_t>(static_cast<int64_t>(hauteur) * zl / largeur);
  if (h > zh) {
    h = zh;
    l = static_cast<int32_t>(static_cast<int64_t>(largeur) * zh / hauteur);
  }
  const auto gauche = static_cast<int16_t>(zone.left + (zl - l) / 2);
  const auto haut = static_cast<int16_t>(zone.top + (zh - h) / 2);
  return Rect{haut, gauche, static_cast<int16_t>(haut + h), static_cast<int16_t>(gauche + l)};
}

// Loads the page of an image or PDF file (its first page) as an 8-bit image.
KivoOffscreen* ChargePage(const char* fichier) {
  PageDocument page;
  InitPageDocument(&page);
  char absolu[2048];
  // A path from the root is used as given, and so is a relative one when the current folder cannot
  // be had.
  if (fichier[0] == '/' || !KivoGetCwd(absolu, sizeof absolu)) {
    std::snprintf(absolu, sizeof absolu, "%s", fichier);
  } else {
    const size_t n = std::strlen(absolu);
    std::snprintf(absolu + n, sizeof absolu - n, "/%s", fichier);
  }
  // Splits at the last slash, since the page record keeps folder and name apart: "/scans/a/p.png"
  // becomes "/scans/a" and "p.png".
  const char* barre = std::strrchr(absolu, '/');
  const char* nom = barre ? barre + 1 : absolu;
  const size_t dossier = barre ? static_cast<size_t>(barre - absolu) : 0;
  // Testing with >= keeps one byte free in each field for the ending zero.
  if (dossier >= sizeof page.LibPath || std::strlen(nom) >= sizeof page.NomFichier) {
    AfficheErreur("The path of '%s' is too long", fichier);
    return nullptr;
  }
  std::memcpy(page.LibPath, absolu, dossier);
  page.LibPath[dossier] = 0;
  std::memcpy(page.NomFichier, nom, std::strlen(nom) + 1);
  page.NumPage = 1;
  KivoOffscreen* image = nullptr;
  const int32_t erreur = ChargeFichierGraphique(&page, &image);
  if (erreur != 0) {
    AfficheErreur(erreur == 1 ? "Can't find the file '%s'" : "'%s' is not a page image ZInT can read", fichier);
    return nullptr;
  }
  return image;
}

}  // namespace

bool OuvreFenetreDocument(const char* fichier) {
  // An open window is kept as it is and fichier is ignored.
  if (gFenetre) return true;
  // A page that fails to load has already been reported by ChargePage; the window still opens, on
  // the blank sheet.
  if (fichier && *fichier) gPage = ChargePage(fichier);
  Rect ecran;
  GetRectEcranPrincipal(&ecran);
  // A page-shaped window filling most of the height below the menu bar.
  const int16_t haut = static_cast<int16_t>(ecran.top + 40);
  // On a screen 1080 high starting at 0, haut is 40, hauteur 1000 and largeur 700.
  int16_t hauteur = static_cast<int16_t>(ecran.bottom - haut - 40);
  if (hauteur < 200) hauteur = 200;
  const int16_t largeur = static_cast<int16_t>(hauteur * 7 / 10);
  const Rect cadre{haut, static_cast<int16_t>(ecran.left + 40), static_cast<int16_t>(haut + hauteur),
                   static_cast<int16_t>(ecran.left + 40 + largeur)};
  unsigned char titre[256];
  const size_t n = std::strlen(TitreApplication());
  // NewCWindow takes a Pascal string: a length byte, then at most 255 characters with no ending
  // zero.
  titre[0] = static_cast<unsigned char>(n > 255 ? 255 : n);
  std::memcpy(titre + 1, TitreApplication(), titre[0]);
  gFenetre = NewCWindow(nullptr, &cadre, titre, true, 8, kInFrontOfAll, true, 0);
  if (!gFenetre) return false;
  SetWTitle(gFenetre, TitreApplication());
  SetPortWindowPort(gFenetre);
  DessineFenetreDocument();
  return true;
}

// Clearing both pointers makes a second call do nothing and lets OuvreFenetreDocument open again.
void FermeFenetreDocument() {
  if (gFenetre) DisposeWindow(gFenetre);
  gFenetre = nullptr;
  if (gPage) KivoDisposeOffscreen(gPage);
  gPage = nullptr;
}

WindowPtr FenetreDocument() { return gFenetre; }

void DessineFenetreDocument() {
  if (!gFenetre) return;
  // The caller's port is put back at the end, so drawing here does not redirect what it draws
  // next.
  KivoPort* avant = qd.thePort;
  SetPortWindowPort(gFenetre);
  const Rect fenetre = gFenetre->port.portRect;
  CouleurPourcent(60, 60, 60);
  PaintRect(&fenetre);
  Rect zone = fenetre;
  InsetRect(&zone, kMarge, kMarge);
  if (gPage) {
    const Rect source = gPage->portRect;
    const Rect cible = RectPage(zone, source.right - source.left, source.bottom - source.top);
    // CopyBits tints its result with the port's foreground and background colours; black on white
    // leaves the image's own colours as they are.
    CouleurRGB(0, 0, 0);
    const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
    RGBBackColor(&blanc);
    CopyBits(GetPortBitMapForCopyBits(gPage), GetPortBitMapForCopyBits(&gFenetre->port), &source, &cible, srcCopy,
             nullptr);
  } else {
    // An empty A4 sheet.
    const Rect feuille = RectPage(zone, 210, 297);
    CouleurRGB(0xFFFF, 0xFFFF, 0xFFFF);
    PaintRect(&feuille);
  }
  CouleurRGB(0, 0, 0);
  InvalWindowRect(gFenetre, &fenetre);
  SetPort(avant);
}

void RedimensionneFenetreDocument(int16_t largeur, int16_t hauteur) {
  if (!gFenetre) return;
  SizeWindowImpl(gFenetre, largeur, hauteur, true);
  // The page is scaled to the window, so a new size changes the whole content and not just the
  // strip uncovered.
  DessineFenetreDocument();
}
