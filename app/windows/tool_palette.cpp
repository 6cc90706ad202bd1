// The tool palette: a floating window with the three tools of the command-area editing and a scrolling grid of music symbols, and the page window's cursor that follows the tool.
#include "app/windows/tool_palette.h"

#include "app/app_utilities.h"
#include "app/custom_controls.h"
#include "app/dialog_items.h"
#include "app/page_window.h"
#include "app/palette_positions.h"
#include "documents/command_area_list.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/icons.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/window_accessors.h"

namespace {

constexpr int16_t kListeItemsPalette = 1900;
constexpr int16_t kDefinitionFenetrePalette = 1073;  // floating, title bar at the side
constexpr uint32_t kClasseFlottante = 105;
// Tool t takes icon 140 + t, so 140 to 142 belong to the three tools and must stay consecutive.
constexpr int16_t kIconeOutil0 = 140;
constexpr int16_t kIconeCelluleVide = 143;
// These two faces are used only when theme backgrounds are off; otherwise the theme draws the
// button.
constexpr int16_t kIconeCelluleRelief = 135;
constexpr int16_t kIconeCelluleEnfoncee = 136;
constexpr uint16_t kBoutonBiseau = 9;

// The glyph codes of the grid, column by column: top row then bottom row.
// 1000 and 1002 show glyph 106 three and four times.
constexpr int16_t kRangeeHaute[kColonnesPalette] = {0,  38,  63,  66,  48, 49, 50,  51,  52,   53,   54,  55,  56,
                                                    57, 207, 250, 119, 35, 98, 110, 46, 106, 107, 1000, 1002, 206};

// Null exactly while the palette is closed; the functions below test it, directly or through
// Fenetre(), to tell whether there is a window to work on.
DialogPtr gPalette = nullptr;
// The control goes with the window: FermePalette only clears this pointer after disposing of the
// dialog.
ControlHandle gAscenseur = nullptr;
int16_t gOutil = 0;
// Holds a glyph code, not a cell index, so all cells with the same code show as selected together;
// with 0 that is every empty cell.
int16_t gSymbole = 0;

WindowPtr Fenetre() { return gPalette ? &gPalette->window : nullptr; }

// The scroll value counts columns, not pixels. The maximum is the columns that don't fit whole: a
// bar 320 wide shows 320 / 32 = 10, so the maximum is 26 - 10 = 16. A window wide enough for all
// 26 gives 0. The palette must be open, since the item rect is read from it.
int16_t MaximumAscenseur() {
  Rect r{};
  GetRectItem(gPalette, kItemAscenseurPalette, &r);
  const int16_t maximum = static_cast<int16_t>(kColonnesPalette - (r.right - r.left) / kCotePalette);
  return maximum > 0 ? maximum : 0;
}

// Fits the control to its item's rect, so that rect must be up to date first. The control is
// hidden meanwhile to keep the intermediate positions off the screen.
void PlaceAscenseur() {
  if (!gPalette || !gAscenseur) return;
  Rect r{};
  GetRectItem(gPalette, kItemAscenseurPalette, &r);
  HideControl(gAscenseur);
  MoveControl(gAscenseur, r.left, r.top);
  SizeControl(gAscenseur, static_cast<int16_t>(r.right - r.left), static_cast<int16_t>(r.bottom - r.top));
  const int16_t maximum = MaximumAscenseur();
  SetControlMinimum(gAscenseur, 0);
  SetControlMaximum(gAscenseur, maximum);
  // A wider window lowers the maximum: at value 16, going from 10 to 20 visible columns brings the
  // maximum, and so the value, down to 6.
  if (GetControlValue(gAscenseur) > maximum) SetControlValue(gAscenseur, maximum);
  ShowControl(gAscenseur);
}

// Looks the font up once and keeps the number. A failed lookup is kept too, as font 0, so the
// music font has to be available before the first symbol is drawn.
int16_t PoliceMusique() {
  static int16_t police = -1;
  if (police < 0) {
    int16_t numero = 0;
    police = KivoFontNameExists("STambrel", &numero) ? numero : 0;
  }
  return police;
}

// The symbol of a cell in the music font, centred, clipped to the cell.
void DessineSymbole(const Rect& cellule, int16_t code) {
  RgnHandle clip = ClipSurRect(&cellule);
  TextFont(PoliceMusique());
  TextFace(0);
  const auto centre = static_cast<int16_t>((cellule.left + cellule.right) / 2);
  int16_t empilement = 0, base = cellule.bottom;
  // Codes 106, 107, 1000 and 1002 are drawn as one to four copies of glyph 106, 6 pixels apart.
  // The base rises with the count so that a stack's lowest copy lands 2 pixels under the cell's
  // bottom: for 1002 the baselines are bottom - 16 + 18, + 12, + 6 and + 0. A single copy sits on
  // the bottom itself.
  switch (code) {
    case 106: empilement = 1; base = cellule.bottom; break;
    case 107: empilement = 2; base = static_cast<int16_t>(cellule.bottom - 4); break;
    case 1000: empilement = 3; base = static_cast<int16_t>(cellule.bottom - 10); break;
    case 1002: empilement = 4; base = static_cast<int16_t>(cellule.bottom - 16); break;
    default: break;
  }
  if (empilement > 0) {
    TextSize(64);
    // CharWidth measures in the port's current font and size, so both must be set before it.
    const int16_t largeur = CharWidth(106);
    for (int16_t k = static_cast<int16_t>(empilement - 1); k >= 0; --k) {
      MoveTo(static_cast<int16_t>(centre - largeur / 2), static_cast<int16_t>(base + 6 * k));
      DrawChar(106);
    }
  } else {
    // These three codes are drawn smaller and with a lower baseline than the other single glyphs.
    const bool petit = code == 38 || code == 63 || code == 66;
    TextSize(petit ? 48 : 64);
    const int16_t largeur = CharWidth(code);
    MoveTo(static_cast<int16_t>(centre - largeur / 2), static_cast<int16_t>(cellule.bottom - (petit ? 8 : 16)));
    DrawChar(code);
  }
  // Font 3 at size 9 is a fixed setting, not the one the port had on entry.
  TextFont(3);
  TextSize(9);
  RestaureClip(clip);
}

}  // namespace

int16_t GetOutilPalette() { return gOutil; }
int16_t GetSymbolePalette() { return gSymbole; }

// Cells are numbered down each column, so even indexes are the top row and index / 2 is the
// column: index 4 gives column 2, code 63. Odd indexes, the bottom row, all give 0.
int16_t CodeCellulePalette(int16_t index) {
  if (index < 0 || index >= kCellulesPalette || index % 2 != 0) return 0;
  return kRangeeHaute[index / 2];
}

namespace {

// True when some of r lies in the current port's clip and in its visible
// region. A cell outside them (one item redrawn by the dialog, which draws
// them all, or the update of one item's rect) would show nothing of its
// button, icon or glyph: it is not drawn at all, which saves the time.
bool DansClip(const Rect& r) {
  KivoPort* port = nullptr;
  GetPort(&port);
  if (port && port->visRgn && !RectInRgn(&r, port->visRgn)) return false;
  RgnHandle clip = NewRgn();
  // Without a region to test with, the cell counts as visible: drawing it needlessly costs only
  // time.
  if (!clip) return true;
  GetClip(clip);
  const bool dedans = RectInRgn(&r, clip);
  DisposeRgn(clip);
  return dedans;
}

// A colour lifted halfway to white when it is dark (its luminance below half).
void Eclaircit(RGBColor* c) {
  // The weighted sum is at most 100 x 65535, which fits 32 bits. Pure blue gives 7208, below
  // 0x8000, and becomes 7FFF, 7FFF, FFFF; pure green gives 38665 and is left alone.
  const uint32_t luminance = (30u * c->red + 59u * c->green + 11u * c->blue) / 100u;
  if (luminance >= 0x8000) return;
  c->red = static_cast<uint16_t>((c->red + 0xFFFFu) / 2);
  c->green = static_cast<uint16_t>((c->green + 0xFFFFu) / 2);
  c->blue = static_cast<uint16_t>((c->blue + 0xFFFFu) / 2);
}

// A cell's 32 x 32 icon at (x, y). In the dark look its dark colours (the
// move tool's blue, the delete tool's red, the empty cell's grey) are lifted
// towards white, so that they stand out on the cells' dark faces.
void DessineIconeCellule(int16_t id, int16_t x, int16_t y) {
  // GetCIcon makes a new copy of the icon, so its colour table can be changed without touching the
  // resource, and the copy must be disposed of after plotting. In the light look, or when no
  // colour icon is found, the plain drawing below is used.
  KivoColorIcon icone = KivoIsDarkMode() ? GetCIcon(id) : nullptr;
  if (!icone) {
    DessineIcone32(id, x, y);
    return;
  }
  auto* entete = reinterpret_cast<KivoColorIconHeader*>(*icone);
  if (entete->table && *entete->table) {
    auto* table = reinterpret_cast<ColorTable*>(*entete->table);
    // ctSize is the number of entries less one, hence the inclusive bound.
    for (int16_t i = 0; i <= table->ctSize; ++i) Eclaircit(&table->ctTable[i].rgb);
  }
  const Rect r{y, x, static_cast<int16_t>(y + 32), static_cast<int16_t>(x + 32)};
  KivoPlotCIconMode(&r, icone, srcCopy);
  DisposeCIcon(icone);
}

}  // namespace

void DessineCellulePalette(const Rect* r, int16_t icone, bool selectionne, bool actif) {
  if (!r || !DansClip(*r)) return;
  if (KivoThemeBackgroundsOn()) {
    ThemeButtonDrawInfo info{kThemeStateInactive, 0, 0};
    // Inactive wins over selected: an inactive cell never looks pressed. The branch without themes
    // depends on the selection alone.
    if (actif) info = selectionne ? ThemeButtonDrawInfo{kThemeStatePressed, 1, 0} : ThemeButtonDrawInfo{kThemeStateActive, 0, 0};
    DrawThemeButton(r, kBoutonBiseau, &info, nullptr, nullptr, nullptr, 0);
  } else {
    DessineIconeCouleur(r, selectionne ? kIconeCelluleEnfoncee : kIconeCelluleRelief);
  }
  if (icone >= 1) DessineIconeCellule(icone, r->left, r->top);
}

void DessineOutilPalette(WindowPtr fenetre, int16_t item) {
  if (!fenetre || item < kItemOutil0Palette || item > kItemOutil2Palette) return;
  auto* dialogue = reinterpret_cast<DialogPtr>(fenetre);
  Rect r{};
  GetRectItem(dialogue, item, &r);
  const auto outil = static_cast<int16_t>(item - kItemOutil0Palette);
  // Item 3, for example, is tool 1 and gets icon 141.
  DessineCellulePalette(&r, static_cast<int16_t>(kIconeOutil0 + outil), gOutil == outil, true);
  // The greying goes over the finished button, so it has to come last.
  if (!ItemActif(dialogue, item)) GriseRect(&r);
}

// Also called directly by the scroll action and by a symbol choice, when another port may be
// current; hence the port saved and put back.
void DessineGrillePalette(WindowPtr fenetre, int16_t) {
  if (!fenetre) return;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&fenetre->port);
  Rect grille{};
  GetRectItem(reinterpret_cast<DialogPtr>(fenetre), kItemGrillePalette, &grille);
  ForeColor(blackColor);
  BackColor(whiteColor);
  int32_t x = grille.left;
  // Two cells per column: scroll value 3 starts at index 6, the top cell of column 3. The start is
  // always even, which the loop relies on to move x only after a bottom cell.
  int16_t index = static_cast<int16_t>((gAscenseur ? GetControlValue(gAscenseur) : 0) * 2);
  // A column that only partly fits at the right edge is still drawn.
  while (index < kCellulesPalette && x < grille.right) {
    const auto gauche = static_cast<int16_t>(x);
    const bool bas = index % 2 != 0;
    const Rect cellule{static_cast<int16_t>(grille.top + (bas ? kCotePalette : 0)), gauche,
                       static_cast<int16_t>(grille.top + (bas ? 2 * kCotePalette : kCotePalette)),
                       static_cast<int16_t>(gauche + kCotePalette)};
    const int16_t code = CodeCellulePalette(index);
    if (!DansClip(cellule)) {
      // Outside the clip: nothing of it would show.
    } else if (code == 0) {
      DessineCellulePalette(&cellule, kIconeCelluleVide, gSymbole == 0, true);
    } else {
      DessineCellulePalette(&cellule, 0, gSymbole == code, true);
      // The glyph in the theme's label colour: black, white in the dark look;
      // then black again, which the icons of the next cells are copied with.
      KivoSetControlForeColor(nullptr);
      DessineSymbole(cellule, code);
      ForeColor(blackColor);
    }
    if (bas) x += kCotePalette;
    ++index;
  }
  // Past the last column there are no cells to cover what was there before, so the strip up to the
  // grid's right edge is erased.
  if (x < grille.right) {
    const Rect reste{grille.top, static_cast<int16_t>(x), grille.bottom, grille.right};
    EraseRect(&reste);
  }
  SetPort(sauve);
}

// The step is negated when applied, so the up arrow takes 1 from the value and page down adds 5.
// Any other part leaves the value alone and only redraws the grid at the current one.
void ActionAscenseurPalette(ControlHandle controle, int16_t partie) {
  int16_t pas = 0;
  switch (partie) {
    case kControlUpButtonPart: pas = 1; break;
    case kControlDownButtonPart: pas = -1; break;
    case kControlPageUpPart: pas = 5; break;
    case kControlPageDownPart: pas = -5; break;
    default: pas = 0; break;
  }
  AjouteValeurControle(controle, static_cast<int16_t>(-pas));
  if (gPalette) DessineGrillePalette(Fenetre(), kItemGrillePalette);
}

// The grid keeps the left and top it has in the item list and stretches to the window's right
// edge; the bottom 16 pixels go to the scroll bar. At the height of 80 that leaves 64, two rows of
// 32.
void PlaceItemsPalette(WindowPtr fenetre) {
  if (!fenetre || fenetre != Fenetre()) return;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&fenetre->port);
  const Rect port = fenetre->port.portRect;
  InvalWindowRect(fenetre, &port);
  Rect grille{};
  GetRectItem(gPalette, kItemGrillePalette, &grille);
  grille.right = port.right;
  grille.bottom = static_cast<int16_t>(port.bottom - 16);
  SetRectItem(gPalette, kItemGrillePalette, &grille);
  const Rect barre{static_cast<int16_t>(port.bottom - 16), grille.left, port.bottom, port.right};
  SetRectItem(gPalette, kItemAscenseurPalette, &barre);
  // Must follow both SetRectItem calls: the control's place and its maximum are read back from the
  // bar's item rect.
  PlaceAscenseur();
  DrawControls(fenetre);
  SetPort(sauve);
}

WindowPtr CreePalette() {
  if (gPalette) return Fenetre();
  // A copy of the item list: the dialog takes and disposes of it, and the
  // resource stays for the next opening.
  Handle ressource = GetResource(FourCC("DITL"), kListeItemsPalette);
  Handle items = ressource ? KivoDuplicateHandle(ressource) : nullptr;
  if (!items) return nullptr;
  const Rect bornes = PremierePlacePalette(kLargeurPalette, kHauteurPalette, 0);
  // Created invisible, so that class, background, scroll bar and drawing procedures are in place
  // before ShowWindow.
  DialogPtr palette = NewDialog(nullptr, &bornes, "", false, kDefinitionFenetrePalette, kInFrontOfAll, false, 0, items);
  if (!palette) return nullptr;
  // Set before the rest of the setup, because PlaceAscenseur and PlaceItemsPalette do nothing
  // while it is null.
  gPalette = palette;
  CarboniseSetWindowClass(&palette->window, kClasseFlottante);
  SetPort(&palette->window.port);
  SetThemeWindowBackground(&palette->window.port, 1, true);
  // The zero value and range are placeholders until PlaceAscenseur computes the real maximum.
  gAscenseur = CreeAscenseur(&palette->window, kItemAscenseurPalette, 0, 0, 0, kPouceTheme, ActionAscenseurPalette);
  for (int16_t item = kItemOutil0Palette; item <= kItemOutil2Palette; ++item)
    DefAfficheItem(palette, item, DessineOutilPalette);
  DefAfficheItem(palette, kItemGrillePalette, DessineGrillePalette);
  PlaceAscenseur();
  ShowWindow(&palette->window);
  PlaceItemsPalette(&palette->window);
  return &palette->window;
}

void FermePalette(WindowPtr fenetre) {
  if (!fenetre || fenetre != Fenetre()) return;
  // Disposing of the dialog disposes of its controls as well, so the scroll bar must not be
  // disposed of separately. The tool and symbol are left as they are for the next opening.
  DisposeDialog(gPalette);
  gPalette = nullptr;
  gAscenseur = nullptr;
}

void BasculePalette() {
  // Hidden with the program or miniaturised, the window is shown, not closed.
  if (gPalette && KivoShowHiddenWindow(Fenetre())) return;
  if (gPalette) FermePalette(Fenetre());
  else CreePalette();
}

bool PaletteOuverte() { return gPalette != nullptr; }

bool EstPortPalette(KivoPort* port) { return gPalette && port == &gPalette->window.port; }

// When the result is false, r is left untouched.
bool GetRectPalette(Rect* r) {
  if (!gPalette || !r) return false;
  GetWindowBounds(Fenetre(), 33, r);
  return true;
}

// The tool is stored first, then all three buttons are redrawn, since the one chosen before has to
// lose its pressed look. With a null window the tool still changes, without any drawing.
void ChoisitOutilPalette(WindowPtr fenetre, int16_t item) {
  if (item < kItemOutil0Palette || item > kItemOutil2Palette) return;
  gOutil = static_cast<int16_t>(item - kItemOutil0Palette);
  if (!fenetre) return;
  for (int16_t i = kItemOutil0Palette; i <= kItemOutil2Palette; ++i) RedessineItem(reinterpret_cast<DialogPtr>(fenetre), i);
}

void ChoisitSymbolePalette(WindowPtr fenetre, Point point) {
  if (!fenetre) return;
  Rect grille{};
  GetRectItem(reinterpret_cast<DialogPtr>(fenetre), kItemGrillePalette, &grille);
  const int32_t valeur = gAscenseur ? GetControlValue(gAscenseur) : 0;
  // With scroll value 3, a point 70 right of and 10 below the grid's corner gives column 70 / 32 +
  // 3 = 5, row 0, index 10 and code 49; 40 below gives row 1, index 11 and code 0.
  const int32_t index = 2 * ((point.h - grille.left) / kCotePalette + valeur) + (point.v - grille.top) / kCotePalette;
  if (index < 0 || index >= kCellulesPalette) return;
  gSymbole = CodeCellulePalette(static_cast<int16_t>(index));
  DessineGrillePalette(fenetre, kItemGrillePalette);
  // Choosing a cell, even an empty one, also switches back to tool 0.
  ChoisitOutilPalette(fenetre, kItemOutil0Palette);
}

// True means the click was in the palette, even on an item that does nothing, so the caller need
// not look further.
bool ClicPalette(WindowPtr fenetre, EventRecord* evenement, int16_t item) {
  if (!fenetre || fenetre != Fenetre() || !evenement) return false;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&fenetre->port);
  Point point = evenement->where;
  // The event's point is global and is converted for the current port, so SetPort has to come
  // before.
  GlobalToLocal(&point);
  switch (item) {
    case kItemAscenseurPalette: SuitControleDefilement(gPalette, kItemGrillePalette, point); break;
    case kItemOutil0Palette:
    case kItemOutil1Palette:
    case kItemOutil2Palette: ChoisitOutilPalette(fenetre, item); break;
    case kItemGrillePalette: ChoisitSymbolePalette(fenetre, point); break;
    default: break;
  }
  SetPort(sauve);
  return true;
}

void ActivePalette(WindowPtr fenetre, bool actif) {
  if (!fenetre || fenetre != Fenetre() || !gAscenseur) return;
  // 255 shows the control inactive and keeps it from being clicked; 0 is its normal state.
  HiliteControl(gAscenseur, actif ? 0 : 255);
}

// The edges are bits that add up: 5 is 1 + 4, 6 is 2 + 4, 9 is 1 + 8 and 10 is 2 + 8, each pair
// with its own cursor. Anything else, such as -1, 0 or 3, gets 131. The shift state overrides the
// tool before the edges are looked at.
int16_t CurseurOutilPage(int16_t outil, bool majuscule, int16_t bords) {
  if (majuscule) outil = 1;
  if (outil == 0) return 139;
  if (outil == 1) return 132;
  switch (bords) {
    case 1:
    case 2: return 134;
    case 4:
    case 8: return 133;
    case 5: return 135;
    case 6: return 138;
    case 9: return 136;
    case 10: return 137;
    default: return 131;
  }
}

void AjusteCurseurPage(Point point) {
  const bool majuscule = TesteMajuscule() || (KivoGetButtonState() & 2) != 0;
  int16_t bords = -1;
  // The command areas are searched only for tool 2 without shift, the one case where the cursor
  // depends on the edges; bords stays -1 when no area is found.
  if (!majuscule && gOutil == 2) {
    int16_t index = 0, trouves = 0;
    if (TrouveAireCommande(point, &index, &trouves)) bords = trouves;
  }
  SetCurseur(CurseurOutilPage(gOutil, majuscule, bords));
}
