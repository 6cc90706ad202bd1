// The application's own controls: the scroll bar of definition 500 drawn through the theme's track services, theme buttons with a text label, and empty pop-up menus.
#include "app/custom_controls.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/dialog_context.h"
#include "app/error_dialog.h"
#include "app/page_window.h"
#include "toolkit/base/clock.h"
#include "toolkit/graphics/colour.h"
#include "toolkit/graphics/regions.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/text/text.h"
#include "toolkit/themes/theme_controls.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/window_accessors.h"

namespace {

// DefinitionAscenseur switches on these numbers; a message outside its cases gets 0 back.
constexpr int16_t kMessageDessin = 0;
constexpr int16_t kMessageTest = 1;
constexpr int16_t kMessageRegion = 2;
constexpr int16_t kMessageRegionSansPouce = 9;
constexpr int16_t kMessageGlisse = 7;
constexpr int16_t kMessageValidation = 27;
constexpr uint8_t kPressionPouce = 8;
// Width before the theme's own margins; LargeurPouceLibelle adds what the button background takes
// on either side.
constexpr int16_t kLargeurPouceLibelle = 48;

// Pop-up menus made by CreeMenuPopup.
std::vector<int16_t> gMenusPopup;

// The point of a hit-test message: vertical in the low half.
Point PointDuParametre(int32_t param) {
  // The word is made unsigned so that the shift brings the high half down without copies of the
  // sign bit; the casts to 16 bits then give negative coordinates back. 0x0064000A gives v = 10
  // and h = 100.
  const auto u = static_cast<uint32_t>(param);
  return Point{static_cast<int16_t>(u & 0xFFFF), static_cast<int16_t>(u >> 16)};
}

// Fits DefinitionAscenseur to the signature the registry calls: the first argument is dropped and
// the message moves to the front. Its address is also what EnregistreDefinitionAscenseur compares
// to know whether the definition is in place.
int32_t DefinitionToolkit(int16_t, ControlHandle controle, int16_t message, int32_t param) {
  return DefinitionAscenseur(message, controle, param);
}

// Strictly wider than tall, so a square bar counts as vertical and can't have a labelled thumb.
bool Horizontal(const Rect& r) { return r.right - r.left > r.bottom - r.top; }

// Signed, because the reference holds either a negative constant or the address of a
// ProcLibelleAscenseur.
int64_t Reference(ControlHandle controle) { return static_cast<int64_t>(GetControlReference(controle)); }

// A horizontal bar with something to scroll and a reference other than the
// theme's thumb shows a labelled thumb.
bool PouceLibelle(ControlHandle controle) {
  const KivoControlRecord& c = **controle;
  return Horizontal(c.bounds) && Reference(controle) != kPouceTheme && c.minimum != c.maximum;
}

// Asks the theme how far a button's background reaches beyond a 48-wide rect and adds both
// overhangs. A background from -3 to 51 gives 48 + 3 + 3 = 54. fond starts equal to base, so a
// call that leaves it alone adds nothing.
int16_t LargeurPouceLibelle() {
  const Rect base{0, 0, 16, kLargeurPouceLibelle};
  const ThemeButtonDrawInfo info{kThemeStateActive, 0, 0};
  Rect fond = base;
  GetThemeButtonBackgroundBounds(&base, 0, &info, &fond);
  return static_cast<int16_t>(kLargeurPouceLibelle + (base.left - fond.left) + (fond.right - base.right));
}

// The labelled thumb's rect along the track.
Rect RectPouceLibelle(ControlHandle controle, const Rect& piste) {
  const KivoControlRecord& c = **controle;
  const int16_t largeur = LargeurPouceLibelle();
  // The free travel, track less thumb. With a track of 200 and a thumb of 54 it is 146, and value
  // 5 in 0..10 puts the thumb at 5 * 146 / 10 = 73. The product is taken in 64 bits because large
  // ranges would overflow 32.
  const int32_t longueur = piste.right - piste.left - largeur;
  int32_t position = 0;
  if (c.maximum != c.minimum)
    position = static_cast<int32_t>(static_cast<int64_t>(c.value - c.minimum) * longueur / (c.maximum - c.minimum));
  // The upper limit comes first: on a track narrower than the thumb it makes the position
  // negative, and the next line then brings it to 0, so the thumb starts at the track's left edge.
  if (position > longueur - 1) position = longueur - 1;
  if (position < 0) position = 0;
  const auto gauche = static_cast<int16_t>(piste.left + position);
  return Rect{piste.top, gauche, static_cast<int16_t>(piste.bottom - 1), static_cast<int16_t>(gauche + largeur)};
}

// The buffer must hold 256 bytes. A value of 0 is labelled "1". Any reference other than 0 and the
// two constants is called as a function, so nothing else may be stored there on a horizontal bar.
void LibelleAscenseur(ControlHandle controle, char* texte) {
  texte[0] = 0;
  const int64_t reference = Reference(controle);
  if (reference == kPouceNumerote || reference == 0) {
    std::snprintf(texte, 256, "%d", GetControlValue(controle) + 1);
  } else if (reference != kPouceTheme) {
    auto proc = reinterpret_cast<ProcLibelleAscenseur>(static_cast<intptr_t>(reference));
    proc(controle, texte);
    // Ends the text even when the callback filled the buffer to its last byte, since the caller
    // runs strlen on it.
    texte[255] = 0;
  }
}

void DessinePouceLibelle(ControlHandle controle, const Rect& piste) {
  Rect r = RectPouceLibelle(controle, piste);
  char texte[256];
  LibelleAscenseur(controle, texte);
  // One pixel wider on each side than the computed rect, and one lower, which takes back the pixel
  // RectPouceLibelle left off the bottom.
  r.left = static_cast<int16_t>(r.left - 1);
  r.right = static_cast<int16_t>(r.right + 1);
  r.bottom = static_cast<int16_t>(r.bottom + 1);
  RgnHandle clip = ClipSurRect(&r);
  // The button is drawn with an empty text because the label below has its own font and size.
  // Hilite 129 is the thumb part, so the button looks pressed during a drag.
  DessineBoutonTexte(reinterpret_cast<DialogPtr>((*controle)->owner), &r, "", (*controle)->hilite == 129, false, 0);
  const int16_t police = KivoGetTextFont();
  const float taille = KivoGetTextSizeFloat();
  const uint8_t style = KivoGetTextFace();
  TextFont(3);
  TextSize(10);
  TextFace(0);
  Rect boite = r;
  OffsetRect(&boite, 0, 2);
  FontInfo fi{};
  // Measured only once the font, size and face are set, or the centring would use the caller's
  // font. The baseline is half of top + bottom + ascent - descent: for a box from 2 to 18, ascent
  // 9 and descent 3, (20 + 9 - 3) / 2 = 13.
  GetFontInfo(&fi);
  const int16_t largeur = KivoTextWidthRounded(texte, 0, static_cast<int32_t>(std::strlen(texte)), false);
  MoveTo(static_cast<int16_t>((boite.left + boite.right - largeur) / 2),
         static_cast<int16_t>((boite.top + boite.bottom + fi.ascent - fi.descent) / 2));
  DrawText(texte, 0, static_cast<int16_t>(std::strlen(texte)));
  TextFont(police);
  TextSize(taille);
  TextFace(style);
  RestaureClip(clip);
}

// Theme font, vertical centring and the text box of a text button's label.
void DessineLibelleTexte(KivoStringRef chaine, const Rect* r, ThemeDrawState etat) {
  const uint16_t police = etat != kThemeStateInactive ? 108 : 105;
  UseThemeFont(police, 0);
  FontInfo fi{};
  GetFontInfo(&fi);
  Rect boite = *r;
  // Shrinks the box to the height of the font: a rect 20 high with ascent + descent of 14 loses 3
  // at the top and bottom. A font taller than the rect gives a negative margin, which enlarges the
  // box instead.
  const auto marge = static_cast<int16_t>((r->bottom - r->top - (fi.ascent + fi.descent)) / 2);
  InsetRect(&boite, 0, marge);
  DrawThemeTextBox(chaine, police, etat, false, &boite, 1);
}

}  // namespace

void EnregistreDefinitionAscenseur() {
  // Asked of the registry rather than kept in a flag: the registry can be
  // emptied (end of the program, tests).
  if (KivoRegisteredControlProc(kProcIDAscenseur) == DefinitionToolkit) return;
  // The record: the message procedure's address, then the 'cfea' features.
  uint8_t enregistrement[kControlDefinitionSize] = {};
  const ControlDefProc proc = DefinitionToolkit;
  // The record takes the address as 8 bytes; a build with another pointer size stops here.
  static_assert(sizeof proc == 8);
  std::memcpy(enregistrement, &proc, sizeof proc);
  KivoRegisterControlDefinition(kDefinitionAscenseur, enregistrement);
}

int16_t CreeAscenseurProprietes(ControlHandle controle, int16_t gauche, int16_t haut, int16_t droite, int16_t bas,
                                bool visible, int32_t valeur, int32_t maximum, int32_t minimum, int64_t reference) {
  const Rect bornes{haut, gauche, bas, droite};
  const uint8_t visi = visible ? 1 : 0;
  struct Propriete {
    OSType tag;
    uint32_t taille;
    const void* donnees;
  } const proprietes[] = {
      {FourCC("boun"), sizeof bornes, &bornes}, {FourCC("valu"), sizeof valeur, &valeur},
      {FourCC("visi"), sizeof visi, &visi},     {FourCC("max "), sizeof maximum, &maximum},
      {FourCC("min "), sizeof minimum, &minimum}, {FourCC("refc"), sizeof reference, &reference},
  };
  // The table points at this call's parameters and locals, so it can't outlive the call.
  // Properties stored before a failing one stay stored; the caller gets the error and must deal
  // with the half-set control.
  for (const Propriete& p : proprietes) {
    const OSErr erreur = SetControlData(controle, 0, p.tag, p.taille, p.donnees);
    if (erreur != noErr) return erreur;
  }
  return noErr;
}

// The window must be a dialog's, since it is cast to one to find the item's rect. The definition
// is registered before NewControl asks for it by procID.
ControlHandle CreeAscenseur(WindowPtr fenetre, int16_t item, int16_t valeur, int16_t minimum, int16_t maximum,
                            int64_t reference, ControlActionProcPtr action) {
  if (!fenetre) return nullptr;
  EnregistreDefinitionAscenseur();
  auto* dialogue = reinterpret_cast<DialogPtr>(fenetre);
  Rect r{};
  GetDialogItem(dialogue, item, nullptr, nullptr, &r);
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  SetPort(&fenetre->port);
  const int64_t ref = reference == 0 ? kPouceNumerote : reference;
  ControlHandle controle =
      NewControl(fenetre, &r, "", true, valeur, minimum, maximum, kProcIDAscenseur, static_cast<uint64_t>(ref));
  // Restored before the null test, so that a failed creation also leaves the caller's port
  // current. The dialog item is replaced only after that test, and so stays as it was on failure.
  SetPort(sauve);
  if (!controle) return nullptr;
  KivoReplaceDialogItemByControl(dialogue, item, controle);
  if (action) SetControlAction(controle, action);
  KivoSetControlFocusable(controle, true);
  // The mouse wheel steps it as it steps the toolkit's own scroll bars.
  KivoSetControlFeatures(controle, KivoGetControlFeatures(controle) | kControlTakesWheel);
  ShowControl(controle);
  return controle;
}

// Drawing, hit test, thumb rect and drag all take their geometry from here, so that they agree on
// where the track lies. info must not be null.
bool RemplitPisteAscenseur(ControlHandle controle, bool actif, ThemeTrackDrawInfo* info, Rect* bornes,
                           Rect* rectGlisse) {
  const KivoControlRecord& c = **controle;
  const bool horizontal = Horizontal(c.bounds);
  *info = ThemeTrackDrawInfo{};
  info->kind = kThemeScrollBarMedium;
  info->min = c.minimum;
  info->max = c.maximum;
  info->value = c.value;
  info->attributes = horizontal ? (kThemeTrackShowThumb | kThemeTrackHorizontal) : kThemeTrackShowThumb;
  // Equal limits win over actif: a bar with nothing to scroll gets that state even when it is
  // active.
  info->enableState = c.minimum == c.maximum ? kThemeTrackNothingToScroll : actif ? kThemeTrackActive : 3;
  info->viewSize = GetControlViewSize(controle);
  info->pressState = c.hilite == kControlIndicatorPart ? kPressionPouce : 0;
  // Needs enableState and pressState already set, and fills the track's bounds, so the drag rect
  // is asked for only after it.
  GetThemeScrollBarTrackRect(&c.bounds, info->enableState, info->pressState, horizontal, &info->bounds);
  if (rectGlisse) GetThemeTrackDragRect(info, rectGlisse);
  if (bornes) *bornes = c.bounds;
  return horizontal;
}

bool RectPouceAscenseur(ControlHandle controle, Rect* r) {
  ThemeTrackDrawInfo info{};
  RemplitPisteAscenseur(controle, true, &info, nullptr, nullptr);
  if (PouceLibelle(controle)) {
    *r = RectPouceLibelle(controle, info.bounds);
    return true;
  }
  // The theme gives its thumb as a region, of which only the bounding box is kept. An empty box
  // means no thumb, and the answer is false.
  RgnHandle region = NewRgn();
  if (!region) return false;
  GetThemeTrackThumbRgn(&info, region);
  GetRegionBounds(region, r);
  DisposeRgn(region);
  return !EmptyRect(r);
}

void DessineAscenseur(ControlHandle controle, int16_t partie) {
  const KivoControlRecord& c = **controle;
  if (!c.visible || !c.owner || !c.owner->visible || EmptyRect(&c.bounds)) return;
  // Only the low byte names the part, and 255 means the whole bar, as 0 does. For 129 the track
  // and thumb are redrawn; the arrows are redrawn for every part.
  partie = static_cast<int16_t>(partie & 0xFF);
  if (partie == 255) partie = 0;
  const bool horizontal = Horizontal(c.bounds);
  ThemeTrackDrawInfo info{};
  if (partie == 0 || partie == kControlIndicatorPart) {
    const bool actif = c.hilite != 254 && c.hilite != 255;
    RemplitPisteAscenseur(controle, actif, &info, nullptr, nullptr);
    const bool libelle = PouceLibelle(controle);
    // The labelled thumb replaces the theme's, which would show beside it.
    if (libelle) info.attributes = static_cast<uint16_t>(info.attributes & ~kThemeTrackShowThumb);
    DrawThemeTrack(&info, nullptr, nullptr, 0);
    // An inactive bar with a labelled thumb shows no thumb at all: the theme's was switched off
    // just above and the label's is skipped here.
    if (libelle && actif) DessinePouceLibelle(controle, info.bounds);
  }
  // Only pressed arrows count here; a pressed thumb was already given to the track by
  // RemplitPisteAscenseur.
  uint8_t pression = c.hilite == kControlUpButtonPart ? 1 : c.hilite == kControlDownButtonPart ? 64 : 0;
  int16_t style = 0;
  GetThemeScrollBarArrowStyle(&style);
  if (style == 1 && pression == 1) pression = 32;
  Rect piste{};
  // Worked out again, by the same rule as RemplitPisteAscenseur, because info stays unfilled when
  // only an arrow is redrawn.
  const uint8_t etat = c.minimum == c.maximum ? kThemeTrackNothingToScroll
                       : (c.hilite != 254 && c.hilite != 255) ? kThemeTrackActive
                                                              : 3;
  DrawThemeScrollBarArrows(&c.bounds, etat, pression, horizontal, &piste);
}

int16_t TesteAscenseur(ControlHandle controle, Point point) {
  const KivoControlRecord& c = **controle;
  // Hilites 254 and 255 mark a disabled bar, which no click can hit.
  if (c.hilite >= 254) return 0;
  ThemeTrackDrawInfo info{};
  const bool horizontal = RemplitPisteAscenseur(controle, true, &info, nullptr, nullptr);
  Rect piste{};
  int16_t partie = 0;
  if (HitTestThemeScrollBarArrows(&c.bounds, info.enableState, info.pressState, horizontal, point, &piste, &partie))
    return partie;
  Rect pouce{};
  // Tested before the track, as the labelled thumb's rect is computed by this code and isn't part
  // of what info tells the theme.
  if (RectPouceAscenseur(controle, &pouce) && PtInRect(point, &pouce)) return kControlIndicatorPart;
  partie = 0;
  if (HitTestThemeTrack(&info, point, &partie)) return partie;
  return 0;
}

void SuitPouceAscenseur(ControlHandle controle) {
  ThemeTrackDrawInfo info{};
  Rect glisse{};
  const bool horizontal = RemplitPisteAscenseur(controle, true, &info, nullptr, &glisse);
  Rect pouce{};
  RectPouceAscenseur(controle, &pouce);
  // How far the thumb can move: the drag rect's length less the thumb's.
  const int32_t longueur = horizontal ? (glisse.right - glisse.left) - (pouce.right - pouce.left)
                                      : (glisse.bottom - glisse.top) - (pouce.bottom - pouce.top);
  Point souris{};
  GetMouse(&souris);
  // Where in the thumb it was grabbed; taking this off each mouse position keeps the thumb from
  // jumping to the pointer at the start.
  const int32_t decalage = horizontal ? souris.h - pouce.left : souris.v - pouce.top;
  const int32_t debut = horizontal ? glisse.left : glisse.top;
  int32_t dernier = GetControl32BitValue(controle);
  HiliteControl(controle, kControlIndicatorPart);
  while (StillDown()) {
    GetMouse(&souris);
    // Read again on each turn, as the action called below may change the limits.
    const int32_t minimum = GetControl32BitMinimum(controle), maximum = GetControl32BitMaximum(controle);
    int64_t valeur = minimum;
    // Without travel the value stays at the minimum, which also avoids a division by zero.
    if (longueur > 0) {
      const int64_t position = (horizontal ? souris.h : souris.v) - decalage - debut;
      // Counted from the minimum, so that the track's far end gives the
      // maximum whatever the minimum is.
      valeur = minimum + (2 * position * (static_cast<int64_t>(maximum) - minimum + 1) + longueur) / (2 * longueur);
    }
    if (valeur < minimum) valeur = minimum;
    if (valeur > maximum) valeur = maximum;
    SetControl32BitValue(controle, static_cast<int32_t>(valeur));
    ControlActionProcPtr action = GetControlAction(controle);
    // The value is stored first, so the action reads the new one. kControlOwnAction is a marker
    // and must not be called as a function. dernier starts at the value before the drag, so
    // holding the thumb still runs nothing.
    if (action && action != kControlOwnAction && valeur != dernier) {
      dernier = static_cast<int32_t>(valeur);
      action(controle, kControlIndicatorPart);
    }
    Delay(1, nullptr);
  }
  HiliteControl(controle, 0);
}

int32_t DefinitionAscenseur(int16_t message, ControlHandle controle, int32_t param) {
  // Answers 0 for a null or emptied handle before the port is touched.
  if (!controle || !*controle) return 0;
  KivoPort* sauve = nullptr;
  GetPort(&sauve);
  // Drawing and GetMouse work in the current port's coordinates, hence the switch. Each case
  // leaves by break, not return, so that the caller's port is put back at the end.
  if ((*controle)->owner) SetPort(&(*controle)->owner->port);
  int32_t resultat = 0;
  switch (message) {
    case kMessageDessin: DessineAscenseur(controle, static_cast<int16_t>(param)); break;
    case kMessageTest: resultat = TesteAscenseur(controle, PointDuParametre(param)); break;
    case kMessageRegion:
    case kMessageRegionSansPouce:
      // The region cannot travel in the 32-bit word of this toolkit's
      // messages; nothing asks for it.
      break;
    case kMessageGlisse:
      SuitPouceAscenseur(controle);
      resultat = 1;
      break;
    case kMessageValidation: resultat = kReponseAscenseurOK; break;
    default: break;
  }
  SetPort(sauve);
  return resultat;
}

OSStatus DessineBoutonTheme(const Rect* r, const char* libelle, int16_t) {
  // -50 is the Toolbox's parameter error. Otherwise the status returned is the button's alone, and
  // the label is drawn even if the button failed.
  if (!r) return -50;
  Ptr etat = nullptr;
  GetThemeDrawingState(&etat);
  const ThemeButtonDrawInfo info{kThemeStateActive, 1, 128};
  const OSStatus statut = DrawThemeButton(r, 5, &info, nullptr, nullptr, nullptr, 0);
  if (libelle && *libelle) {
    const int16_t police = KivoGetTextFont(), mode = KivoGetTextMode();
    const float taille = KivoGetTextSizeFloat();
    const uint8_t style = KivoGetTextFace();
    TextFont(FonteDialogue());
    TextSize(9);
    FontInfo fi{};
    GetFontInfo(&fi);
    MoveTo(r->left, static_cast<int16_t>((r->top + r->bottom + fi.ascent - fi.descent) / 2));
    DrawText(libelle, 0, static_cast<int16_t>(std::strlen(libelle)));
    TextFont(police);
    TextFace(style);
    TextMode(mode);
    TextSize(taille);
  }
  if (etat) SetThemeDrawingState(etat, true);
  return statut;
}

// Draws in the current port; the dialog argument isn't used. With theme backgrounds off, or a kind
// other than 0, 1 and 3, nothing is drawn, but the string is still released.
void DessineBoutonTexte(DialogPtr, const Rect* r, const char* texte, bool presse, bool inactif, int16_t genre) {
  if (!r || !texte) return;
  KivoStringRef chaine = KivoStringCreateWithUTF8(texte);
  if (!chaine) {
    AfficheErreur("CFStringCreateWithCString error");
    return;
  }
  if (KivoThemeBackgroundsOn()) {
    ThemeButtonDrawInfo info{};
    // Inactive wins over pressed. The label gets the same state, which also picks its font.
    info.state = inactif ? kThemeStateInactive : presse ? kThemeStatePressed : kThemeStateActive;
    info.value = inactif ? 0 : 1;
    uint16_t genreTheme = 0;
    bool dessine = true;
    switch (genre) {
      case 0: genreTheme = 0; break;
      case 1: genreTheme = 26; break;
      case 3: genreTheme = 27; break;
      default: dessine = false; break;
    }
    if (dessine) {
      RGBColor devant{}, fond{};
      GetForeColor(&devant);
      GetBackColor(&fond);
      const int16_t police = KivoGetTextFont();
      const float taille = KivoGetTextSizeFloat();
      DrawThemeButton(r, genreTheme, &info, nullptr, nullptr, nullptr, 0);
      DessineLibelleTexte(chaine, r, info.state);
      RGBForeColor(&devant);
      RGBBackColor(&fond);
      TextFont(police);
      TextSize(taille);
      TextFace(0);
    }
  }
  KivoStringRelease(chaine);
}

MenuHandle CreeMenuPopup(int16_t menuId) {
  MenuHandle menu = NewMenu(menuId, "");
  if (!menu) return nullptr;
  // -1 puts the menu in the menu list as a submenu, with no title in the bar. A menu that couldn't
  // be made has already returned null, so its id isn't recorded.
  InsertMenu(menu, -1);
  gMenusPopup.push_back(menuId);
  return menu;
}
