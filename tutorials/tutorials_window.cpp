// The tutorials window: dialog 184 in list mode (the tutorial list, filters,
// search and downloads) and player mode (the project player, its step bar and
// buttons), its clicks, keys, tick and closing.
#include "tutorials/tutorials_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/app_utilities.h"
#include "app/commands/commands.h"
#include "app/dialog_context.h"
#include "app/dialog_items.h"
#include "app/dialog_lists.h"
#include "app/error_dialog.h"
#include "app/page_window.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/system_services.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/text.h"
#include "toolkit/ui/cursors.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/windows.h"
#include "tutorials/player.h"
#include "tutorials/step_bar.h"
#include "tutorials/tutorial_downloads.h"
#include "tutorials/tutorial_folders.h"
#include "tutorials/tutorial_script.h"

namespace {

// Used both to size the cells in OuvreFenetreTutoriels and to count the visible rows in
// RemplitListe, so the two stay in step.
constexpr int16_t kHauteurCellule = 48;
constexpr int16_t kMotifFond = 1002;
constexpr int16_t kCadreEteint = 1114, kCadreActif = 1115, kCadreAllume = 1116;
constexpr int16_t kIconeFermee = 357, kIconeOuverte = 358;
constexpr int16_t kIconeDrapeaux = 400;
constexpr int16_t kIconeNiveau = 82;
constexpr int16_t kIconeAbsent = 1111, kIconePresent = 1112;
constexpr int16_t kIconeNonVu = 1109, kIconeVu = 1110;
constexpr int16_t kCurseurFenetre = 128;
constexpr int16_t kPoliceTitres = 20;
// Width of the strip at the left of the search box that holds the magnifier: a click inside it
// starts the search, and the typed text is drawn 4 pixels after it.
constexpr int16_t kLargeurColonneRecherche = 12;
// In ticks, about one second: how long after the last key the search waits, and how long a new key
// still adds to the same text.
constexpr uint32_t kDelaiRecherche = 60;
// Keep equal to the 80 written in the format of TitreTutoriel.
constexpr size_t kLongueurTitreMax = 80;

// The colour icon of each button item (3 to 13).
constexpr int16_t kIconesBoutons[] = {1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1113, 1110};

// The single state of the window. The dialog pointer inside contexte tells whether the window is
// open, and lecture tells which of the two modes draws and takes the clicks.
struct EtatFenetre {
  ContexteDialogue contexte{};
  ListHandle liste = nullptr;
  // List row k shows table row lignes[k]. Each refill rebuilds this, so a list row must go through
  // it before LigneTutorielIndex, and must not be kept across a refill.
  std::vector<int16_t> lignes;  // table rows in list order
  bool lecture = false;         // player mode
  // Filled by ChargeTutoriel and emptied on the way back to the list or at closing.
  VueTexte projet{};
  // The step last drawn in the bar. IdleTutoriels compares it with the step shown, to redraw the
  // bar when the step changes.
  int16_t derniereEtape = -1;
  // The part of the window that no visible item covers, recomputed by DisposeBoutons and disposed
  // of when the window closes.
  RgnHandle fond = nullptr;
  int16_t ligneLancee = -1;  // the table row of the last tutorial started
  // Already converted for display, unlike the titles of the table. It is drawn in the player area
  // while there is no project image.
  char titreLecteur[600] = {};
};

EtatFenetre gFenetre;

// Null while the window is closed. RectItem, Local and PortFenetre use it without a test, so their
// callers must know that the window is open.
DialogPtr Dialogue() { return gFenetre.contexte.dialogue; }

Rect RectItem(int16_t item) {
  Rect r{};
  GetRectItem(Dialogue(), item, &r);
  return r;
}

// Turns the global mouse point into window coordinates: with the port at globalTop 100 and a
// portRect starting at 0, a click at v = 130 gives 30.
Point Local(const EventRecord* event) {
  const KivoPort& port = Dialogue()->window.port;
  return Point{static_cast<int16_t>(event->where.v - port.globalTop + port.portRect.top),
               static_cast<int16_t>(event->where.h - port.globalLeft + port.portRect.left)};
}

// The port of the window current for the object's life.
class PortFenetre {
 public:
  // Needs an open dialog, since its port is taken at once.
  PortFenetre() {
    GetPort(&avant_);
    SetPort(&Dialogue()->window.port);
  }
  // Gives back the former port on whichever return leaves the scope, so these objects can be
  // nested, as when IdleTutoriels calls ModeListe.
  ~PortFenetre() { SetPort(avant_); }
  PortFenetre(const PortFenetre&) = delete;
  PortFenetre& operator=(const PortFenetre&) = delete;

 private:
  KivoPort* avant_ = nullptr;
};

void Gris(uint16_t r, uint16_t g, uint16_t b, bool fond) {
  const RGBColor c{r, g, b};
  if (fond) RGBBackColor(&c);
  else RGBForeColor(&c);
}

// Takes x before y, while Rect is built with the top first.
void Icone16(int16_t id, int16_t x, int16_t y) {
  const Rect r{y, x, static_cast<int16_t>(y + 16), static_cast<int16_t>(x + 16)};
  DessineIconeCouleur(&r, id);
}

// A Mac Roman text drawn from the pen, converted for display.
void DessineTexteRoman(const char* texte) {
  // Converted in place, so there must be room for growth: an accented letter is one byte in Mac
  // Roman and two or more in UTF-8.
  char affiche[1100];
  std::snprintf(affiche, sizeof affiche, "%s", texte);
  ConvertitChaineAffichage(affiche, sizeof affiche);
  KivoDrawUtf8Text(affiche, 0, static_cast<int32_t>(std::strlen(affiche)));
}

int16_t Ascent() {
  FontInfo info{};
  GetFontInfo(&info);
  return info.ascent;
}

// ---------------------------------------------------------------------------
// The list's rows.

// The ground of a language or section row. Its icons are drawn black on
// white in the dark look: the dark blue as back colour would tint them.
void FondLigne(const Rect& r, uint16_t bleuSombre, uint16_t grisClair) {
  // Set here for the icons; the row's text and rule get their colour later from EncreLigne.
  ForeColor(blackColor);
  if (!KivoIsDarkMode()) {
    Gris(grisClair, grisClair, grisClair, true);
    EraseRect(&r);
    return;
  }
  Gris(0, 0, bleuSombre, true);
  EraseRect(&r);
  BackColor(whiteColor);
}

// The ink of a row's name and rule: white on the dark look's dark blue.
void EncreLigne() { ForeColor(KivoIsDarkMode() ? whiteColor : blackColor); }

void DessineLigneLangue(const LigneTutoriel& l, const Rect& r, int16_t milieu) {
  FondLigne(r, 0xA000, 0xFFFF);
  Icone16(l.ouvert ? kIconeOuverte : kIconeFermee, static_cast<int16_t>(r.left + 8), static_cast<int16_t>(milieu - 8));
  // The flag's icon number follows the language: langue 2 gives icon 402.
  DessineIcone32(static_cast<int16_t>(kIconeDrapeaux + l.langue), static_cast<int16_t>(r.left + 24),
                 static_cast<int16_t>(milieu - 16));
  TextSize(24);
  // Ascent reads the current font, so TextSize has to come first. Half the ascent below the middle
  // centres the capitals: middle 24 and ascent 20 put the baseline at 34.
  const auto base = static_cast<int16_t>(milieu + Ascent() / 2);
  EncreLigne();
  MoveTo(static_cast<int16_t>(r.left + 64), base);
  DessineTexteRoman(l.titre);
  const Rect regle{static_cast<int16_t>(base + 6), static_cast<int16_t>(r.left + 64), static_cast<int16_t>(base + 8),
                   r.right};
  PaintRect(&regle);
}

// Built like a language row, with the arrow 8 pixels further right to show the nesting, smaller
// text and a thin line in place of the two-pixel rule.
void DessineLigneSection(const LigneTutoriel& l, const Rect& r, int16_t milieu) {
  FondLigne(r, 0xD000, 0xF000);
  Icone16(l.ouvert ? kIconeOuverte : kIconeFermee, static_cast<int16_t>(r.left + 16), static_cast<int16_t>(milieu - 8));
  TextSize(20);
  const auto base = static_cast<int16_t>(milieu + Ascent() / 2);
  EncreLigne();
  MoveTo(static_cast<int16_t>(r.left + 64), base);
  DessineTexteRoman(l.titre);
  MoveTo(static_cast<int16_t>(r.left + 64), static_cast<int16_t>(base + 8));
  LineTo(r.right, static_cast<int16_t>(base + 8));
}

// Draws as many level icons as niveau says, grouped around x and milieu. Level 3 at x = 100,
// milieu = 24 puts the top left corners at (94, 12), (106, 12) and (100, 20).
void DessineNiveau(int16_t niveau, int16_t x, int16_t milieu) {
  struct Position {
    int8_t dx, dy;
  };
  static constexpr Position kUn[] = {{0, -8}};
  static constexpr Position kDeux[] = {{-6, -8}, {6, -8}};
  static constexpr Position kTrois[] = {{-6, -12}, {6, -12}, {0, -4}};
  static constexpr Position kQuatre[] = {{-6, -14}, {6, -14}, {-6, -2}, {6, -2}};
  // The null first entry lets the level serve directly as the index.
  const Position* positions[] = {nullptr, kUn, kDeux, kTrois, kQuatre};
  // Must stay ahead of the table access: a level outside 1 to 4 has no entry and draws nothing.
  if (niveau < 1 || niveau > 4) return;
  for (int16_t k = 0; k < niveau; ++k) {
    const Position& p = positions[niveau][k];
    Icone16(kIconeNiveau, static_cast<int16_t>(x + p.dx), static_cast<int16_t>(milieu + p.dy));
  }
}

// Lays the columns from left to right, each from the one before. In a cell starting at 0 the
// presence icon is at 16, the seen icon at 44, the note at 84, the level around 169 and the
// duration at 190.
void DessineLigneTutoriel(const LigneTutoriel& l, const Rect& cellule, int16_t milieu) {
  const Rect r{cellule.top, static_cast<int16_t>(cellule.left + 16), cellule.bottom,
               static_cast<int16_t>(cellule.right - 24)};
  Icone16(l.present ? kIconePresent : kIconeAbsent, r.left, static_cast<int16_t>(milieu - 8));
  const auto gauche = static_cast<int16_t>(r.left + 16 + 12);
  DessineIcone32(l.vu ? kIconeVu : kIconeNonVu, gauche, static_cast<int16_t>(milieu - 16));
  TextSize(12);
  ForeColor(blackColor);
  const auto base = static_cast<int16_t>(milieu + Ascent() / 2 - 1);
  const auto note = static_cast<int16_t>(gauche + 32 + 8);
  MoveTo(note, base);
  DessineTexteRoman(l.note);
  const auto x = static_cast<int16_t>(note + 85);
  DessineNiveau(l.niveau, x, milieu);
  char duree[24];
  std::snprintf(duree, sizeof duree, "%d mn", l.minutes);
  MoveTo(static_cast<int16_t>(x + 21), base);
  KivoDrawCString(duree);
  // The title follows the measured width of the duration, so it starts further right after "12 mn"
  // than after "5 mn".
  MoveTo(static_cast<int16_t>(x + 21 + CStringWidth(duree) + 16), base);
  DessineTexteRoman(l.titre);
}

// The list's drawing procedure. The cells hold no data of their own: the row number leads through
// gFenetre.lignes to the table, and the row's type chooses the drawing.
void DessineCelluleTutoriel(int16_t message, bool selection, const Rect* rect, Cell cellule, int16_t, int16_t,
                            ListHandle liste) {
  // The list stays alive behind the player, so its cells must not paint over the picture.
  if ((message != lDrawMsg && message != lHiliteMsg) || gFenetre.lecture) return;
  // RemplitListe changes lignes before it deletes the list's old rows, so for a moment the list
  // can have more rows than the vector.
  if (cellule.v < 0 || static_cast<size_t>(cellule.v) >= gFenetre.lignes.size()) return;
  const LigneTutoriel* l = LigneTutorielIndex(gFenetre.lignes[static_cast<size_t>(cellule.v)]);
  if (!l) return;
  EtatDessinListe sauve;
  // Saves the drawing state that RestaureDessinListe gives back at the end. The early returns are
  // all above this line; a new one below it would have to restore first.
  PrepareDessinListe(&sauve);
  TextFont(kPoliceTitres);
  const auto milieu = static_cast<int16_t>((rect->top + rect->bottom) / 2);
  if (l->type == kLigneLangue) {
    DessineLigneLangue(*l, *rect, milieu);
  } else if (l->type == kLigneSection) {
    DessineLigneSection(*l, *rect, milieu);
  } else {
    // Language and section rows paint their own ground in FondLigne; a tutorial row relies on this
    // call for it.
    PrepareFondCellule(liste, cellule, false);
    DessineLigneTutoriel(*l, *rect, milieu);
  }
  // Comes last, over the row just drawn; drawn earlier, it would be covered by the ground and the
  // icons.
  if (selection) SurligneRect(rect);
  RestaureDessinListe(&sauve);
}

// ---------------------------------------------------------------------------
// Items.

bool EtapeAMusique() {
  LigneVueTexte* ligne = LigneVueTexteIndex(&gFenetre.projet, EtapeAfficheeLecteur(&gFenetre.projet));
  return ligne && LigneAStyleMusique(ligne);
}

// Draws a button in three layers: the window's pattern, a frame for its state, then its icon. The
// state is worked out afresh from the player and the filters at each call, so a redraw is enough
// after a change.
void DessineBouton(WindowPtr, int16_t item) {
  const Rect r = RectItem(item);
  DessineFondMotif(0, 0, &r, kMotifFond);
  bool allume = false, actif = true;
  VueTexte& p = gFenetre.projet;
  // In list mode the same button starts the selected tutorial, and it is then never lit.
  if (item == kItemTutoJouer) allume = gFenetre.lecture && !p.arrete && !LecteurEnPause(&p);
  if (item == kItemTutoPause) allume = gFenetre.lecture && LecteurEnPause(&p);
  if (item == kItemTutoLangues) allume = gEtatTutoriels.multiLangue != 0;
  if (item == kItemTutoNonVus) allume = gEtatTutoriels.seulementNonVus != 0;
  if (item == kItemTutoMusique) actif = EtapeAMusique();
  // Lit goes before active, and active before off. Among these buttons the music one alone can be
  // off.
  DessineIcone32(allume ? kCadreAllume : actif ? kCadreActif : kCadreEteint, r.left, r.top);
  // The item must lie between kItemTutoPremier and ten items further, the span of the table: the
  // first item gives icon 1100, the third 1102.
  DessineIcone32(kIconesBoutons[item - kItemTutoPremier], r.left, r.top);
}

void DessineZoneLecteur() {
  Rect r = RectItem(kItemTutoListe);
  ForeColor(blackColor);
  FrameRect(&r);
  // Keeps the picture inside the frame. ChargeTutoriel insets p.destination by the same pixel, so
  // change both together.
  InsetRect(&r, 1, 1);
  if (NbLignesVueTexte(&gFenetre.projet) > 0 && gFenetre.projet.affichage) {
    AfficheImageLecteur(&gFenetre.projet, &r);
    return;
  }
  // No image yet, or the project could not be loaded: the title stands in the area instead.
  BackColor(whiteColor);
  EraseRect(&r);
  TextFont(kPoliceTitres);
  TextSize(24);
  const Rect texte{static_cast<int16_t>(r.top + 16), static_cast<int16_t>(r.left + 16),
                   static_cast<int16_t>(r.top + 196), static_cast<int16_t>(r.right - 16)};
  DessineTexteAligne(gFenetre.titreLecteur, static_cast<int32_t>(std::strlen(gFenetre.titreLecteur)), &texte, 1, 0);
}

void DessineItemListe(WindowPtr, int16_t) {
  if (gFenetre.lecture) DessineZoneLecteur();
  else DessineListeItem(Dialogue(), gFenetre.liste);
}

void DessineItemBarre(WindowPtr, int16_t) {
  const Rect r = RectItem(kItemTutoBarre);
  const int16_t etape = EtapeAfficheeLecteur(&gFenetre.projet);
  DessineBarreEtapes(&r, etape, NbLignesVueTexte(&gFenetre.projet));
  // Recording the step here, where it is drawn, lets IdleTutoriels redraw the bar when another
  // step is shown.
  gFenetre.derniereEtape = etape < 0 ? 0 : etape;
  // The bar may leave other colours behind, and the items drawn next expect black on white.
  ForeColor(blackColor);
  BackColor(whiteColor);
}

void DessineItemRecherche(WindowPtr, int16_t) {
  Rect r = RectItem(kItemTutoRecherche);
  BackColor(whiteColor);
  EraseRect(&r);
  ForeColor(blackColor);
  FrameRect(&r);
  const auto milieu = static_cast<int16_t>((r.top + r.bottom) / 2);
  const Rect loupe{static_cast<int16_t>(milieu - 5), static_cast<int16_t>(r.left + 2), static_cast<int16_t>(milieu + 2),
                   static_cast<int16_t>(r.left + 9)};
  // The magnifier is drawn by hand: a 7-pixel circle, then a short slanting line for its handle.
  FrameOval(&loupe);
  MoveTo(static_cast<int16_t>(r.left + 8), static_cast<int16_t>(milieu + 1));
  LineTo(static_cast<int16_t>(r.left + 10), static_cast<int16_t>(milieu + 4));
  TextFont(FonteDialogue());
  TextSize(12);
  MoveTo(static_cast<int16_t>(r.left + kLargeurColonneRecherche + 4), static_cast<int16_t>(milieu + Ascent() / 2));
  // The search text is converted as it is typed, so it is drawn directly and must not go through
  // DessineTexteRoman, which would convert it twice.
  KivoDrawUtf8Text(gEtatTutoriels.recherche, 0, static_cast<int32_t>(std::strlen(gEtatTutoriels.recherche)));
}

// Paints the pattern through the background region, so the order in which this item and the others
// are drawn does not matter. Nothing is painted before DisposeBoutons has made the region.
void DessineItemFond(WindowPtr fenetre, int16_t) {
  if (!gFenetre.fond) return;
  RgnHandle clip = ClipSurRect(&fenetre->port.portRect);
  SetClip(gFenetre.fond);
  DessineFondMotif(0, 0, &fenetre->port.portRect, kMotifFond);
  RestaureClip(clip);
}

// ---------------------------------------------------------------------------
// Modes.

void DessineTout() {
  DialogPtr d = Dialogue();
  if (!d) return;
  PortFenetre port;
  DrawDialog(d);
}

// The buttons in one row under item 1; item 15 takes the whole window and
// the background region what no visible item covers.
void DisposeBoutons(int16_t decalage) {
  // Relies on the items' visibility, so the caller must show and hide them first.
  DialogPtr d = Dialogue();
  int16_t n = 0;
  for (int16_t item = kItemTutoPremier; item <= kItemTutoNonVus; ++item)
    if (ItemVisible(d, item)) ++n;
  const Rect zone = RectItem(kItemTutoListe);
  const int16_t largeur = zone.right - zone.left;
  // Centres n buttons of 32 pixels with gaps of 16. Five buttons in a width of 640 start at 320 -
  // 80 - 32 = 208 and end at 432, which leaves 208 on the right.
  auto gauche = static_cast<int16_t>(largeur / 2 - n * 32 / 2 - (n - 1) * 16 / 2);
  // A negative decalage raises the row: with the list's bottom at 400, -24 gives 408 and -8 gives
  // 424.
  const auto haut = static_cast<int16_t>(zone.bottom + 32 + decalage);
  for (int16_t item = kItemTutoPremier; item <= kItemTutoNonVus; ++item) {
    if (!ItemVisible(d, item)) continue;
    const Rect r{haut, gauche, static_cast<int16_t>(haut + 32), static_cast<int16_t>(gauche + 32)};
    SetRectItem(d, item, &r);
    // One button and one gap, 32 + 16; hidden items take no place.
    gauche = static_cast<int16_t>(gauche + 48);
  }
  const Rect fenetre = d->window.port.portRect;
  SetRectItem(d, kItemTutoDrag, &fenetre);
  if (!gFenetre.fond) gFenetre.fond = NewRgn();
  RgnHandle item = NewRgn();
  if (!gFenetre.fond || !item) {
    if (item) DisposeRgn(item);
    return;
  }
  // Starts from the whole window and takes each visible item away. It has to follow the placing of
  // the buttons, or their old places would be cut out.
  RectRgn(gFenetre.fond, &fenetre);
  for (int16_t i = kItemTutoListe; i <= kItemTutoRecherche; ++i) {
    if (!ItemVisible(d, i)) continue;
    const Rect r = RectItem(i);
    RectRgn(item, &r);
    DiffRgn(gFenetre.fond, item, gFenetre.fond);
  }
  DisposeRgn(item);
}

// In player mode the list is kept and not disposed of, so its scroll bar, a control of its own,
// has to be hidden separately.
void MontreBarreDefilement(bool montre) {
  if (!gFenetre.liste || !(*gFenetre.liste)->vScroll) return;
  if (montre) ShowControl((*gFenetre.liste)->vScroll);
  else HideControl((*gFenetre.liste)->vScroll);
}

// Does nothing in list mode, so ModeListe can call it whichever mode it comes from. The player
// loses its port here and can no longer draw over the list.
void QuitteLecture() {
  if (!gFenetre.lecture) return;
  VideProjetLecteur(&gFenetre.projet);
  DefinitPortLecteur(nullptr);
  gFenetre.lecture = false;
}

// The list filled again from the rows, keeping its scroll position.
void RemplitListe() {
  ListHandle liste = gFenetre.liste;
  char titre[512];
  RemplitListeTutoriels(&gFenetre.lignes, titre, sizeof titre);
  ConvertitChaineAffichage(titre, sizeof titre);
  // The title is set before the test on the list, so it is right even when the list could not be
  // created.
  SetWTitle(&Dialogue()->window, titre);
  if (!liste) return;
  PortFenetre port;
  // Read before the rows are deleted, since the deletion moves the visible range.
  const int16_t haut = (*liste)->visible.top;
  // A count of 0 asks the List Manager to delete all the rows.
  LDelRow(0, 0, liste);
  if (!gFenetre.lignes.empty()) LAddRow(static_cast<int16_t>(gFenetre.lignes.size()), 0, liste);
  const int16_t visibles = static_cast<int16_t>(((*liste)->rView.bottom - (*liste)->rView.top) / kHauteurCellule);
  int16_t cible = haut;
  // The highest top row that still fills the view. With 30 rows and 8 visible it is 22, so an old
  // top of 25 becomes 22; with 5 rows it is -3, and the test against 0 that follows brings it back
  // to the start.
  const auto maximum = static_cast<int16_t>(gFenetre.lignes.size() - visibles);
  if (cible > maximum) cible = maximum;
  if (cible < 0) cible = 0;
  // LScroll takes a distance, not a row, hence the difference from the present top.
  if (cible != (*liste)->visible.top) LScroll(0, static_cast<int16_t>(cible - (*liste)->visible.top), liste);
}

// The reverse of gFenetre.lignes: from a table row to its list row, or -1 when a filter or a
// closed heading keeps it out of the list.
int16_t RangeeDeLigne(int16_t ligne) {
  for (size_t k = 0; k < gFenetre.lignes.size(); ++k)
    if (gFenetre.lignes[k] == ligne) return static_cast<int16_t>(k);
  return -1;
}

// On a screen 600 pixels high or less the row of buttons sits 16 pixels higher.
int16_t DecalageBoutonsListe() {
  Rect ecran{};
  GetRectEcranFenetre(&Dialogue()->window, &ecran);
  return ecran.bottom - ecran.top > 600 ? -8 : -24;
}

// Also serves as the full refresh after a filter change or a download. The order matters: lecture
// must be false before cells can draw, visibility must be set before DisposeBoutons counts the
// buttons, and the list must be refilled before a row is selected.
void ModeListe() {
  DialogPtr d = Dialogue();
  QuitteLecture();
  SetPlageItemsVisibles(d, false, kItemTutoBarre, kItemTutoRecherche + 1);
  SetItemsVisibles(d, true, kItemTutoListe, kItemTutoJouer, kItemTutoMiseAJour, kItemTutoManquants, kItemTutoLangues,
                   kItemTutoNonVus, kItemTutoRecherche, -1);
  DisposeBoutons(DecalageBoutonsListe());
  MontreBarreDefilement(true);
  RemplitListe();
  // The table row is looked up again because the refill may have moved it to another list row.
  if (gFenetre.ligneLancee >= 0) SelectionneListe(gFenetre.liste, RangeeDeLigne(gFenetre.ligneLancee));
  DessineTout();
}

// Sets up the window alone; ChargeTutoriel then brings the project. The mode and the player's port
// must be in place before the first step is shown.
void ModeLecteur() {
  DialogPtr d = Dialogue();
  gFenetre.lecture = true;
  SetPlageItemsVisibles(d, true, kItemTutoBarre, kItemTutoRetour + 1);
  SetPlageItemsVisibles(d, false, kItemTutoMiseAJour, kItemTutoRecherche + 1);
  DisposeBoutons(-24);
  MontreBarreDefilement(false);
  DefinitPortLecteur(&d->window.port);
  DessineTout();
}

// ---------------------------------------------------------------------------
// Opening a tutorial.

void TitreTutoriel(const LigneTutoriel& l) {
  char titre[600];
  // Cut while still in Mac Roman, where a character is one byte: after conversion the cut could
  // split one in two. A title of 100 characters keeps its first 80 and gets "...".
  if (std::strlen(l.titre) >= kLongueurTitreMax) std::snprintf(titre, sizeof titre, "%.80s...", l.titre);
  else std::snprintf(titre, sizeof titre, "%s", l.titre);
  ConvertitChaineAffichage(titre, sizeof titre);
  std::snprintf(gFenetre.titreLecteur, sizeof gFenetre.titreLecteur, "%s", titre);
  SetWTitle(&Dialogue()->window, titre);
}

// Expects player mode and a row that OuvreTutoriel has already checked. When the folder can't be
// had or the project can't be loaded, the window stays in player mode until the user goes back.
void ChargeTutoriel(int16_t i) {
  LigneTutoriel* l = LigneTutorielIndex(i);
  std::string dossier;
  if (!EntreDossierLangue(i, &dossier)) {
    const std::string format = GetChaineMessage(kMessageDossierTutoriels);
    AfficheErreur(format.c_str(), "TU003", NomDossierLangue(i));
    return;
  }
  TitreTutoriel(*l);
  VueTexte& p = gFenetre.projet;
  const std::string chemin = CheminDans(dossier, l->fichier);
  PortFenetre port;
  if (ChargeProjet(&p, chemin.c_str()) && NbLignesVueTexte(&p) > 0) {
    // Taken straight after the load, before another call can change the current resource file.
    DefinitFichierRessourcesLecteur(CurResFile());
    AjusteFinsCurseur(&p);
    ReinitialiseLecteur(&p);
    // The jump to the first step is made while paused, and play goes on from there.
    PauseLecteur(&p);
    AllerEtapeLecteur(&p, 0);
    RepriseLecteur(&p);
    Rect destination = RectItem(kItemTutoListe);
    InsetRect(&destination, 1, 1);
    p.destination = destination;
    p.etapeMaxLisible = NbLignesVueTexte(&p);
    // Marked as seen once it has loaded, not when it is merely asked for.
    LigneTutorielIndex(i)->vu = 1;
  } else {
    VideVueTexte(&p);
    // A file that won't load counts as absent, so the next opening tries the copy or the download
    // again.
    LigneTutorielIndex(i)->present = 0;
  }
  DessineTout();
}

// The first tutorial of the shown languages, or -1.
int16_t PremierTutoriel() {
  // Goes through the table, not the list, so it can return a tutorial that lies under a closed
  // heading.
  for (int16_t i = 0; i < NbLignesTutoriels(); ++i) {
    const LigneTutoriel* l = LigneTutorielIndex(i);
    if (l->type == kLigneTutoriel && (gEtatTutoriels.multiLangue || l->langue == LangueInterface)) return i;
  }
  return -1;
}

void JoueSelection() {
  int16_t i = -1;
  const int16_t rangee = GetSelectionListe(gFenetre.liste);
  if (rangee >= 0 && static_cast<size_t>(rangee) < gFenetre.lignes.size()) {
    const int16_t ligne = gFenetre.lignes[static_cast<size_t>(rangee)];
    if (LigneTutorielIndex(ligne)->type == kLigneTutoriel) i = ligne;
  }
  // Nothing selected, or a language or section heading: the first tutorial is played instead.
  if (i < 0) {
    i = PremierTutoriel();
    if (i < 0) return;
    SelectionneListe(gFenetre.liste, RangeeDeLigne(i));
  }
  OuvreTutoriel(i);
}

// Starts from the current selection, so repeated searches walk from one match to the next. Without
// a match the selection stays as it was.
void Cherche() {
  const int16_t rangee = ChercheTutoriel(gFenetre.lignes, GetSelectionListe(gFenetre.liste));
  if (rangee < 0) return;
  PortFenetre port;
  SelectionneListe(gFenetre.liste, rangee);
  DessineListeItem(Dialogue(), gFenetre.liste);
}

// ---------------------------------------------------------------------------
// Clicks.

void GlisseFenetre(const EventRecord* event) {
  const Rect limites = KivoDesktopBounds();
  DragWindow(&Dialogue()->window, event->where, &limites);
}

void ClicListe(const EventRecord* event, int16_t item) {
  const Point local = Local(event);
  switch (item) {
    case kItemTutoListe: {
      const bool double_clic = ClicListeItem(gFenetre.liste, kItemTutoListe, local);
      // Read after ClicListeItem, which may just have changed the selection.
      const int16_t rangee = GetSelectionListe(gFenetre.liste);
      if (rangee < 0 || static_cast<size_t>(rangee) >= gFenetre.lignes.size()) break;
      const int16_t ligne = gFenetre.lignes[static_cast<size_t>(rangee)];
      LigneTutoriel* l = LigneTutorielIndex(ligne);
      if (l->type == kLigneTutoriel) {
        // A single click on a tutorial selects it; opening takes a double click.
        if (double_clic) OuvreTutoriel(ligne);
      } else {
        // A single click is enough for a heading. Opening or closing changes which rows are
        // listed, so the list is filled again at once.
        l->ouvert = !l->ouvert;
        RemplitListe();
        DessineTout();
      }
      break;
    }
    case kItemTutoJouer:
      JoueSelection();
      break;
    case kItemTutoMiseAJour:
      // Reading a script rebuilds the rows and then reads the state file, so the present choices
      // have to be written before the update.
      SauveConfigTutoriels();
      if (MetAJourScriptTutoriels(true)) ModeListe();
      break;
    case kItemTutoManquants:
      TelechargeTutorielsManquants();
      ModeListe();
      break;
    case kItemTutoLangues:
      gEtatTutoriels.multiLangue = !gEtatTutoriels.multiLangue;
      ModeListe();
      break;
    case kItemTutoNonVus:
      gEtatTutoriels.seulementNonVus = !gEtatTutoriels.seulementNonVus;
      ModeListe();
      break;
    case kItemTutoRecherche:
      // With the box at 200, a click up to 211 searches; one further right, on the text, does
      // nothing.
      if (local.h < RectItem(kItemTutoRecherche).left + kLargeurColonneRecherche) Cherche();
      break;
    case kItemTutoDrag:
      GlisseFenetre(event);
      break;
    default:
      break;
  }
}

void ClicLecteur(const EventRecord* event, int16_t item) {
  VueTexte& p = gFenetre.projet;
  // The step shown when the click arrives; previous, next and the music export all count from it.
  const int16_t montree = EtapeAfficheeLecteur(&p);
  switch (item) {
    case kItemTutoBarre: {
      const int16_t n = NbLignesVueTexte(&p);
      Rect barre = RectItem(kItemTutoBarre);
      if (n > 0 && barre.right > barre.left) {
        const float unite = static_cast<float>(barre.right - barre.left) / static_cast<float>(n);
        // Turns the click into a step counted from 0: a bar 600 wide with 20 steps gives 30 pixels
        // each, so a click 95 pixels in goes to step 3.
        AllerEtapeLecteur(&p, static_cast<int16_t>(static_cast<float>(Local(event).h - barre.left) / unite));
      }
      break;
    }
    case kItemTutoPremier:
      AllerEtapeLecteur(&p, 0);
      break;
    case kItemTutoPrecedent:
      AllerEtapeLecteur(&p, static_cast<int16_t>(montree - 1));
      break;
    case kItemTutoSuivant:
      AllerEtapeLecteur(&p, static_cast<int16_t>(montree + 1));
      break;
    case kItemTutoJouer:
      // Play resumes a paused project where it stood; otherwise it sets the player going again
      // through ReinitialiseLecteur.
      if (LecteurEnPause(&p)) {
        RepriseLecteur(&p);
      } else {
        ReinitialiseLecteur(&p);
      }
      break;
    case kItemTutoPause:
      if (LecteurEnPause(&p)) RepriseLecteur(&p);
      else PauseLecteur(&p);
      break;
    case kItemTutoMusique:
      ExporteMusiqueEtape(&p, montree);
      break;
    case kItemTutoRetour:
      ModeListe();
      // Must not fall through to the redraw below: ModeListe has hidden some of the player's
      // buttons, and DessineBouton draws without asking whether an item is visible.
      return;
    case kItemTutoDrag:
      GlisseFenetre(event);
      return;
    default:
      return;
  }
  PortFenetre port;
  // A click can change the state of several buttons at once, such as play, pause and music, so the
  // row is redrawn whole.
  for (int16_t i = kItemTutoPremier; i <= kItemTutoRetour; ++i) DessineBouton(&Dialogue()->window, i);
}

// Places the window at the saved rectangle when it meets a screen.
void PlaceFenetre() {
  DialogPtr d = Dialogue();
  const KivoPort& port = d->window.port;
  const int16_t largeur = port.portRect.right - port.portRect.left;
  const int16_t hauteur = port.portRect.bottom - port.portRect.top;
  Rect& aire = gEtatTutoriels.aire;
  const Rect bureau = KivoDesktopBounds();
  Rect inter{};
  // An empty rectangle means that no place was saved. One that meets no part of the desktop, as
  // after a screen was removed, is ignored, and the window stays where the dialog opened.
  if (!EmptyRect(&aire) && SectRect(&aire, &bureau, &inter)) MoveWindow(&d->window, aire.left, aire.top, false);
  // port is a reference, so this reads the position after the move. The saved size is dropped for
  // the window's own: at globalTop 50 with a height of 480 the bottom becomes 530.
  aire = Rect{port.globalTop, port.globalLeft, static_cast<int16_t>(port.globalTop + hauteur),
              static_cast<int16_t>(port.globalLeft + largeur)};
}

// The user's video folder: the shipped tutorials are copied in from the
// application folder's "Video" (a newer file there replaces an older one).
void PrepareDossierVideo() {
  char ici[kKivoPathBufferSize] = {};
  char contenu[kKivoPathBufferSize] = {};
  // Paired with PopPath at the end, because the current folder is changed below to learn the
  // paths. A return added in between would leave it changed.
  PushPath();
  if (DossiersApplication.Video.dossier != 0 && KivoSetCurrentFolder(DossiersApplication.Video.volume,
                                                                     DossiersApplication.Video.dossier) == noErr &&
      KivoGetCwd(ici, sizeof ici)) {
    if (KivoGetAppParentPath(contenu)) {
      std::string source = contenu;
      if (!source.empty() && source.back() != '/') source += '/';
      source += "Video";
      KivoCopyFolder(source.c_str(), ici, 0);
    }
    // Set whatever came of the copy, so tutorials already in the folder can still be used.
    DefinitDossierVideo(ici);
  }
  if (DossiersApplication.Temporaire.dossier != 0 &&
      KivoSetCurrentFolder(DossiersApplication.Temporaire.volume, DossiersApplication.Temporaire.dossier) == noErr &&
      KivoGetCwd(ici, sizeof ici))
    DefinitDossierTemporaireTutoriels(ici);
  PopPath();
}

bool AccepteTelechargement(const char* question) { return DemandeConfirmation(nullptr, 0, question); }

}  // namespace

bool FenetreTutorielsOuverte() { return Dialogue() != nullptr; }
DialogPtr FenetreTutoriels() { return Dialogue(); }
bool ModeLecteurTutoriels() { return gFenetre.lecture; }
VueTexte* ProjetTutoriels() { return &gFenetre.projet; }
// A reference to the live rows: the next refill changes what it shows.
const std::vector<int16_t>& LignesListeTutoriels() { return gFenetre.lignes; }
// A list row, to be looked up in LignesListeTutoriels, not an index into the table.
int16_t SelectionListeTutoriels() { return GetSelectionListe(gFenetre.liste); }

DialogPtr OuvreFenetreTutoriels() {
  if (DialogPtr d = Dialogue()) {
    SelectWindow(&d->window);
    return d;
  }
  // The folder must be known before LitScriptTutoriels looks for the script.
  if (DossierVideo().empty()) PrepareDossierVideo();
  AppliquePreferencesTutoriels();
  DefinitProcQuestionTelechargement(AccepteTelechargement);
  DialogPtr d = OuvreDialogue(kDialogueTutoriels, kPlacementCentreEcran, false, false, false, &gFenetre.contexte);
  if (!d) return nullptr;
  gFenetre.liste = CreeListeItem(d, kItemTutoListe, nullptr, DessineCelluleTutoriel, nullptr, nullptr, false);
  if (gFenetre.liste) {
    PortFenetre port;
    // One column as wide as the view, so the rows run across the whole list.
    LCellSize(Point{kHauteurCellule, static_cast<int16_t>((*gFenetre.liste)->rView.right - (*gFenetre.liste)->rView.left)},
              gFenetre.liste);
  }
  // The drawing procedures have to be in place before ModeListe, which draws the dialog for the
  // first time.
  for (int16_t item = kItemTutoPremier; item <= kItemTutoNonVus; ++item) DefAfficheItem(d, item, DessineBouton);
  DefAfficheItem(d, kItemTutoListe, DessineItemListe);
  DefAfficheItem(d, kItemTutoBarre, DessineItemBarre);
  DefAfficheItem(d, kItemTutoRecherche, DessineItemRecherche);
  DefAfficheItem(d, kItemTutoDrag, DessineItemFond);
  // A list that is missing (or not valid) is downloaded; one whose name
  // stands for no file to read is said for what it is, and the network is
  // not asked.
  OSErr refus = noErr;
  if (!LitScriptTutoriels(&refus)) {
    if (refus == noErr || refus == fnfErr) {
      MetAJourScriptTutoriels(false);
    } else {
      SignaleFichierRefuse(CheminDans(DossierVideo(), kScriptTutoriels).c_str(), refus, kAlerteSuiteListeTutoriels,
                           "the list of tutorials can't be read");
    }
  }
  // Comes after the script is read, because that also reads the state file that holds the saved
  // rectangle.
  PlaceFenetre();
  ModeListe();
  // Shown once it is placed and filled, so it does not jump or appear empty.
  ShowWindow(&d->window);
  SelectWindow(&d->window);
  DessineTout();
  MetAJourMenus();
  return d;
}

void FermeFenetreTutoriels(WindowPtr fenetre) {
  DialogPtr d = Dialogue();
  if (!d || fenetre != &d->window) return;
  if (gFenetre.fond) DisposeRgn(gFenetre.fond);
  gFenetre.fond = nullptr;
  const KivoPort& port = d->window.port;
  // Taken while the window still exists, and before SauveConfigTutoriels writes it.
  gEtatTutoriels.aire = Rect{port.globalTop, port.globalLeft,
                             static_cast<int16_t>(port.globalTop + port.portRect.bottom - port.portRect.top),
                             static_cast<int16_t>(port.globalLeft + port.portRect.right - port.portRect.left)};
  SauveConfigTutoriels();
  if (gFenetre.lecture) VideProjetLecteur(&gFenetre.projet);
  VideVueTexte(&gFenetre.projet);
  // The player must let go of the port before FermeDialogue disposes of the window.
  DefinitPortLecteur(nullptr);
  DisposeListeItem(&gFenetre.liste);
  FermeDialogue(&gFenetre.contexte);
  gFenetre.lecture = false;
  gFenetre.lignes.clear();
  gFenetre.ligneLancee = -1;
  // Has to stay after SauveConfigTutoriels, which needs the state still in memory.
  VideLignesTutoriels();
  MetAJourMenus();
}

void BasculeFenetreTutoriels() {
  // Hidden with the program or miniaturised, the window is shown, not closed.
  if (Dialogue() && KivoShowHiddenWindow(&Dialogue()->window)) return;
  if (DialogPtr d = Dialogue()) FermeFenetreTutoriels(&d->window);
  else OuvreFenetreTutoriels();
}

void DessineFenetreTutoriels() { DessineTout(); }

void OuvreTutoriel(int16_t i) {
  LigneTutoriel* l = LigneTutorielIndex(i);
  if (!Dialogue() || !l || l->type != kLigneTutoriel) return;
  // Noted before the file is looked for, so ModeListe selects this row again even when it could
  // not be opened.
  gFenetre.ligneLancee = i;
  PushPath();
  // Tried from cheapest to dearest: a present file needs nothing, a copy from a volume asks no
  // question, and the download is proposed when both fail.
  if (!l->present && !CopieTutorielVolume(i) && DemandeConfirmation(nullptr, 0, GetChaineLangue(65)))
    TelechargeTutoriel(i);
  // The flag is read again, as the copy or the download may have changed it. If the user declines
  // the download, the window stays in list mode.
  if (LigneTutorielIndex(i)->present) {
    ModeLecteur();
    ChargeTutoriel(i);
  }
  PopPath();
}

void IdleTutoriels() {
  DialogPtr d = Dialogue();
  if (!d) return;
  PortFenetre port;
  VueTexte& p = gFenetre.projet;
  if (gFenetre.lecture) {
    TickLecteurProjet(&p);
    // A tutorial that could not be loaded stays shown by its title.
    if (p.arrete && NbLignesVueTexte(&p) > 0) {
      // A project that has stopped brings the list back without a click.
      ModeListe();
    } else if (EtapeAfficheeLecteur(&p) != gFenetre.derniereEtape && NbLignesVueTexte(&p) > 0) {
      DessineItemBarre(&d->window, kItemTutoBarre);
      // Whether this button is active depends on the step, so it is redrawn along with the bar.
      DessineBouton(&d->window, kItemTutoMusique);
    }
  }
  if (FenetreDevant() != &d->window) return;
  Point souris{};
  // Gives coordinates in the current port, which PortFenetre has made the window's, so they can be
  // compared with portRect.
  GetMouse(&souris);
  if (PtInRect(souris, &d->window.port.portRect))
    if (CursHandle curseur = GetCursor(kCurseurFenetre)) SetCursor(*curseur);
  uint32_t& echeance = gEtatTutoriels.echeanceRecherche;
  // A deadline of 0 means that no search is waiting. An empty text starts none either.
  if (!gFenetre.lecture && echeance != 0 && TickCount() > echeance && gEtatTutoriels.recherche[0]) {
    // Cleared so the search runs once, and so the next key begins a new text.
    echeance = 0;
    Cherche();
  }
}

bool ToucheFenetreTutoriels(EventRecord* event) {
  DialogPtr d = Dialogue();
  // Command keys are left to the caller, for the menus.
  if (!d || !event || FenetreDevant() != &d->window || (event->modifiers & cmdKey)) return false;
  const auto c = static_cast<uint8_t>(event->message & 0xFF);
  char* texte = gEtatTutoriels.recherche;
  uint32_t& echeance = gEtatTutoriels.echeanceRecherche;
  if (c == 3 || c == 13) {
    EventRecord clic = *event;
    // Enter and Return act as a click on the play button: they open the selection in list mode,
    // and resume or restart in player mode.
    return ClicDansFenetreTutoriels(&d->window, &clic, kItemTutoJouer);
  }
  if (c == 8) {
    size_t n = std::strlen(texte);
    while (n > 0 && (static_cast<uint8_t>(texte[n - 1]) & 0xC0) == 0x80) --n;  // continuation bytes
    // Removes the character's first byte. For a two-byte letter the loop has dropped the second
    // one, so the letter goes whole.
    if (n > 0) --n;
    texte[n] = 0;
    echeance = event->when + kDelaiRecherche;
  } else if (c == 9) {
    // A deadline long past: Tab makes the next idle search at once instead of waiting.
    echeance = 1;
  } else if (c == ' ') {
    // swallowed
  } else if (c > 32) {
    // Keys within the delay add to the text, later ones replace it: after a key at tick 1000, one
    // at 1060 is added and one at 1061 starts afresh.
    if (echeance == 0 || event->when > echeance) texte[0] = 0;
    char ajout[8] = {static_cast<char>(c), 0};
    ConvertitChaineAffichage(ajout, sizeof ajout);
    // A character goes in whole or not at all. The box holds 15 bytes and the final zero, so with
    // 14 in place a two-byte letter is refused.
    if (std::strlen(texte) + std::strlen(ajout) < sizeof gEtatTutoriels.recherche)
      std::strncat(texte, ajout, sizeof gEtatTutoriels.recherche - std::strlen(texte) - 1);
    echeance = event->when + kDelaiRecherche;
  } else {
    return false;
  }
  // The search box is hidden in player mode, so the text changes there without being drawn.
  if (!gFenetre.lecture) {
    PortFenetre port;
    DessineItemRecherche(&d->window, kItemTutoRecherche);
  }
  return true;
}

// False means the click was for another window. ToucheFenetreTutoriels comes through here too, so
// keys and clicks share the same actions.
bool ClicDansFenetreTutoriels(WindowPtr fenetre, EventRecord* event, int16_t item) {
  DialogPtr d = Dialogue();
  if (!d || fenetre != &d->window) return false;
  if (gFenetre.lecture) ClicLecteur(event, item);
  else ClicListe(event, item);
  return true;
}
