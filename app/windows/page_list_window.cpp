// The page-list window (dialog 2010): every page of the document as an icon with its number and file name, the insertion point between pages and the buttons that open, scan, delete and recognise pages.
#include "app/windows/page_list_window.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/app_utilities.h"
#include "app/commands/commands.h"
#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "app/document_requests.h"
#include "app/file_dialogs.h"
#include "app/page_window.h"
#include "app/scanner_link.h"
#include "documents/document.h"
#include "documents/page_selection.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/text.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_accessors.h"

namespace {

// Draws and runs the narrow window that lists the document's pages as icons. The pages, the
// current page and the insertion point live in the shared ListePages, while gFenetre and
// gAscenseur hold the single window and its scroll bar. RectIconePage computes positions from the
// scroll value for both drawing and click tests, so what is seen and what is hit agree. After a
// size change PlaceItemsListePages must run: it moves the items, redraws the list and passes on
// the new icon width. ClicFenetreListePages routes a hit to the list, scroll bar, size box or
// buttons.
constexpr int16_t kDialogueListePages = 2010;
constexpr int16_t kPictureTuile = 129;
constexpr int16_t kPictureTuileSombre = 130;  // the same tile in the dark look's greys
constexpr int16_t kLargeurFenetre = 120;
// Twice kBande, so the clickable band below one icon meets the band above the next without
// overlapping it.
constexpr int16_t kEcartIcones = 48;
constexpr int16_t kBande = 24;
constexpr int16_t kPoliceListe = 3;
constexpr int16_t kTailleListe = 9;
constexpr int16_t kPoliceAttente = 20;
constexpr int16_t kTailleAttente = 12;
constexpr int16_t kRougeClassique = 205;
constexpr int16_t kModeCopieIcone = 64;
// Indexed by item number minus kItemOuvrirListePages, so the order must follow that of the button
// items.
constexpr int16_t kIconesBoutons[] = {1000, 1001, 1002, 1007};

DialogPtr gFenetre = nullptr;
ControlHandle gAscenseur = nullptr;
// The tiles, light and dark: each loaded at its first drawing, kept for the process.
PicHandle gTuile = nullptr;
PicHandle gTuileSombre = nullptr;

WindowPtr Fenetre() { return gFenetre ? &gFenetre->window : nullptr; }

// The scroll value is a page index, not a distance in pixels: at 3, the fourth page is at the top
// of the view.
int16_t PremierePage() { return gAscenseur ? GetControlValue(gAscenseur) : 0; }

// The insertion point as it is shown: past the end stands for the end.
int16_t InsertionAffichee() {
  // A negative page count is treated as an empty list, here and wherever the count is used as a
  // bound.
  const int16_t n = ListePages.NbPages > 0 ? ListePages.NbPages : 0;
  return ListePages.PointInsertion > n ? n : ListePages.PointInsertion;
}

// Takes left, top, right, bottom, whereas Rect is filled as top, left, bottom, right. The 32-bit
// parameters let callers pass sums without casts.
void PoseRectItem(DialogPtr fenetre, int16_t item, int32_t gauche, int32_t haut, int32_t droite, int32_t bas) {
  const Rect r{static_cast<int16_t>(haut), static_cast<int16_t>(gauche), static_cast<int16_t>(bas),
               static_cast<int16_t>(droite)};
  SetRectItem(fenetre, item, &r);
}

void PlaceAscenseur() {
  if (!gFenetre || !gAscenseur) return;
  Rect r{};
  GetRectItem(gFenetre, kItemAscenseurListePages, &r);
  MoveControl(gAscenseur, r.left, r.top);
  SizeControl(gAscenseur, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
  // The maximum is the page count itself, not the last index, so the list can scroll until just
  // the end insertion point remains. After deletions a value of 8 with 5 pages left is pulled back
  // to 5.
  const int16_t maximum = ListePages.NbPages > 0 ? ListePages.NbPages : 0;
  SetControlMaximum(gAscenseur, maximum);
  if (GetControlValue(gAscenseur) > maximum) SetControlValue(gAscenseur, maximum);
}

void PoseCouleurPourcent(int16_t r, int16_t g, int16_t b) { CouleurPourcent(r, g, b); }

// The width of a label's UTF-8 text (a page's name is written as on disk).
int16_t LargeurEtiquette(const char* texte) {
  return static_cast<int16_t>(std::lround(KivoTextWidthUtf8(texte, 0, static_cast<int32_t>(std::strlen(texte)))));
}

// A label box: the UTF-8 text centred on a teal ground, then a bevel around
// it. The ground is erased in its own colour: the list's port keeps the
// dialog's theme background, which a plain erase would draw instead.
void DessineEtiquette(const char* texte, const Rect& boite, bool enroule) {
  FondPourcent(5, 50, 50);
  RGBColor fond{};
  // The colour set by FondPourcent is read back from the port because the erase call wants it as
  // an RGBColor.
  GetBackColor(&fond);
  KivoEraseRectWithColor(&boite, &fond);
  PoseCouleurPourcent(86, 90, 0);
  const auto longueur = static_cast<int32_t>(std::strlen(texte));
  if (enroule) {
    DessineTexteCentre(texte, &boite);
  } else {
    FontInfo fi{};
    GetFontInfo(&fi);
    const int16_t largeur = LargeurEtiquette(texte);
    // Centres the text by its measured width: a box from 10 to 110 and a text 60 wide start the
    // pen at 30. The baseline is centred with the font's ascent and descent in the same way.
    MoveTo(static_cast<int16_t>((boite.left + boite.right - largeur) / 2),
           static_cast<int16_t>((boite.top + boite.bottom + fi.ascent - fi.descent) / 2));
    KivoDrawUtf8Text(texte, 0, longueur);
  }
  PenSize(1, 1);
  PoseCouleurPourcent(0, 20, 0);
  // The bevel runs one pixel outside the box at the left and top. The first pair of lines ends at
  // the top right corner, where the second pair goes on in the lighter colour, so the order of the
  // calls matters.
  MoveTo(static_cast<int16_t>(boite.left - 1), boite.bottom);
  LineTo(static_cast<int16_t>(boite.left - 1), static_cast<int16_t>(boite.top - 1));
  LineTo(boite.right, static_cast<int16_t>(boite.top - 1));
  PoseCouleurPourcent(0, 95, 95);
  LineTo(boite.right, boite.bottom);
  LineTo(boite.left, boite.bottom);
}

void DessineIcone(int16_t i, const Rect& r, const Rect& vue) {
  const PageDocument* page = PageDuDocument(i);
  if (!page) return;
  EffaceRectBlanc(&r);
  if (page->Icone) {
    Rect source{};
    GetPortBounds(page->Icone, &source);
    CopyBits(GetPortBitMapForCopyBits(page->Icone), GetPortBitMapForCopyBits(qd.thePort), &source, &r,
             kModeCopieIcone, nullptr);
  } else {
    // Not made yet, or could not be made.
    const char* attente = page->IconeFaite ? "???" : "...";
    SetFonte(kPoliceAttente, kTailleAttente);
    ForeColor(blackColor);
    const int16_t largeur = KivoTextWidthRounded(attente, 0, 3, false);
    MoveTo(static_cast<int16_t>((r.left + r.right - largeur) / 2), static_cast<int16_t>(r.bottom - 4));
    DrawText(attente, 0, 3);
    SetFonte(kPoliceListe, kTailleListe);
  }
  // The current page stands out by a red frame 4 pixels thick; the others get a thin black one.
  if (i == ListePages.PageCourante) {
    PenSize(4, 4);
    PoseCouleurPourcent(95, 10, 10);
  } else {
    PenSize(1, 1);
    ForeColor(blackColor);
  }
  FrameRect(&r);
  PenSize(4, 4);
  PoseCouleurPourcent(0, 60, 53);
  // A shadow along the bottom and right edges. The pen hangs below and to the right of its point,
  // so the 4-pixel lines fall outside the icon; starting 4 pixels in gives the offset look.
  MoveTo(static_cast<int16_t>(r.left + 4), r.bottom);
  LineTo(r.right, r.bottom);
  LineTo(r.right, static_cast<int16_t>(r.top + 4));
  PenSize(1, 1);

  const auto milieu = static_cast<int16_t>((vue.left + vue.right) / 2);
  TextFont(kPoliceListe);
  TextSize(kTailleListe);
  TextFace(1);  // bold
  char texte[300];
  // Pages count from 0 in the code and from 1 on screen.
  std::snprintf(texte, sizeof texte, "#%d", i + 1);
  int16_t w = LargeurEtiquette(texte);
  DessineEtiquette(texte,
                   Rect{static_cast<int16_t>(r.bottom + 4), static_cast<int16_t>(milieu - w / 2 - 4),
                        static_cast<int16_t>(r.bottom + 16), static_cast<int16_t>(milieu + w / 2 + 4)},
                   false);
  std::snprintf(texte, sizeof texte, "%s", page->NomFichier);
  w = LargeurEtiquette(texte);
  // Wrapped in a box spanning the view once the centred box and its bevel
  // would pass the view's edges.
  if (w + 10 > vue.right - vue.left) {
    DessineEtiquette(texte,
                     Rect{static_cast<int16_t>(r.bottom + 20), static_cast<int16_t>(vue.left + 4),
                          static_cast<int16_t>(r.bottom + 44), static_cast<int16_t>(vue.right - 4)},
                     true);
  } else {
    DessineEtiquette(texte,
                     Rect{static_cast<int16_t>(r.bottom + 20), static_cast<int16_t>(milieu - w / 2 - 4),
                          static_cast<int16_t>(r.bottom + 32), static_cast<int16_t>(milieu + w / 2 + 4)},
                     false);
  }
  // DessineEtiquette leaves its teal background and text colour in the port, so black on white is
  // put back for what is drawn next.
  TextFace(0);
  ForeColor(blackColor);
  BackColor(whiteColor);
}

void DessineTuiles(const Rect& vue) {
  // Erased first: what a picture draws is not always counted in what the
  // window shows again, an erased rect is.
  EffaceRectBlanc(&vue);
  const bool sombre = KivoIsDarkMode();
  // A reference, so that the picture loaded below lands in the global of the look in force. When
  // the look changes, the next drawing turns to the other tile.
  PicHandle& tuile = sombre ? gTuileSombre : gTuile;
  if (!tuile) {
    tuile = GetResource(FourCC("PICT"), sombre ? kPictureTuileSombre : kPictureTuile);
    // Detached, the picture no longer belongs to the resource file and the handle can be kept.
    if (tuile) DetachResource(tuile);
  }
  if (!tuile) return;
  Rect cadre{};
  KivoGetPictureFrame(tuile, &cadre);
  const int16_t w = cadre.right, h = cadre.bottom;
  // The steps of the loops below are the tile's width and height: a zero would keep them from
  // ending.
  if (w <= 0 || h <= 0) return;
  // Tiles at the right and bottom may overrun the view; the clip set by DessineListePages cuts
  // them off.
  for (int32_t y = vue.top; y < vue.bottom; y += h)
    for (int32_t x = vue.left; x < vue.right; x += w) {
      const Rect place{static_cast<int16_t>(y), static_cast<int16_t>(x), static_cast<int16_t>(y + h),
                       static_cast<int16_t>(x + w)};
      DrawPicture(tuile, &place);
    }
}

void DessineBoutonListePages(WindowPtr fenetre, int16_t item) {
  auto* dialogue = reinterpret_cast<DialogPtr>(fenetre);
  Rect r{};
  GetRectItem(dialogue, item, &r);
  DessineIconeCouleur(&r, kIconesBoutons[item - kItemOuvrirListePages]);
  if (!ItemActif(dialogue, item)) GriseRect(&r);
}

void DessineBandeListePages(WindowPtr fenetre, int16_t item) {
  Rect r{};
  GetRectItem(reinterpret_cast<DialogPtr>(fenetre), item, &r);
  ForeColor(blackColor);
  PaintRect(&r);
}

void DessineTailleListePages(WindowPtr fenetre, int16_t item) {
  DessineGrowBox(reinterpret_cast<DialogPtr>(fenetre), item);
}

// Follows a drag of the size box: the window's new size and its layout.
void SuitTailleFenetre(DialogPtr fenetre) {
  // Resizing starts only if the button is still held, so a quick click on the size box does
  // nothing.
  if (!StillDown()) return;
  Point souris{};
  KivoGetGlobalMouse(&souris);
  Rect limites = KivoMainScreenBounds();
  // For GrowWindow the rectangle's top and left are the smallest height and width. The 64 pixels
  // are just the width of the four 16-pixel buttons.
  limites.top = 32;
  limites.left = 64;
  const int32_t taille = GrowWindow(&fenetre->window, souris, &limites);
  if (taille == 0) return;
  // GrowWindow packs the height in the high word and the width in the low one: 400 high by 150
  // wide comes as 26214550. Zero means the size did not change and is handled above.
  SizeWindowImpl(&fenetre->window, static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
  PlaceItemsListePages(fenetre);
}

void CommandeBouton(int16_t item) {
  switch (item) {
    case kItemOuvrirListePages: OuvreFichierDialogue(); break;
    case kItemNumeriserListePages: AcquierePages(); break;
    case kItemSupprimerListePages:
      // The undo state has to be recorded while the page is still in the document.
      MemoriseAnnulation(kAnnulationDocument);
      SupprimePageCourante();
      break;
    case kItemReconnaitreListePages: ReconnaitToutesPages(); break;
    default: break;
  }
}

}  // namespace

int16_t LargeurIconesListePages() {
  if (!gFenetre) return 0;
  Rect r{};
  GetRectItem(gFenetre, kItemListePages, &r);
  // Leaves 20 pixels on either side of the icons: a view 104 wide gives icons 64 wide.
  return static_cast<int16_t>(r.right - r.left - 40);
}

// An index equal to the page count is valid and gives a 1-pixel-high rectangle after the last
// page, which stands for the end insertion point. Pages scrolled off above the view return false
// with an empty rectangle.
bool RectIconePage(int16_t i, Rect* r) {
  *r = Rect{0, 0, 0, 0};
  if (!gFenetre) return false;
  const int16_t premiere = PremierePage();
  if (i < premiere) return false;
  Rect vue{};
  GetRectItem(gFenetre, kItemListePages, &vue);
  // Adds up the heights from the first page in view. With a view top of 0, no scrolling and icons
  // 80 high, page 0 is at 24 and page 1 at 24 + 80 + 48 = 152. The sum is 32-bit so that a long
  // document can be capped before the cast to int16_t.
  int32_t y = vue.top + kBande;
  for (int16_t k = premiere; k < i && k < ListePages.NbPages; ++k) {
    const PageDocument* page = PageDuDocument(k);
    y += (page ? page->HauteurIcone : 0) + kEcartIcones;
  }
  if (y > 32000) y = 32000;  // far below any view: nothing of it is drawn or hit
  const auto x = static_cast<int16_t>(vue.left + 20);
  const auto haut = static_cast<int16_t>(y);
  const PageDocument* page = i < ListePages.NbPages ? PageDuDocument(i) : nullptr;
  const int16_t hauteur = page ? page->HauteurIcone : 1;
  *r = Rect{haut, x, static_cast<int16_t>(haut + hauteur), static_cast<int16_t>(x + LargeurIconesListePages())};
  return true;
}

void DessineListePages(WindowPtr fenetre, int16_t) {
  if (!fenetre) return;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&fenetre->port);
  Rect vue{};
  GetRectItem(reinterpret_cast<DialogPtr>(fenetre), kItemListePages, &vue);
  // Tiles, labels and shadows can pass the edges of the list, so drawing is clipped to it until
  // RestaureClip.
  RgnHandle clip = ClipSurRect(&vue);
  ForeColor(blackColor);
  BackColor(whiteColor);
  DessineTuiles(vue);
  const int16_t n = ListePages.NbPages > 0 ? ListePages.NbPages : 0;
  const int16_t insertion = InsertionAffichee();
  // One turn more than there are pages, so that the mark can be drawn after the last page or in an
  // empty list.
  for (int16_t i = 0; i <= n; ++i) {
    Rect r{};
    if (!RectIconePage(i, &r)) continue;
    // The labels hang 44 pixels below the icon, the insertion mark 6 above.
    const Rect etendu{static_cast<int16_t>(r.top - 6), vue.left, static_cast<int16_t>(r.bottom + 48), vue.right};
    Rect commun{};
    if (!SectRect(&etendu, &vue, &commun)) continue;
    if (i < n) DessineIcone(i, r, vue);
    if (i == insertion) {
      PenSize(2, 2);
      ForeColor(kRougeClassique);
      MoveTo(vue.left, static_cast<int16_t>(r.top - 4));
      LineTo(vue.right, static_cast<int16_t>(r.top - 4));
      PenSize(1, 1);
      ForeColor(blackColor);
    }
  }
  RestaureClip(clip);
  SetPort(sauve);
}

void ClicListePages(Point point) {
  const bool majuscule = TesteMajuscule();
  const int16_t n = ListePages.NbPages > 0 ? ListePages.NbPages : 0;
  // Runs through the end slot as well, so a click in an empty list can still set the insertion
  // point.
  for (int16_t i = 0; i <= n; ++i) {
    Rect r{};
    if (!RectIconePage(i, &r)) continue;
    // A page whose icon has no height yet gets 4 pixels to click on.
    if (r.bottom == r.top) r.bottom = static_cast<int16_t>(r.top + 4);
    const Rect dessus{static_cast<int16_t>(r.top - kBande), r.left, r.top, r.right};
    const Rect dessous{r.bottom, r.left, static_cast<int16_t>(r.bottom + kBande), r.right};
    if (PtInRect(point, &r) && i < n) {
      // Clicking the page that is already current does nothing, with or without the modifier.
      if (i != ListePages.PageCourante) {
        SelectionnePage(i, false);
        if (majuscule) RangeFenetrePage();
      }
      break;
    }
    if (PtInRect(point, &dessus)) {
      if (ListePages.PointInsertion != i) {
        ListePages.PointInsertion = i;
        SelectionnePage(-1, false);
        RedessineListePages();
      }
      break;
    }
    if (PtInRect(point, &dessous)) {
      if (ListePages.PointInsertion != i + 1) {
        // The band below icon 2 and the band above icon 3 both mean insertion point 3. Below the
        // end slot the stored value is one past the page count, which InsertionAffichee shows as
        // the end.
        ListePages.PointInsertion = static_cast<int16_t>(i + 1);
        SelectionnePage(-1, false);
        RedessineListePages();
      }
      break;
    }
  }
  MetAJourMenus();
}

void PlaceItemsListePages(DialogPtr fenetre) {
  if (!fenetre || fenetre != gFenetre) return;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&fenetre->window.port);
  const Rect port = fenetre->window.port.portRect;
  // The whole window is invalidated, so the places the items leave are repainted too.
  InvalWindowRect(&fenetre->window, &port);
  const int32_t droite = port.right, bas = port.bottom;
  PoseRectItem(fenetre, kItemListePages, 0, 0, droite - 16, bas - 16);
  // The bar and the bottom items reach one pixel past the window, so their outer edge falls
  // outside it. In a window 120 wide the list ends at 104 and the scroll bar runs from 105 to 121.
  PoseRectItem(fenetre, kItemAscenseurListePages, droite - 15, 0, droite + 1, bas - 15);
  PoseRectItem(fenetre, kItemTailleListePages, droite - 15, bas - 15, droite + 1, bas + 1);
  for (int16_t i = 0; i < 4; ++i)
    PoseRectItem(fenetre, static_cast<int16_t>(kItemOuvrirListePages + i), 16 * i, bas - 15, 16 * i + 16, bas + 1);
  // Fills the bottom strip between the fourth button, which ends at 64, and the size box.
  PoseRectItem(fenetre, kItemBandeListePages, 64, bas - 15, droite - 15, bas + 1);
  PlaceAscenseur();
  DrawControls(&fenetre->window);
  DessineListePages(&fenetre->window, kItemListePages);
  SetPort(sauve);
  // The width has to be handed over before the recalculation that follows; it comes from the list
  // item placed above.
  DefinitLargeurIcones(LargeurIconesListePages());
  RecalculeLargeursIcones();
}

void CreeFenetreListePages() {
  if (gFenetre) return;
  DialogPtr fenetre = GetNewDialog(kDialogueListePages, nullptr, kInFrontOfAll);
  if (!fenetre) return;
  // Set before the layout at the end, since PlaceItemsListePages and PlaceAscenseur do nothing
  // without it. A failed creation leaves it null, so a later call can try again.
  gFenetre = fenetre;
  KivoSetWindowDropHandler(&fenetre->window, DeposeFichier);
  Rect ecran{};
  GetRectEcranFenetre(&fenetre->window, &ecran);
  MoveWindow(&fenetre->window, ecran.left, static_cast<int16_t>(ecran.top + 32), false);
  SizeWindow(&fenetre->window, kLargeurFenetre, static_cast<int16_t>(ecran.bottom - ecran.top - 110), false);
  KivoSetDialogFont(fenetre, kPoliceListe, kTailleListe, 0);
  // Created with an empty range; PlaceAscenseur below gives it the page count as maximum.
  gAscenseur = CarboniseSetNewControl(fenetre, kItemAscenseurListePages, 0, 0, 0);
  DefAfficheItem(fenetre, kItemListePages, DessineListePages);
  DefAfficheItem(fenetre, kItemTailleListePages, DessineTailleListePages);
  // The button items have consecutive numbers and share one drawing procedure, which finds its
  // icon from the item number.
  for (int16_t item = kItemOuvrirListePages; item <= kItemReconnaitreListePages; ++item)
    DefAfficheItem(fenetre, item, DessineBoutonListePages);
  DefAfficheItem(fenetre, kItemBandeListePages, DessineBandeListePages);
  PlaceAscenseur();
  ShowWindow(&fenetre->window);
  PlaceItemsListePages(fenetre);
}

void FermeFenetreListePages(WindowPtr fenetre) {
  if (!fenetre || fenetre != Fenetre()) return;
  DisposeDialog(gFenetre);
  gFenetre = nullptr;
  // The scroll bar is a control of the dialog and goes with it, so its pointer is just cleared
  // here. Other functions test it for null before use.
  gAscenseur = nullptr;
  DefinitLargeurIcones(0);
}

void BasculeFenetreListePages() {
  // Hidden with the program or miniaturised, the window is shown, not closed.
  if (gFenetre && KivoShowHiddenWindow(Fenetre())) return;
  if (gFenetre) FermeFenetreListePages(Fenetre());
  else CreeFenetreListePages();
}

bool FenetreListePagesOuverte() { return gFenetre != nullptr; }
DialogPtr GetPortListePages() { return gFenetre; }

bool GetBoundsListePages(Rect* r) {
  if (!gFenetre || !r) return false;
  GetWindowBounds(Fenetre(), 33, r);
  return true;
}

void RedessineListePages() {
  if (!gFenetre) return;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&gFenetre->window.port);
  // Must come before the drawing: the page count may have changed, and the scroll value it
  // corrects decides which page is drawn first.
  PlaceAscenseur();
  if (gAscenseur) Draw1Control(gAscenseur);
  DessineListePages(Fenetre(), kItemListePages);
  DessineTailleListePages(Fenetre(), kItemTailleListePages);
  SetPort(sauve);
}

void RangeFenetreListePages() {
  if (!gFenetre) return;
  Rect ecran{};
  GetRectEcranFenetre(Fenetre(), &ecran);
  const Rect principal = KivoMainScreenBounds();
  Rect global{};
  GetWindowBounds(Fenetre(), 33, &global);
  // The window goes 24 pixels below the menu bar: with a screen top of 0 and a bar 22 high, its
  // top is 46. It keeps its width and reaches down to the bottom of the screen rectangle.
  const auto haut = static_cast<int16_t>(principal.top + GetMBarHeight() + 24);
  MoveWindow(Fenetre(), ecran.left, haut, false);
  SizeWindow(Fenetre(), static_cast<int16_t>(global.right - global.left), static_cast<int16_t>(ecran.bottom - haut),
             true);
  PlaceItemsListePages(gFenetre);
}

bool ClicFenetreListePages(DialogPtr fenetre, EventRecord* evenement, int16_t item) {
  if (!fenetre || fenetre != gFenetre || !evenement) return false;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&fenetre->window.port);
  Point point = evenement->where;
  // The event gives a global position, while item rectangles are local. The conversion uses the
  // current port, hence the SetPort before it.
  GlobalToLocal(&point);
  switch (item) {
    case kItemListePages:
      // A press in the list picks a page or the insertion point; a drag of
      // an icon resizes nothing (the size box does).
      ClicListePages(point);
      break;
    case kItemAscenseurListePages:
      SuitControleDefilement(fenetre, 0, point);
      // Scrolling changes the first page, so every icon moves and the whole window is left to
      // update.
      InvalWindowRect(&fenetre->window, &fenetre->window.port.portRect);
      break;
    case kItemTailleListePages: SuitTailleFenetre(fenetre); break;
    case kItemOuvrirListePages:
    case kItemNumeriserListePages:
    case kItemSupprimerListePages:
    case kItemReconnaitreListePages: CommandeBouton(item); break;
    default: break;
  }
  SetPort(sauve);
  // True says the event belonged to this window, even when the item hit has no action.
  return true;
}

void ActiveFenetreListePages(DialogPtr fenetre, bool actif) {
  if (!fenetre || fenetre != gFenetre) return;
  DessineTailleListePages(Fenetre(), kItemTailleListePages);
  // A highlight of 255 shows the scroll bar as inactive and 0 as usable. The size box is redrawn
  // in either case.
  if (gAscenseur) HiliteControl(gAscenseur, actif ? 0 : 255);
}
