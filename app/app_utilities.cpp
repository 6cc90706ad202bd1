// The shell's small routines: the cursor cache, key tests, drawing helpers, sounds, help pages and memory errors.
#include "app/app_utilities.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "app/dialog_context.h"
#include "app/error_dialog.h"
#include "app/page_window.h"
#include "services/app_folders.h"
#include "services/app_strings.h"
#include "services/error_reporting.h"
#include "services/progress.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "toolkit/base/system_services.h"
#include "toolkit/base/text_encodings.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/icons.h"
#include "toolkit/graphics/offscreens.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/text.h"
#include "toolkit/text/text_edit.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/ui/controls.h"
#include "toolkit/ui/cursors.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/screens.h"
#include "toolkit/ui/window_accessors.h"
#include "toolkit/ui/windows.h"

namespace {

// The theme font that stands for the current port's own font.
constexpr int16_t kPoliceDuPort = 200;

// Turns 0 to 100 into the full 16-bit range: 100 gives 65535, 50 gives 32767 after truncation. The
// product needs 32 bits. Beyond 100 the final cast wraps, so 101 gives 654.
uint16_t Pourcent(int16_t p) { return static_cast<uint16_t>(static_cast<int32_t>(p) * 65535 / 100); }

}  // namespace

// ---------------------------------------------------------------------------
// The mouse.

void AttendDeplacement(Point* point) {
  if (!point) return;
  // Starting from the given point leaves it unchanged when the button is already up and the loop
  // never runs.
  Point ici = *point;
  while (StillDown()) {
    GetMouse(&ici);
    // A single pixel in either direction ends the wait; there is no tolerance.
    if (ici.h != point->h || ici.v != point->v) break;
  }
  *point = ici;
}

// ---------------------------------------------------------------------------
// Drawing.

void CouleurRGB(uint16_t r, uint16_t g, uint16_t b) {
  const RGBColor c{r, g, b};
  RGBForeColor(&c);
}

void CouleurPourcent(int16_t r, int16_t g, int16_t b) { CouleurRGB(Pourcent(r), Pourcent(g), Pourcent(b)); }

void FondPourcent(int16_t r, int16_t g, int16_t b) {
  const RGBColor c{Pourcent(r), Pourcent(g), Pourcent(b)};
  RGBBackColor(&c);
}

void FondDialogue() {
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  // White goes first as the fallback; the theme call must come after it to be able to replace it.
  RGBBackColor(&blanc);
  KivoSetDialogThemeBackground();
}

void CouleurTexteDialogue() { ForeColor(KivoIsDarkMode() ? whiteColor : blackColor); }

// Erases with whatever FondDialogue sets, which need not be white, and then puts the caller's back
// colour back.
void EffaceRectBlanc(const Rect* r) {
  RGBColor fond;
  GetBackColor(&fond);
  FondDialogue();
  EraseRect(r);
  RGBBackColor(&fond);
}

void SurligneRect(const Rect* r) {
  RGBColor avant, poids;
  GetForeColor(&avant);
  PenState stylo;
  GetPenState(&stylo);
  const RGBColor vert{0x3600, 0xFFFF, 0x3D00};
  // Weights for the blend, the complement of the green ink: 0xC9FF, 0 and 0xC2FF. A weight tells
  // how much of the ink replaces what is already there, so red and blue move toward the ink while
  // the green underneath stays. White turns green and dark marks remain readable.
  poids = RGBColor{static_cast<uint16_t>(~vert.red), static_cast<uint16_t>(~vert.green),
                   static_cast<uint16_t>(~vert.blue)};
  OpColor(&poids);
  RGBForeColor(&vert);
  PenMode(kBlendMode);
  PenPat(&qd.black);
  PaintRect(r);
  // The pen state covers pattern and mode but not the colour, which is why the fore colour is
  // saved and restored separately.
  SetPenState(&stylo);
  RGBForeColor(&avant);
}

void InverseRectSurlignage(const Rect* r) {
  // A cleared high bit asks QuickDraw to invert with the highlight colour. Drawing sets the bit
  // again, so it must be cleared right before each InvertRect.
  HiliteMode = static_cast<uint8_t>(HiliteMode & 0x7F);
  InvertRect(r);
}

void GriseRect(const Rect* r) {
  RGBColor avant;
  GetForeColor(&avant);
  PenState stylo;
  GetPenState(&stylo);
  PenPat(&qd.gray);
  // With patOr only the set pixels of the grey pattern are painted, here in white; the pixels
  // between them keep the drawing, which makes it look dimmed.
  PenMode(patOr);
  CouleurRGB(0xFFFF, 0xFFFF, 0xFFFF);
  PaintRect(r);
  SetPenState(&stylo);
  RGBForeColor(&avant);
}

void DessineIconeCouleur(const Rect* r, int16_t id) {
  KivoColorIcon icone = GetCIcon(id);
  if (!icone) {
    PaintRect(r);
    return;
  }
  KivoPlotCIconMode(r, icone, srcCopy);
  DisposeCIcon(icone);
}

void DessineIcone32(int16_t id, int16_t x, int16_t y) {
  // Rect takes top, left, bottom, right, hence y before x.
  const Rect r{y, x, static_cast<int16_t>(y + 32), static_cast<int16_t>(x + 32)};
  DessineIconeCouleur(&r, id);
}

int16_t OrigineMotif(int16_t decalage) { return static_cast<int16_t>(-static_cast<int32_t>(decalage) % 64); }

namespace {

// A cache of one pattern. The id alone proves nothing: a null gMotif means none is loaded, so an
// id that failed to load is tried again at the next call.
int16_t gMotifId = 0;
PixPatHandle gMotif = nullptr;

}  // namespace

// The pattern is anchored to the port's origin, so it is scrolled by moving that origin. The rect
// and the clip move by the same amount and thus cover the same pixels. With x = 70 the shift is
// -6: a port left of 0 becomes -6 and a rect left of 10 becomes 4, still 10 pixels from the edge.
void DessineFondMotif(int16_t x, int16_t y, const Rect* r, int16_t id) {
  KivoPort* port = qd.thePort;
  if (!r || !port) return;
  if (id != gMotifId || !gMotif) {
    if (gMotif) KivoDisposePattern(gMotif);
    gMotif = GetPixPat(id);
    gMotifId = id;
  }
  if (!gMotif) {
    EraseRect(r);
    return;
  }
  const int16_t dh = OrigineMotif(x), dv = OrigineMotif(y);
  const int16_t gauche = port->portRect.left, haut = port->portRect.top;
  RgnHandle ancien = NewRgn();
  RgnHandle clip = NewRgn();
  if (!ancien || !clip) {
    if (ancien) DisposeRgn(ancien);
    if (clip) DisposeRgn(clip);
    return;
  }
  GetClip(ancien);
  RectRgn(clip, r);
  // Intersected with the caller's clip, so the fill can't spill outside what the caller allowed.
  SectRgn(clip, ancien, clip);
  OffsetRgn(clip, dh, dv);
  SetOrigin(static_cast<int16_t>(gauche + dh), static_cast<int16_t>(haut + dv));
  SetClip(clip);
  Rect decale = *r;
  OffsetRect(&decale, dh, dv);
  // The fill receives a duplicate; gMotif itself stays in the cache for the next call.
  KivoFillRectPixPat(&decale, KivoDuplicatePixPat(gMotif));
  // The old clip was saved in the old coordinates, so origin and clip are restored together.
  SetOrigin(gauche, haut);
  SetClip(ancien);
  DisposeRgn(clip);
  DisposeRgn(ancien);
}

void LibereMotif() {
  if (gMotif) KivoDisposePattern(gMotif);
  gMotif = nullptr;
  gMotifId = 0;
}

void DecoupeRectPuce(Rect* r, Rect* puce) {
  if (!r) return;
  // Taken before the inset, so the column keeps the rect's full height and original left edge.
  if (puce) *puce = Rect{r->top, r->left, r->bottom, static_cast<int16_t>(r->left + 12)};
  InsetRect(r, 4, 2);
}

// Division truncates toward zero: by 2, 5 gives 2 and -5 gives -2. A zero factor leaves the rect
// unchanged.
void DiviseRect(Rect* r, int16_t facteur) {
  if (!r || facteur == 0) return;
  r->top = static_cast<int16_t>(r->top / facteur);
  r->left = static_cast<int16_t>(r->left / facteur);
  r->bottom = static_cast<int16_t>(r->bottom / facteur);
  r->right = static_cast<int16_t>(r->right / facteur);
}

void SetFonte(int16_t police, int16_t taille) {
  TextFont(police);
  TextSize(taille);
}

void SetFonteTexte(int16_t police, int16_t taille, uint8_t style) {
  SetFonte(police, taille);
  TextFace(style);
}

// ---------------------------------------------------------------------------
// Resources, text and controls.

bool RessourceExiste(ResType type, int16_t id) {
  Handle h = GetResource(type, id);
  if (!h) return false;
  ReleaseResource(h);
  return true;
}

bool LibereRessource(ResType type, int16_t id) {
  if (RessourceExiste(type, id)) return true;
  // The type is printed byte by byte from the highest, so 0x54455854 reads TEXT.
  AfficheErreur("Libere ressource : '%c%c%c%c' # %d non trouve", static_cast<char>(type >> 24),
                static_cast<char>(type >> 16), static_cast<char>(type >> 8), static_cast<char>(type), id);
  return false;
}

Handle GetResourceApp(ResType type, int16_t id) { return GetResource(type, id); }
void ReleaseResourceApp(Handle h) { ReleaseResource(h); }

namespace {

// The style runs of a text come from the file the text came from: runs of
// another file's text of the same id would style the wrong characters.
Handle StylesDuTexte(Handle texte, int16_t id) {
  const int16_t fichier = KivoGetHandleResFile(texte);
  const int16_t courant = CurResFile();
  // Starts the search in the text's own file. The current file is put back right after the load,
  // before any return.
  UseResFile(fichier);
  Handle styl = GetResource(FourCC("styl"), id);
  UseResFile(courant);
  // The search may go on into other files, so the file of the styles found is compared with the
  // text's.
  return styl && KivoGetHandleResFile(styl) == fichier ? styl : nullptr;
}

}  // namespace

TEHandle ChargeTexteStyle(int16_t id, const Rect* r) {
  Handle texte = GetResource(FourCC("TEXT"), id);
  if (!texte || !r) return nullptr;
  // Font and colours are set before TEStyleNew because a new record takes its first style from the
  // port. Text without style runs keeps that look. These settings remain in the port afterwards.
  SetFonteTexte(14, 12, 0);
  CouleurRGB(0, 0, 0);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&blanc);
  TEHandle te = TEStyleNew(r, r);
  if (!te) {
    ReleaseResource(texte);
    return nullptr;
  }
  // The 'styl' resource is big-endian; TextEdit takes its scrap in the
  // machine's order.
  Handle styles = nullptr;
  if (Handle styl = StylesDuTexte(texte, id)) {
    const auto* b = reinterpret_cast<const uint8_t*>(*styl);
    const int32_t taille = GetHandleSize(styl);
    const int16_t nombre = taille >= 2 ? static_cast<int16_t>((b[0] << 8) | b[1]) : 0;
    // All or nothing: a count of 3 with room for only two elements gives 0, so no read passes the
    // end of the resource and the text is inserted without runs.
    const int32_t elements = nombre > 0 && (taille - 2) / kTEScrapElementSize >= nombre ? nombre : 0;
    styles = elements ? NewHandle(2 + elements * kTEScrapElementSize, FourCC("styl")) : nullptr;
    if (styles) {
      std::memcpy(*styles, &nombre, 2);
      for (int32_t i = 0; i < elements; ++i) {
        const uint8_t* p = b + 2 + i * kTEScrapElementSize;
        const auto mot = [p](int at) { return static_cast<uint16_t>((p[at] << 8) | p[at + 1]); };
        KivoTEScrapElement e{};
        // The 32-bit start comes in two halves, high first: 1 and 4 give 65540.
        e.start = static_cast<int32_t>((static_cast<uint32_t>(mot(0)) << 16) | mot(2));
        e.lineHeight = static_cast<int16_t>(mot(4));
        e.ascent = static_cast<int16_t>(mot(6));
        e.font = mot(8);
        e.face = p[10];
        e.size = static_cast<int16_t>(mot(12));
        e.colour = RGBColor{mot(14), mot(16), mot(18)};
        KivoTEWriteScrapElement(*styles, i, &e);
      }
    }
    ReleaseResource(styl);
  }
  // styles may be null here, for a text without usable runs. It is freed only after the insertion;
  // the record te then belongs to the caller.
  TEStyleInsert(*texte, GetHandleSize(texte), styles, te);
  if (styles) DisposeHandle(styles);
  ReleaseResource(texte);
  return te;
}

void DessineTexteCentre(const char* texte, const Rect* r) {
  if (!texte || !r) return;
  TETextBox(texte, static_cast<int32_t>(std::strlen(texte)), r, r, true, true, 1, kKivoEncodingUTF8);
}

void DessineTexteAligne(const char* texte, int32_t longueur, const Rect* r, int16_t just, int16_t ecart) {
  if (!texte || !r || longueur <= 0 || !qd.thePort) return;
  // This record serves only to break the text into lines. They are drawn by hand below, so that
  // the gap and the alignment can be chosen.
  TEHandle te = TEStyleNew(r, r);
  if (!te) return;
  TESetText(texte, longueur, te);
  FontInfo info{};
  GetFontInfo(&info);
  const int32_t pas = info.ascent + info.descent + info.leading + ecart;
  const char* t = *(*te)->hText;
  int32_t base = r->top + info.ascent;
  for (int32_t ligne = 0; ligne < (*te)->nLines; ++ligne, base += pas) {
    int32_t debut = (*te)->lineStarts[ligne];
    // Valid for the last line too: lineStarts has one more entry, the end of the text.
    int32_t fin = (*te)->lineStarts[ligne + 1];
    // The return that ends a paragraph belongs to its line; it is left out of both measuring and
    // drawing.
    if (fin > debut && t[fin - 1] == '\r') --fin;
    if (just != 0 && just != -1)
      while (debut < fin && t[debut] == ' ') ++debut;
    const auto nombre = static_cast<int16_t>(fin - debut);
    const int16_t largeur = TextWidth(t, static_cast<int16_t>(debut), nombre);
    // Left 10, right 110 and a width of 40 start the line at 10 when left-aligned, 70 when
    // right-aligned and 40 when centred.
    int32_t h = r->left;
    if (just == -1)
      h = r->right - largeur;
    else if (just != 0)
      h = (r->left + r->right - largeur) / 2;
    MoveTo(static_cast<int16_t>(h), static_cast<int16_t>(base));
    DrawText(t, static_cast<int16_t>(debut), nombre);
  }
  TEDispose(te);
}

void DessineTexteBoite(const char* texte, int32_t longueur, const Rect* r, int16_t just) {
  if (!texte || !r || longueur < 0) return;
  // The given length need not end at a null, but the theme call takes a C string, hence the copy.
  std::string copie(texte, static_cast<size_t>(longueur));
  RGBColor fond;
  GetBackColor(&fond);
  const RGBColor blanc{0xFFFF, 0xFFFF, 0xFFFF};
  RGBBackColor(&blanc);
  KivoDrawThemeString(copie.c_str(), r, kPoliceDuPort, kThemeStateActive, just, true, true, false);
  RGBBackColor(&fond);
}

void DessineGrowBox(DialogPtr dialogue, int16_t item) {
  if (!dialogue) return;
  Rect boite{};
  GetDialogItem(dialogue, item, nullptr, nullptr, &boite);
  const Point coin{boite.top, boite.left};
  const bool actif = FrontWindow() == GetDialogWindow(dialogue);
  DrawThemeStandaloneGrowBox(coin, 10, false, actif ? kThemeStateActive : kThemeStateInactive);
}

void SelectionneTexteItem(DialogPtr dialogue, int16_t item) {
  if (dialogue) SelectDialogItemText(dialogue, item, 0, 32767);
}

int16_t AjouteValeurControle(ControlHandle controle, int16_t delta) {
  if (!controle) return 0;
  // In 32 bits: a page's scroll range passes 32767 pixels.
  const int32_t avant = GetControl32BitValue(controle);
  // The sum is made in 64 bits so that it can't overflow before it is clamped. At 90 with a
  // maximum of 100, a delta of 25 sets 100 and returns 10.
  int64_t valeur = static_cast<int64_t>(avant) + delta;
  const int32_t maximum = GetControl32BitMaximum(controle);
  if (valeur > maximum) valeur = maximum;
  // Clamped last, so 0 wins even over a negative maximum.
  if (valeur < 0) valeur = 0;
  SetControl32BitValue(controle, static_cast<int32_t>(valeur));
  return static_cast<int16_t>(valeur - avant);
}

void* GetProcControleApplication(int16_t) { return nullptr; }

namespace {

bool gModeSauve = false;
bool gModeGere = false;
uint8_t gModeDrapeau = 0;
int16_t gModeValeur = 0;

}  // namespace

// The first call saves the current mode whatever its argument, since the values must be read
// before this function changes them. Gestalt gives the version in packed decimal digits: 0x0850 is
// 8.5.
void ModeTexteListe(int32_t mode) {
  if (!gModeSauve) {
    gModeSauve = true;
    int32_t version = 0;
    gModeGere = Gestalt(FourCC("sysv"), &version) == noErr && version >= 0x0850;
    if (gModeGere) gModeDrapeau = KivoGetModeGlobals(&gModeValeur);
  }
  if (!gModeGere) return;
  if (mode == 1)
    KivoSetModeGlobals(1, 4);
  else if (mode != 0)
    KivoSetModeGlobals(gModeDrapeau, gModeValeur);
  else
    KivoSetModeGlobals(0, 0);
}

// ---------------------------------------------------------------------------
// Screens.

namespace {

void SousBarreMenus(Rect* r) {
  const int16_t barre = GetMBarHeight();
  r->top = static_cast<int16_t>(r->top + (barre > 0 ? barre : 32));
}

}  // namespace

void RectEcranPrincipal(Rect* r) {
  if (r) *r = KivoMainScreenBounds();
}

void GetRectEcranPrincipal(Rect* r) {
  if (!r) return;
  RectEcranPrincipal(r);
  SousBarreMenus(r);
}

bool EcranDuRect(const Rect* r, Rect* ecran) {
  // Prepared as the answer for a rect that meets no screen; a null r skips the loop and gets it
  // too.
  Rect trouve;
  GetRectEcranPrincipal(&trouve);
  bool sur = false;
  GDHandle principal = GetMainDevice();
  for (GDHandle d = GetDeviceList(); r && d; d = GetNextDevice(d)) {
    Rect commun;
    // The first screen in list order wins, even when a later one holds more of the rect.
    if (!SectRect(r, &(*d)->gdRect, &commun)) continue;
    trouve = (*d)->gdRect;
    if (d == principal) SousBarreMenus(&trouve);
    sur = true;
    break;
  }
  if (ecran) *ecran = trouve;
  return sur;
}

bool EstRectSurEcran(const Rect* r) { return EcranDuRect(r, nullptr); }

void GetRectEcranHook(WindowPtr window, Rect* r) {
  if (r) GetRectEcranFenetre(window, r);
}

void ContraintRectEcran(Rect* r) {
  if (r) KivoFitRectToScreen(r);
}

// ---------------------------------------------------------------------------
// Help.

void OuvreAide(const char* page) {
  // Paired with RestorePath at the end, so no return may be added between them.
  PreservePath();
  char chemin[2048];
  CheminAide(LangueInterface, page && *page ? page : "index.htm", chemin, sizeof chemin);
  // A page that was never built is told here: the browser would only show
  // its own error, and the opening would pass for a success. One whose name
  // stands for no file (a folder, a device, a pipe) is said for what it is,
  // as the page readers say it. A page that is there but that no program of
  // the desktop opens is told as such.
  OSErr refus = fnfErr;
  if (chemin[0]) {
    // Opened only to learn whether it can be read, and closed at once. An empty path skips this
    // and keeps fnfErr.
    if (FILE* page = KivoFOpenToRead(chemin, nullptr, &refus)) std::fclose(page);
  }
  if (refus != noErr) {
    // The general message appears only when SignaleFichierRefuse returns false, so the user isn't
    // told twice.
    if (!SignaleFichierRefuse(chemin, refus, kAlerteSuitePageAide, "the help page can't be shown"))
      AfficheErreur("Can't open file '%s'", chemin);
  } else if (const int32_t ouverte = SystemDependantOpenDocument(chemin); ouverte != 0) {
    SignaleOuvertureImpossible(chemin, ouverte);
  }
  RestorePath();
}

void SignaleOuvertureImpossible(const char* chemin, int32_t reponse) {
  if (reponse == kKivoNoApplication) AfficheErreur("No program is registered to open '%s'.", chemin);
  else AfficheErreur("Can't open file '%s'", chemin);
}

int16_t NonImplemente() {
  AfficheErreur("%s", "Not implemented");
  return 0;
}

void VideClicTutoriel(bool) {}
void VideFenetreTutoriel() {}
void VideEtapeProjet() {}
void VideStyleMusique() {}
int16_t VideFichierMusique(const char*) { return 0; }

int16_t DrawBMPNonImplemente(char* erreur) {
  if (erreur) std::snprintf(erreur, 256, "%s", "DrawBMP non implemente");
  return 0;
}

// ---------------------------------------------------------------------------
// Memory.

void DisposeHandleEtRaz(Handle* h) {
  // Takes the address of the caller's variable to clear it, which makes a second call on it do
  // nothing.
  if (!h || !*h) return;
  DisposeHandle(*h);
  *h = nullptr;
}

void DisposePtrEtRaz(Ptr* p) {
  if (!p || !*p) return;
  KivoDisposeBlock(*p);
  *p = nullptr;
}
