// The page window itself: dialog 2000 made and laid out, the page drawn zoomed with its overlay, the empty-document hint, scroll bars, tool buttons and clicks.
#include <cmath>
#include <cstring>

#include "app/app_utilities.h"
#include "app/commands/commands.h"
#include "app/custom_controls.h"
#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "app/document_requests.h"
#include "app/page_window.h"
#include "app/page_window_state.h"
#include "app/quality_dialogs.h"
#include "app/result_overlay.h"
#include "app/windows/page_list_window.h"
#include "documents/command_area_list.h"
#include "documents/document.h"
#include "documents/page_drivers.h"
#include "services/app_strings.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/copybits.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/port_scope.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/text.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_accessors.h"

namespace {

// Builds, lays out and draws the page window, and turns clicks in it into scrolling, sizing,
// zooming and tool commands. The window, the page's off-screen, the zoom and the scroll values
// last drawn are shared through gPageFenetre, where a null fenetre means that no window is open.
// PlaceItemsFenetrePage sets the item rects, then ReplaceAscenseursPage moves the scroll bars to
// theirs, then the page is redrawn. Drawing runs from RedessineFenetrePage through DessineVuePage
// to DessinePageZoomee. A scroll enters at ActionAscenseurPage, which shifts the pixels already
// drawn and calls DessinePageZoomee with the clip cut down to the uncovered band.
constexpr int16_t kLargeurAscenseur = 15;
constexpr int16_t kTailleBouton = 16;
// Indexed by item number minus kPremierBoutonPage, so the order follows the dialog items 5 to 11:
// item 11 takes the last entry, 1007. A button added to the dialog needs an entry here, or
// DessineBoutonOutilPage reads past the end.
constexpr int16_t kIconesBoutons[] = {1003, 1004, 1005, 1006, 1008, 1009, 1007};
constexpr int16_t kIconePageVide = 132;
constexpr int16_t kIconeAide = 131;
constexpr int16_t kTexteAide = 1010;
constexpr int16_t kCopieTramee = 64;
constexpr uint16_t kIndexGrisFond = 247;
// Classic colour constants.
constexpr int32_t kNoir = 33;
constexpr int32_t kBlanc = 30;

// Callers test gPageFenetre.fenetre for null before they come here.
WindowPtr Fenetre() { return GetDialogWindow(gPageFenetre.fenetre); }

void BornesFenetre(Rect* r) { GetWindowPortBounds(Fenetre(), r); }

// Both tests count: a list can hold pages while its current index is negative, and then there is
// no page for a tool to work on.
bool DocumentAvecPage() { return ListePages.NbPages > 0 && ListePages.PageCourante >= 0; }

void DessineGrowBoxPage() {
  if (gPageFenetre.fenetre) DessineGrowBox(gPageFenetre.fenetre, kItemTaillePage);
}

void DessineTaillePage(WindowPtr, int16_t) { DessineGrowBoxPage(); }

// The empty-document hint in the view rect.
void DessineAide(const Rect& vue) {
  Rect r = vue;
  InsetRect(&r, 8, 8);
  if (RessourceExiste(FourCC("cicn"), kIconePageVide)) {
    const Rect icone{static_cast<int16_t>(r.top + 32), static_cast<int16_t>(r.left + 8), static_cast<int16_t>(r.top + 89),
                     static_cast<int16_t>(r.left + 40)};
    DessineIconeCouleur(&icone, kIconePageVide);
    // The icon ends 40 pixels from the inset edge and the text starts at 64, which leaves a gap of
    // 24. Without the icon resource the text keeps the full width.
    r.left = static_cast<int16_t>(r.left + 64);  // the text beside the icon, inside the view
  }
  // Stays 0 when the text resource can't be loaded; the help button then sits 32 pixels below the
  // top of the inset rect.
  int16_t hauteur = 0;
  if (TEHandle te = ChargeTexteStyle(static_cast<int16_t>(LangueInterface + kTexteAide), &r)) {
    TEUpdate(&r, te);
    hauteur = static_cast<int16_t>(TEGetHeight((*te)->nLines, 0, te));
    TEDispose(te);
  }
  // The middle of the text column, not of the view. In a view 400 wide the inset rect runs from 8
  // to 392, the icon moves its left to 72, so m is 232 and the button spans 88 to 120.
  const auto m = static_cast<int16_t>((r.left + r.right) / 2);
  // Kept in window coordinates because ClicFenetrePage tests clicks against this same rect; moving
  // the drawing without it would leave the button dead.
  gPageFenetre.boutonAide = Rect{static_cast<int16_t>(r.top + hauteur + 32), static_cast<int16_t>(m - 144),
                                 static_cast<int16_t>(r.top + hauteur + 84), static_cast<int16_t>(m - 112)};
  if (RessourceExiste(FourCC("cicn"), kIconeAide)) {
    DessineIconeCouleur(&gPageFenetre.boutonAide, kIconeAide);
    // The font must be set before GetFontInfo and the width measurement below, since both use the
    // port's current font.
    SetFonteTexte(20, 14, 1);
    ForeColor(kNoir);
    const Rect& b = gPageFenetre.boutonAide;
    const auto h = static_cast<int16_t>(b.right + 8), v = static_cast<int16_t>((b.top + b.bottom) / 2);
    MoveTo(h, v);
    const char* libelle = GetChaineLangue(3);
    FontInfo info{};
    GetFontInfo(&info);
    const auto largeur = KivoTextWidthUtf8(libelle, 0, static_cast<int32_t>(std::strlen(libelle)));
    // The label's own click area, built around its baseline: with v at 100, an ascent of 12 and a
    // descent of 4 it covers rows 88 to 104. It stays empty when the help icon is missing, as
    // DessineVuePage clears it before the hint is drawn.
    gPageFenetre.libelleAide = Rect{static_cast<int16_t>(v - info.ascent), h, static_cast<int16_t>(v + info.descent),
                                    static_cast<int16_t>(h + largeur + 1)};
    KivoDrawCString(libelle);
  }
}

void ValeursAscenseurs(int32_t* h, int32_t* v) { GetValeursAscenseursPage(h, v); }

// Tracks the thumb or an arrow / page area of a scroll bar.
void SuitAscenseurPage(Point point, int16_t) {
  ControlHandle controle = nullptr;
  // The point must already be in the window's local coordinates; ClicFenetrePage converts it
  // before the call.
  const int16_t partie = FindControl(point, Fenetre(), &controle);
  if (!controle || (controle != gPageFenetre.ascH && controle != gPageFenetre.ascV)) return;
  // Takes the present values as the starting point, so that the first step of the tracking
  // measures its shift from here and not from an older scroll.
  ValeursAscenseurs(&gPageFenetre.dernierH, &gPageFenetre.dernierV);
  if (partie == kControlIndicatorPart) {
    // The definition's thumb drag calls ActionAscenseurPage at every change
    // of value, so the view follows the thumb; the last call draws whatever
    // the drag left.
    if (TrackControl(controle, point, nullptr)) ActionAscenseurPage(controle, kControlIndicatorPart);
    return;
  }
  TrackControl(controle, point, ActionAscenseurPage);
}

// The shell's grow tracking for the size box.
void SuitTaillePage(Point local) {
  // GrowWindow tracks in global coordinates, while the click arrives here in local ones.
  Point global = local;
  LocalToGlobal(&global);
  // The minimum of 160 leaves room for the bottom row: the seven buttons take 112 pixels and the
  // size box starts at 145, so the horizontal bar keeps 33.
  const Rect limites{160, 160, 32000, 32000};
  const int32_t taille = GrowWindow(Fenetre(), global, &limites);
  // Zero means that the size did not change, so nothing is laid out again.
  if (!taille) return;
  // The result packs the width in the low 16 bits and the height in the high 16 bits.
  SizeWindow(Fenetre(), static_cast<int16_t>(taille & 0xFFFF), static_cast<int16_t>(taille >> 16), true);
  PlaceItemsFenetrePage(gPageFenetre.fenetre);
}

}  // namespace

void CreeFenetrePage() {
  // A second call is harmless: the window already open is kept.
  if (gPageFenetre.fenetre) return;
  DialogPtr d = GetNewDialog(kDialoguePage, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!d) return;
  gPageFenetre.fenetre = d;
  WindowPtr w = GetDialogWindow(d);
  KivoSetWindowDropHandler(w, DeposeFichier);
  d->txFont = 3;
  d->txSize = 9;
  d->txFace = 0;
  Rect ecran{};
  GetRectEcranFenetre(w, &ecran);
  // The window takes the screen's height less 110, and three quarters of that as its width: a
  // screen 1080 high gives 970 by 727, the fraction being dropped.
  const auto hauteur = static_cast<int16_t>(ecran.bottom - ecran.top - 110);
  const auto largeur = static_cast<int16_t>(hauteur * 3 / 4);
  MoveWindow(w, static_cast<int16_t>(ecran.left + 150), static_cast<int16_t>(ecran.top + 32), false);
  SizeWindow(w, largeur, hauteur, true);
  // The application's own scroll bars: the theme's thumb on both (the
  // vertical bar's reference 0 is kept as -1, which only a horizontal bar
  // would show as a label).
  gPageFenetre.ascH = CreeAscenseur(w, kItemAscenseurH, 0, 0, 0, kPouceTheme, ActionAscenseurPage);
  gPageFenetre.ascV = CreeAscenseur(w, kItemAscenseurV, 0, 0, 0, 0, ActionAscenseurPage);
  DefAfficheItem(d, kItemVuePage, DessineVuePage);
  DefAfficheItem(d, kItemTaillePage, DessineTaillePage);
  for (int16_t i = kPremierBoutonPage; i <= kDernierBoutonPage; ++i) DefAfficheItem(d, i, DessineBoutonOutilPage);
  ReplaceAscenseursPage(d, true);
  // Needs the scroll bars made above, because it moves them to their items. The window is shown
  // only at the end, once its layout and title are set.
  PlaceItemsFenetrePage(d);
  ConstruitTitreDocument();
  ShowWindow(w);
}

void MontreFenetrePage() {
  CreeFenetrePage();
  if (!gPageFenetre.fenetre) {
    SetPortFenetrePage();
    return;
  }
  SetPortFenetrePage();
  SelectWindow(Fenetre());
}

void BasculeFenetrePage() {
  // Hidden with the program or miniaturised, the window is shown, not closed.
  if (gPageFenetre.fenetre && KivoShowHiddenWindow(Fenetre())) return;
  if (gPageFenetre.fenetre) FermeFenetrePage(Fenetre());
  else CreeFenetrePage();
}

void FermeFenetrePage(WindowPtr window) {
  if (!window || !gPageFenetre.fenetre || window != Fenetre()) return;
  KivoPort* courant = nullptr;
  GetPort(&courant);
  // The current port must not be the one about to be disposed of, or the next drawing call would
  // go through a dead port.
  if (courant == GetWindowPort(window)) SetPort(KivoGetScreenPort());
  DisposeDialog(gPageFenetre.fenetre);
  // The window and its two bars are forgotten together, since the other methods take a non-null
  // pointer here as a live one. The page off-screen and the zoom are left as they are, so a window
  // opened later still has them.
  gPageFenetre.fenetre = nullptr;
  gPageFenetre.ascH = nullptr;
  gPageFenetre.ascV = nullptr;
}

void PlaceItemsFenetrePage(DialogPtr window) {
  if (!window || window != gPageFenetre.fenetre) return;
  KivoPortScope sauve;
  SetPortWindowPort(Fenetre());
  Rect b{};
  BornesFenetre(&b);
  InvalWindowRect(Fenetre(), &b);
  const int16_t droite = b.right, bas = b.bottom, l = kLargeurAscenseur;
  // The view gives up 15 pixels on the right and at the bottom. The strips there are 16 wide, as
  // they run one pixel past the window's edge: in a window 600 high the bottom row covers 585 to
  // 601.
  const Rect vue{0, 0, static_cast<int16_t>(bas - l), static_cast<int16_t>(droite - l)};
  SetRectItem(window, kItemVuePage, &vue);
  const Rect taille{static_cast<int16_t>(bas - l), static_cast<int16_t>(droite - l), static_cast<int16_t>(bas + 1),
                    static_cast<int16_t>(droite + 1)};
  SetRectItem(window, kItemTaillePage, &taille);
  for (int16_t i = 0; i <= kDernierBoutonPage - kPremierBoutonPage; ++i) {
    const Rect r{static_cast<int16_t>(bas - l), static_cast<int16_t>(kTailleBouton * i), static_cast<int16_t>(bas + 1),
                 static_cast<int16_t>(kTailleBouton * i + kTailleBouton)};
    SetRectItem(window, static_cast<int16_t>(kPremierBoutonPage + i), &r);
  }
  const auto finBoutons = static_cast<int16_t>(kTailleBouton * (kDernierBoutonPage - kPremierBoutonPage + 1));
  const Rect h{static_cast<int16_t>(bas - l), finBoutons, static_cast<int16_t>(bas + 1), static_cast<int16_t>(droite - l)};
  SetRectItem(window, kItemAscenseurH, &h);
  const Rect v{0, static_cast<int16_t>(droite - l), static_cast<int16_t>(bas - l), static_cast<int16_t>(droite + 1)};
  SetRectItem(window, kItemAscenseurV, &v);
  // Must follow the SetRectItem calls, because the bars take their positions from the item rects.
  ReplaceAscenseursPage(window, true);
  RedessineFenetrePage();
}

// With deplace false only the ranges and values are brought up to date, for a change that leaves
// the layout alone.
void ReplaceAscenseursPage(DialogPtr window, bool deplace) {
  if (!window || window != gPageFenetre.fenetre) return;
  const struct {
    ControlHandle c;
    int16_t item;
  } barres[] = {{gPageFenetre.ascH, kItemAscenseurH}, {gPageFenetre.ascV, kItemAscenseurV}};
  // The bars are hidden while they move and change range, then shown once in their final state,
  // which avoids drawing them at places in between.
  for (const auto& b : barres)
    if (b.c) HideControl(b.c);
  if (deplace)
    for (const auto& b : barres) {
      if (!b.c) continue;
      Rect r{};
      GetDialogItem(window, b.item, nullptr, nullptr, &r);
      MoveControl(b.c, r.left, r.top);
      SizeControl(b.c, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
    }
  AjusteAscenseursPage(window);
  for (const auto& b : barres)
    if (b.c) ShowControl(b.c);
}

void RedessineFenetrePage() {
  if (!gPageFenetre.fenetre) return;
  KivoPortScope sauve;
  SetPortWindowPort(Fenetre());
  DessineVuePage(Fenetre(), kItemVuePage);
  DessineGrowBoxPage();
}

void DessineVuePage(WindowPtr window, int16_t) {
  if (!window || !gPageFenetre.fenetre) return;
  KivoPortScope sauve;
  SetPortWindowPort(Fenetre());
  RgnHandle clip = ClipVuePage();
  ForeColor(kNoir);
  BackColor(kBlanc);
  Rect vue{};
  GetRectVuePage(&vue);
  if (!gPageFenetre.page) {
    // Painted rather than erased: a dialog's erase shows the theme's ground.
    ForeColor(kBlanc);
    PaintRect(&vue);
    ForeColor(kNoir);
    // Emptied before the hint is considered, so that a click can't hit a button drawn earlier and
    // no longer there. With pages in the list but no off-screen to show, the view stays plain
    // white.
    gPageFenetre.boutonAide = Rect{0, 0, 0, 0};
    gPageFenetre.libelleAide = Rect{0, 0, 0, 0};
    if (ListePages.NbPages <= 0) DessineAide(vue);
  } else {
    DessinePageZoomee();
  }
  RestaureClip(clip);
}

void DessinePageZoomee() {
  if (!gPageFenetre.fenetre) return;
  SetPortWindowPort(Fenetre());
  if (gPageFenetre.page) {
    // The view within the clip in place: a scroll draws only the band it
    // uncovered.
    RgnHandle clip = NewRgn();
    GetClip(clip);
    RgnHandle dessin = NewRgn();
    Rect vueClip{};
    GetRectVuePage(&vueClip);
    RectRgn(dessin, &vueClip);
    // What gets drawn is the overlap of the caller's clip and the view. After a scroll the
    // caller's clip is the uncovered band, so zone below shrinks to that band.
    SectRgn(clip, dessin, dessin);
    SetClip(dessin);
    Rect zone{};
    GetRegionBounds(dessin, &zone);
    DisposeRgn(dessin);
    int32_t H = 0, V = 0;
    GetValeursAscenseursPage(&H, &V);
    const float z = gPageFenetre.zoom;
    const int32_t largeur = KivoOffscreenWidth(gPageFenetre.page), hauteur = KivoOffscreenHeight(gPageFenetre.page);
    // Turns a page distance into window pixels by dividing by the zoom, then holds it within 16
    // bits, as Rect fields would wrap: 4000 page pixels at a zoom of 0.1 come to about 40000 and
    // are held at 32767.
    const auto coin = [z](int32_t x) {
      const auto r = static_cast<int32_t>(static_cast<float>(x) / z);
      return static_cast<int16_t>(r > 32767 ? 32767 : (r < -32768 ? -32768 : r));
    };
    // The whole page placed in the window, shifted back by the scroll. At zoom 2 with V at 100, a
    // page 1000 high runs from -50 to 450.
    const Rect cible{coin(-V), coin(-H), coin(hauteur - V), coin(largeur - H)};
    Rect vue{};
    GetRectVuePage(&vue);
    // The ground is painted over the view first, so it shows wherever the page is smaller than the
    // view.
    KivoSetForeColorIndex(kIndexGrisFond);
    PaintRect(&vue);
    ForeColor(kNoir);
    BackColor(kBlanc);
    // Only the part of the page that shows in the clip is scaled: a scroll
    // copies its band, not the whole page.
    Rect visible{};
    if (SectRect(&cible, &zone, &visible)) {
      // The reverse of coin, from window to page. The near edges are rounded down and the far ones
      // up, so that page pixels partly in view are included: at zoom 1.5 with no scroll, rows 1 to
      // 4 come from 1 to 6. The bounds keep the source inside the off-screen.
      const auto page = [z](int16_t w, int32_t base, int32_t borne, bool haut) {
        const double p = static_cast<double>(w) * z + base;
        const auto v = static_cast<int32_t>(haut ? std::ceil(p) : std::floor(p));
        return static_cast<int16_t>(v < 0 ? 0 : (v > borne ? borne : v));
      };
      const Rect source{page(visible.top, V, hauteur, false), page(visible.left, H, largeur, false),
                        page(visible.bottom, V, hauteur, true), page(visible.right, H, largeur, true)};
      CopyBits(GetPortBitMapForCopyBits(gPageFenetre.page), GetPortBitMapForCopyBits(GetWindowPort(Fenetre())),
               &source, &visible, kCopieTramee, nullptr);
    }
    // The overlay comes after the copy, which would otherwise cover it, and before the clip is
    // restored, so that it too stays within the part being redrawn.
    DessineResultatsPage(nullptr, gPageFenetre.resultats);
    RestaureClip(clip);
  }
  DessineAiresCommande();
}

void ActionAscenseurPage(ControlHandle control, int16_t part) {
  // A part of 0 means that the mouse has left the part being tracked, so nothing scrolls until it
  // comes back.
  if (!control || part == 0 || !gPageFenetre.fenetre) return;
  int16_t pas = 0;
  if (part == kControlUpButtonPart || part == kControlDownButtonPart) pas = 16;
  if (part == kControlPageUpPart || part == kControlPageDownPart) pas = 100;
  if (part == kControlDownButtonPart || part == kControlPageDownPart) pas = static_cast<int16_t>(-pas);
  // The sign is turned round here: a down arrow makes pas -16 and so adds 16 to the value. For the
  // thumb pas is 0, and the value stays where the drag put it.
  AjouteValeurControle(control, static_cast<int16_t>(-pas));
  int32_t H = 0, V = 0;
  GetValeursAscenseursPage(&H, &V);
  const float z = gPageFenetre.zoom;
  // The shift of the image in window pixels, opposite to the change of value: going from 100 to
  // 116 at zoom 2 gives -8, which moves the page up by 8.
  const auto dh = static_cast<int32_t>(static_cast<float>(gPageFenetre.dernierH - H) / z);
  const auto dv = static_cast<int32_t>(static_cast<float>(gPageFenetre.dernierV - V) / z);
  KivoPortScope sauve;
  SetPortWindowPort(Fenetre());
  Rect vue{};
  GetRectVuePage(&vue);
  const int32_t lv = vue.right - vue.left, hv = vue.bottom - vue.top;
  // A move of less than one window pixel returns without touching dernierH and dernierV, so small
  // steps add up until they are worth a pixel.
  if (dh == 0 && dv == 0) return;
  if (dh >= lv || -dh >= lv || dv >= hv || -dv >= hv) {
    // Moved by a view or more: nothing of the old pixels stays.
    DessineVuePage(Fenetre(), kItemVuePage);
  } else {
    // ScrollRect fills what it uncovers with the background pattern.
    BackPat(&qd.white);
    RgnHandle decouvert = NewRgn();
    ScrollRect(&vue, static_cast<int16_t>(dh), static_cast<int16_t>(dv), decouvert);
    RgnHandle sauveClip = NewRgn();
    GetClip(sauveClip);
    // Limits the redraw to the band that ScrollRect uncovered; the shifted pixels are kept as they
    // are.
    SetClip(decouvert);
    DessinePageZoomee();
    SetClip(sauveClip);
    DisposeRgn(sauveClip);
    DisposeRgn(decouvert);
  }
  // Recorded only after the drawing, because these values describe what is on the screen and the
  // next shift is measured from them.
  gPageFenetre.dernierH = H;
  gPageFenetre.dernierV = V;
}

void RangeFenetrePage() {
  if (!gPageFenetre.fenetre) return;
  Rect cible{};
  RectEcranPrincipal(&cible);
  cible.top = static_cast<int16_t>(cible.top + GetMBarHeight() + 24);
  Rect liste{};
  if (FenetreListePagesOuverte() && GetBoundsListePages(&liste)) {
    // The side of the screen on which the page list starts decides which side the page window
    // gives up. On a screen 1920 wide, a list from 0 to 200 makes this window start at 200; one
    // starting at 1700 makes it end there.
    if (liste.left <= (cible.left + cible.right) / 2) cible.left = liste.right;
    else cible.right = liste.left;
  }
  MoveWindow(Fenetre(), cible.left, cible.top, false);
  SizeWindow(Fenetre(), static_cast<int16_t>(cible.right - cible.left), static_cast<int16_t>(cible.bottom - cible.top),
             true);
  PlaceItemsFenetrePage(gPageFenetre.fenetre);
  // The fit comes last, as it depends on the view size that the new layout has just set.
  AjustePageFenetre();
}

bool ClicFenetrePage(WindowPtr window, EventRecord* event, int16_t item) {
  if (!window || !gPageFenetre.fenetre || window != Fenetre() || !event) return false;
  KivoPortScope sauve;
  SetPortWindowPort(window);
  Point point = event->where;
  GlobalToLocal(&point);
  switch (item) {
    case kItemVuePage:
      // The help areas count only while the document has no pages, since their rects can outlive
      // the hint once a page is shown.
      if (ListePages.NbPages <= 0 &&
          (PtInRect(point, &gPageFenetre.boutonAide) || PtInRect(point, &gPageFenetre.libelleAide))) {
        OuvreAide(nullptr);
      } else if (event->modifiers & cmdKey) {
        Point page = point;
        // With the command key a point that can't be converted to the page is dropped. The plain
        // click below ignores that result and passes the point on.
        if (PointFenetreVersPage(&page)) TraitePage(page);
      } else {
        // The areas are in the page image's coordinates, which the hit test
        // of the delete and move tools compares the point with.
        Point page = point;
        PointFenetreVersPage(&page);
        EditeAiresCommande(page);
      }
      break;
    case kItemAscenseurH:
    case kItemAscenseurV:
      SuitAscenseurPage(point, item);
      break;
    case kItemTaillePage:
      SuitTaillePage(point);
      break;
    default:
      if (item >= kPremierBoutonPage && item <= kDernierBoutonPage) ClicBoutonOutilPage(item);
      break;
  }
  // Once the window is known to be this one, the click counts as handled, even on an item with no
  // action.
  return true;
}

void ClicBoutonOutilPage(int16_t item) {
  // The tools act on the current page, so without one a click does nothing.
  if (!DocumentAvecPage()) return;
  switch (item) {
    case 5: DialogueQualiteImage(); break;
    case 6: GereMenuImage(4); break;
    case 7: BasculeMarques(); break;
    case 8: BasculeResultats(); break;
    case 9: ZoomPage(0.1f); break;
    case 10: ZoomPage(-0.1f); break;
    case 11: ReconnaitPageCourante(); break;
    default: break;
  }
}

void DessineBoutonOutilPage(WindowPtr window, int16_t item) {
  if (!window || !gPageFenetre.fenetre || item < kPremierBoutonPage || item > kDernierBoutonPage) return;
  KivoPortScope sauve;
  SetPortWindowPort(Fenetre());
  Rect r{};
  GetDialogItem(gPageFenetre.fenetre, item, nullptr, nullptr, &r);
  const Rect icone{r.top, r.left, static_cast<int16_t>(r.top + kTailleBouton), static_cast<int16_t>(r.left + kTailleBouton)};
  DessineIconeCouleur(&icone, kIconesBoutons[item - kPremierBoutonPage]);
  // The greying goes over the finished icon, so it has to come second.
  if (!ItemActif(gPageFenetre.fenetre, item)) GriseRect(&r);
}

void ActiveFenetrePage(WindowPtr window, bool active) {
  if (!window || !gPageFenetre.fenetre || window != Fenetre()) return;
  KivoPortScope sauve;
  SetPortWindowPort(window);
  DessineGrowBoxPage();
  for (ControlHandle c : {gPageFenetre.ascH, gPageFenetre.ascV})
    if (c) HiliteControl(c, active ? 0 : 255);
}

bool GetSourisPage(Point* point) {
  if (!point || !gPageFenetre.fenetre) return false;
  KivoPortScope sauve;
  SetPortWindowPort(Fenetre());
  Point p{};
  // GetMouse answers in the current port's coordinates, so the window's port has to be set first.
  GetMouse(&p);
  // On failure the caller's point is left untouched; it is written only after the conversion has
  // succeeded.
  if (!PointFenetreVersPage(&p)) return false;
  *point = p;
  return true;
}
